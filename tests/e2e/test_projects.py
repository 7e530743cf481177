"""The project list on the real program: adding through the editor with Chinese typed into the
hosted input, searching, opening a project in a tab, a web window or the system opener,
deleting through the confirmation dialog, and the settings page's colour scheme and relaunch."""

import json
import os
import signal
import stat
import time
import unittest

from harness import Program, Window, run, wait_for, window_ids
from places import (ADD_BUTTON, EDITOR_FIELD_BORDER_X, EDITOR_GROUP, EDITOR_NAME, EDITOR_SAVE,
                    EDITOR_SIZE, EDITOR_URL, EMPTY_SPOT,
                    FIRST_CARD, FIRST_CARD_DELETE, SEARCH_INPUT, SETTINGS_ITEM, SETTINGS_SAVE,
                    SIDEBAR_SPOT, THEME_DARK_CHOICE, THEME_SELECT)
from loopback import LoopbackServer


# A page that tells the test where it is and whether it may call the program.
REPORTING_PAGE = """
lumeno.call('WebBridge.Ping').then(
  (value) => report({event: 'loaded', path: location.pathname, ping: value}),
  (error) => report({event: 'loaded', path: location.pathname, error: String(error.message)}));
"""

# The same, then it changes its document title.
RETITLING_PAGE = REPORTING_PAGE + """
document.title = '页面改了标题';
report({event: 'retitled', title: document.title});
"""


def project(number, name, url, icon="ERP", description="", group=""):
    return {"id": number, "name": name, "icon": icon, "description": description, "group": group,
            "url": url}


def config_text(projects, open_mode="Tab", tabs=("projectList",), active=0, theme="light"):
    return json.dumps({"TabIDs": list(tabs), "Active": active, "SidebarWidth": 220,
                       "SidebarOpen": True, "Projects": projects,
                       "Settings": {"cpu_or_gpu": "GPU", "web_tab_or_window": open_mode,
                                    "compositing": True, "theme": theme, "accent": "terracotta"}},
                      ensure_ascii=False, separators=(",", ":"))


def luminance(colour):
    red, green, blue = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return (red * 299 + green * 587 + blue * 114) // 1000


class ProjectsTest(unittest.TestCase):
    def setUp(self):
        self.server = LoopbackServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        for path in ("/erp.html", "/wms.html"):
            self.server.add_page(path, "业务系统", REPORTING_PAGE, "<h1>业务系统</h1>")
        self.server.add_page("/retitle.html", "原来的标题", RETITLING_PAGE)
        self.program = Program()
        self.addCleanup(self.program.cleanup)

    def other_windows(self, known):
        return [i for i in window_ids_of(self.program) if i not in known]

    def test_add_search_and_open_in_a_tab(self):
        program = self.program
        program.write_config(config_text([project(7, "财务系统", self.server.url("/erp.html"))]))
        program.start()
        window = program.window()

        window.click(*ADD_BUTTON)
        editor = program.window("新增", content=EDITOR_SIZE)
        editor.wait_accent(*EDITOR_SAVE)
        fill_field(editor, EDITOR_NAME, "仓储系统")
        fill_field(editor, EDITOR_GROUP, "WMS")
        fill_field(editor, EDITOR_URL, self.server.url("/wms.html"))
        editor.click(*EDITOR_SAVE)
        wait_for(lambda: not editor.exists() or program.window_ids("新增") == [],
                 what="editor closed")
        # Appended with the next id and the default icon.
        self.assertEqual(program.read_config()["Projects"][1],
                         project(8, "仓储系统", self.server.url("/wms.html"), group="WMS"))
        saved = program.read_config_text()

        # A token narrows the grid: the first card is now the new project.
        window.click(*SEARCH_INPUT)
        window.type("仓储")
        window.key("Return")
        window.click(*EMPTY_SPOT)  # puts the suggestion list away
        window.click(*FIRST_CARD)
        report = self.server.wait_event("loaded")
        self.assertEqual(report, {"event": "loaded", "path": "/wms.html", "ping": "pong"})
        # Opening a project writes nothing.
        self.assertEqual(program.read_config_text(), saved)
        self.assertTrue(program.running())

    def test_window_mode_opens_one_web_window_that_keeps_its_title(self):
        program = self.program
        program.write_config(config_text(
            [project(1, "运输系统", self.server.url("/retitle.html"))], open_mode="Window"))
        program.start()
        window = program.window()
        window.click(*FIRST_CARD)
        web_window = program.window("运输系统", timeout=30)
        self.assertEqual(self.server.wait_event("loaded")["ping"], "pong")
        self.assertEqual(self.server.wait_event("retitled")["title"], "页面改了标题")
        # The title change reaches the window asynchronously, if at all: look a few times.
        for _ in range(10):
            self.assertEqual(web_window.name(), "运输系统")
            time.sleep(0.1)
        self.assertEqual(program.window_ids("页面改了标题"), [])

        # A second click brings the same window forward instead of opening another.
        window.activate()
        window.click(*FIRST_CARD)
        time.sleep(1)
        self.assertEqual(program.window_ids("运输系统"), [web_window.id])
        self.assertEqual(len(self.server.events("loaded")), 1)

    def test_window_mode_with_an_address_without_scheme_shows_an_alert(self):
        program = self.program
        program.write_config(config_text([project(1, "运输系统", "127.0.0.1/tms")],
                                         open_mode="Window"))
        program.start()
        window = program.window()
        known = window_ids_of(program)
        window.click(*FIRST_CARD)
        program.wait_log("获取网站源站失败: ")
        alert = wait_for(lambda: self.other_windows(known), what="alert window")[0]
        self.assertTrue(program.running())
        run_key(alert, "Return")
        wait_for(lambda: alert not in window_ids_of(program), what="alert closed")
        self.assertTrue(program.running())
        self.assertEqual(program.window_ids("运输系统"), [])

    def test_system_mode_hands_the_address_to_the_opener(self):
        url = self.server.url("/erp.html")
        for status in (0, 3):
            with self.subTest(status=status):
                program = Program()
                self.addCleanup(program.cleanup)
                tools = program.home / "bin"
                tools.mkdir()
                record = tools / "argument.txt"
                opener = tools / "xdg-open"
                opener.write_text(f'#!/bin/sh\nprintf "%s|%s" "$#" "$1" > "{record}"\nexit {status}\n')
                opener.chmod(opener.stat().st_mode | stat.S_IXUSR)
                program.extra_env["PATH"] = f"{tools}:{os.environ['PATH']}"
                program.write_config(config_text([project(2, "商城", url)], open_mode="System"))
                program.start()
                window = program.window()
                window.click(*FIRST_CARD)
                wait_for(lambda: record.exists() and record.read_text(), what="opener called")
                self.assertEqual(record.read_text(), f"1|{url}")
                if status != 0:
                    program.wait_log("打开浏览器失败: ")
                self.assertTrue(program.running())
                self.assertEqual(program.window_ids(), [window.id])
                self.assertEqual(self.server.events("loaded"), [])
                # One instance at a time: the next start would hand over to this one.
                program.stop()

    def test_delete_through_the_confirmation_dialog(self):
        program = self.program
        first = project(4, "旧系统", self.server.url("/erp.html"))
        second = project(9, "新系统", self.server.url("/wms.html"))
        program.write_config(config_text([first, second]))
        program.start()
        window = program.window()
        known = window_ids_of(program)
        window.click(*FIRST_CARD_DELETE)
        dialog = wait_for(lambda: self.other_windows(known), what="confirmation dialog")[0]
        # The card's button asks; it does not open the project.
        self.assertEqual(self.server.events("loaded"), [])
        self.assertEqual(program.read_config()["Projects"], [first, second])
        run_key(dialog, "Return")  # the default answer is "删除"
        wait_for(lambda: program.read_config()["Projects"] == [second], what="project deleted")
        self.assertTrue(program.running())

    def test_dark_scheme_at_once_and_save_relaunches(self):
        program = self.program
        program.write_config(config_text([], tabs=("projectList", "settings"), active=1))
        program.start()
        window = program.window()
        wait_for(lambda: luminance(window.pixel(*SIDEBAR_SPOT)) > 180, what="light sidebar")
        window.click(*THEME_SELECT)
        window.click(*THEME_DARK_CHOICE)
        wait_for(lambda: luminance(window.pixel(*SIDEBAR_SPOT)) < 80, what="dark sidebar")
        self.assertIn('"theme":"dark"', program.read_config_text())

        old_pid = program.process.pid
        window.click(*SETTINGS_SAVE)
        self.assertEqual(program.wait_exit(), 0)

        def relaunched():
            ids = window_ids("Lumeno 工具箱")
            return ids[0] if ids else None
        new_id = wait_for(relaunched, timeout=30, what="relaunched window")
        new_window = Window(new_id, (900, 600))
        new_pid = new_window.pid()
        self.addCleanup(lambda: _terminate(new_pid))
        self.assertNotEqual(new_pid, old_pid)
        wait_for(lambda: luminance(new_window.pixel(*SIDEBAR_SPOT)) < 80,
                 what="dark sidebar after relaunch")


def fill_field(editor, spot, text):
    """Clicks an editor field and types once the field shows it has the keyboard, as a person
    looks before typing."""
    editor.click(*spot)
    def focused():
        red, green, blue = (int(editor.pixel(EDITOR_FIELD_BORDER_X, spot[1])[i:i + 2], 16)
                            for i in (1, 3, 5))
        return blue > red + 80
    wait_for(focused, what=f"the field at {spot} taking the keyboard")
    editor.type(text)


def window_ids_of(program):
    return run("xdotool", "search", "--onlyvisible", "--pid", str(program.process.pid),
               check=False).stdout.split()


def run_key(window_id, key):
    run("xdotool", "windowactivate", "--sync", window_id, check=False)
    time.sleep(0.3)
    run("xdotool", "key", key)


def _terminate(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return

    # Gone for good before the next test starts the program: a running one would take over.
    def gone():
        try:
            with open(f"/proc/{pid}/stat") as stat_file:
                return stat_file.read().rsplit(")", 1)[1].split()[0] == "Z"  # ended, not reaped
        except FileNotFoundError:
            return True
    wait_for(gone, what=f"process {pid} ended")


if __name__ == "__main__":
    unittest.main()
