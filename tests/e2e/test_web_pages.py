"""A web tab as a place to work in, on the real program: F5 loads the page again, a refused
port shows the error panel until the server is up and "重新加载" is pressed, a port the engine
never connects to shows it too, Ctrl+Tab switches tabs while the keyboard focus is in a page, a
web window shows its page and takes the page keys, Ctrl+wheel zooms over the page only, and the
zoom level survives a restart, and a page whose process dies shows the panel until reloaded."""

import os
import signal
import socket
import time
import unittest

from harness import Program, is_accent, near, wait_for
from loopback import LoopbackServer
from test_projects import config_text, luminance, project
from test_web_engine import descendants
from places import PAGE_CORNER, PAGE_SPOT, PROJECT_CARDS, PROJECT_LIST_ITEM, RELOAD_BUTTON_AREA, SIDEBAR_SPOT

REPORTING_PAGE = """
report({event: 'loaded', path: location.pathname, width: window.innerWidth});
window.addEventListener('resize', () => report({event: 'resized', path: location.pathname, width: window.innerWidth}));
document.addEventListener('keydown', (e) => report({event: 'key', key: e.key, ctrl: e.ctrlKey}));
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebPagesTest(unittest.TestCase):
    def setUp(self):
        self.server = LoopbackServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        for path in ("/one.html", "/two.html"):
            self.server.add_page(path, "页面", REPORTING_PAGE,
                                 "<style>body { background: #3250c8; height: 100vh; }</style>")
        self.program = Program()
        self.addCleanup(self.program.cleanup)

    def start(self, projects):
        self.program.write_config(config_text(projects))
        self.program.start()
        self.window = self.program.window()

    def open_card(self, index):
        self.window.click(*PROJECT_LIST_ITEM)
        self.window.click(*PROJECT_CARDS[index])

    def loads(self, path):
        return [item for item in self.server.events("loaded") if item["path"] == path]

    def test_f5_reloads_and_ctrl_tab_switches_with_the_focus_in_the_page(self):
        self.start([project(1, "一号系统", self.server.url("/one.html")),
                    project(2, "二号系统", self.server.url("/two.html"))])
        self.open_card(0)
        wait_for(lambda: self.loads("/one.html"), what="first page loaded")
        self.open_card(1)
        wait_for(lambda: self.loads("/two.html"), what="second page loaded")
        self.window.click(*PAGE_SPOT)  # the keyboard focus goes into the page
        self.window.key("a")
        wait_for(lambda: [k for k in self.server.events("key") if k["key"] == "a"], what="page has the focus")

        self.window.key("F5")
        wait_for(lambda: len(self.loads("/two.html")) == 2, what="second load after F5")

        self.window.click(*PAGE_SPOT)
        self.window.key("ctrl+Tab")
        wait_for(lambda: '"Active":0' in self.program.read_config_text(), what="Ctrl+Tab to the first tab")
        self.window.key("ctrl+Tab")
        wait_for(lambda: '"Active":1' in self.program.read_config_text(), what="Ctrl+Tab to the second tab")
        # The page never saw the key the program took.
        self.assertEqual([k for k in self.server.events("key") if k["key"] == "Tab"], [])

    def panel_button(self):
        return self.window.accent_spot(RELOAD_BUTTON_AREA)

    def test_a_port_the_engine_never_connects_to_shows_the_panel_in_the_dark_scheme(self):
        # The engine refuses port 9 without a load error: it shows an empty white page instead.
        self.program.write_config(config_text([project(1, "封禁端口", "http://127.0.0.1:9/")], theme="dark"))
        self.program.start()
        self.window = self.program.window()
        self.open_card(0)
        self.program.wait_log("网页加载失败: http://127.0.0.1:9/")
        wait_for(self.panel_button, timeout=20, what="the panel's primary button")
        self.assertLess(luminance(self.window.pixel(*PAGE_CORNER)), 80)

    def test_refused_port_shows_the_panel_and_reloads_once_the_server_is_up(self):
        port = free_port()
        self.start([project(1, "停机系统", f"http://127.0.0.1:{port}/one.html")])
        self.open_card(0)
        self.program.wait_log("网页加载失败: ")
        spot = wait_for(self.panel_button, timeout=20, what="the panel's primary button")

        late = LoopbackServer(port=port).__enter__()
        self.addCleanup(late.__exit__, None, None, None)
        late.add_page("/one.html", "页面", REPORTING_PAGE)
        self.window.click(*spot)
        late.wait_event("loaded")
        wait_for(lambda: not is_accent(self.window.pixel(*spot)), what="the panel gone")

    def test_a_page_whose_process_dies_shows_the_panel_and_reloads(self):
        self.start([project(1, "一号系统", self.server.url("/one.html"))])
        self.open_card(0)
        wait_for(lambda: self.loads("/one.html"), what="page loaded")
        pages = [pid for pid, name in descendants(self.program.process.pid).items()
                 if name.startswith("WebKitWebProc")]
        self.assertTrue(pages, "the page has a web process of its own")
        for pid in pages:
            os.kill(pid, signal.SIGKILL)
        self.program.wait_log("网页进程意外退出: " + self.server.url("/one.html"))
        spot = wait_for(self.panel_button, timeout=20, what="the panel's primary button")
        self.window.click(*spot)
        wait_for(lambda: len(self.loads("/one.html")) == 2, what="the page loaded again in a new process")
        wait_for(lambda: not is_accent(self.window.pixel(*spot)), what="the panel gone")
        self.assertTrue(self.program.process.poll() is None, "the program runs on")

    def test_a_web_window_shows_its_page_and_takes_the_page_keys(self):
        self.program.write_config(config_text([project(1, "一号系统", self.server.url("/one.html"))],
                                              open_mode="Window"))
        self.program.start()
        self.window = self.program.window()
        self.window.click(*PROJECT_CARDS[0])
        web_window = self.program.window("一号系统", timeout=30)
        wait_for(lambda: self.loads("/one.html"), what="page loaded in its window")
        width, height = web_window.content_geometry()[2:]
        # The page fills the window below the progress line's two pixels.
        wait_for(lambda: near(web_window.pixel(width // 2, height // 2), "#3250c8"), what="the page drawn")
        web_window.click(width // 2, height // 2)
        web_window.key("F5")
        wait_for(lambda: len(self.loads("/one.html")) == 2, what="second load after F5 in the window")

    def test_zoom_is_remembered_across_a_restart(self):
        projects = [project(1, "一号系统", self.server.url("/one.html"))]
        self.start(projects)
        self.open_card(0)
        width = wait_for(lambda: self.loads("/one.html"), what="page loaded")[0]["width"]
        self.window.click(*PAGE_SPOT)
        state = self.program.config_home / "LumenoTools" / "view_state.json"
        self.window.ctrl_wheel(*PAGE_SPOT)
        wait_for(lambda: state.exists() and "1.1" in state.read_text(), what="Ctrl+wheel over the page zoomed")
        # Over the sidebar Ctrl+wheel leaves the page alone: one more step makes 125 %, not 150 %.
        self.window.ctrl_wheel(*SIDEBAR_SPOT)
        self.window.key("ctrl+plus")
        wait_for(lambda: "1.25" in state.read_text(), what="zoom remembered")
        self.assertNotIn("zoom", self.program.read_config_text())

        resized_before = len(self.server.events("resized"))
        self.program.stop()
        self.program.start()
        self.window = self.program.window()
        self.open_card(0)
        wait_for(lambda: len(self.loads("/one.html")) == 2, what="page loaded after the restart")
        # The page is zoomed when it is first shown: its width in CSS pixels shrinks by 1.25.
        wait_for(lambda: any(abs(item["width"] - width / 1.25) <= 8
                             for item in self.server.events("loaded")[1:] + self.server.events("resized")[resized_before:]),
                 what="the page zoomed to 125 % after the restart")


if __name__ == "__main__":
    unittest.main()
