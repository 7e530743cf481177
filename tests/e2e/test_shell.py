"""The real program on Xvfb + openbox: first start, sidebar clicks, restart, damaged
configuration, system close, window buttons, F12 and the remembered window place."""

import subprocess
import time
import unittest

from harness import Program, Window, run, wait_for
from places import CLOSE_BUTTON, MAXIMISE_BUTTON, MINIMISE_BUTTON, PROJECT_LIST_ITEM, SETTINGS_ITEM


EXPECTED_AFTER_CLICK = (
    '{"TabIDs":["projectList"],"Active":0,"SidebarWidth":220,"SidebarOpen":true,"Projects":[],'
    '"Settings":{"cpu_or_gpu":"GPU","web_tab_or_window":"Tab","compositing":true,'
    '"theme":"system","accent":"terracotta"}}')


def window_state(window_id):
    return subprocess.run(["xprop", "-id", window_id, "_NET_WM_STATE"], capture_output=True,
                          text=True).stdout


class ShellTest(unittest.TestCase):
    def setUp(self):
        self.program = Program()

    def tearDown(self):
        self.program.cleanup()

    def test_first_start_sidebar_clicks_and_restart(self):
        program = self.program.start()
        window = program.window()
        self.assertEqual(window.content_geometry()[2:], (900, 600))
        # Nothing is written before the first change; with no tabs F12 has nothing to act on.
        window.key("F12")
        program.wait_log("[F12] 没有激活的标签，忽略")
        self.assertFalse(program.config_path.exists())

        # The first click writes the defaults with the one new tab, byte for byte.
        window.click(*PROJECT_LIST_ITEM)
        wait_for(lambda: program.config_path.exists(), what="config.json")
        self.assertEqual(program.read_config_text(), EXPECTED_AFTER_CLICK)

        window.click(*SETTINGS_ITEM)
        wait_for(lambda: '"Active":1' in program.read_config_text(), what="second tab saved")
        window.click(*CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(), 0)
        config = program.read_config()
        self.assertEqual(config["TabIDs"], ["projectList", "settings"])
        self.assertEqual(config["Active"], 1)

        # The next start restores both tabs and the active one: the close button writes what
        # the program holds in memory.
        program.write_config(program.read_config_text().replace('"SidebarWidth":220', '"SidebarWidth":260'))
        program.start()
        window = program.window()
        window.click(*CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(), 0)
        config = program.read_config()
        self.assertEqual((config["TabIDs"], config["Active"], config["SidebarWidth"]),
                         (["projectList", "settings"], 1, 260))

    def test_closing_by_the_system_writes_nothing(self):
        program = self.program.start()
        window = program.window()
        window.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0)
        self.assertFalse(program.config_path.exists())

    def test_a_damaged_configuration_is_explained_before_start_up_ends(self):
        program = self.program
        for damaged, key in (('{"TabIDs":["projectList"],"Active":"1"}', "Escape"),
                             ('{"TabIDs":["projectList"],"TabIDs":[]}', "Return"),
                             ('{"TabIDs":["projectList"],"Act', None)):
            with self.subTest(damaged=damaged):
                program.write_config(damaged)
                program.start()
                dialog = Window(wait_for(lambda: program.window_ids("设置文件已损坏"),
                                         what="damaged configuration dialog")[0])
                self.assertIn("加载设置失败: ", program.stderr())
                self.assertEqual(program.window_ids(), [])  # no main window behind it
                if key:  # Escape and Enter both mean "退出"
                    dialog.key(key)
                else:  # closing the dialog by the window manager does too
                    dialog.key("alt+F4")
                self.assertEqual(program.wait_exit(), 1)
                self.assertEqual(program.read_config_text(), damaged)
                self.assertEqual(sorted(p.name for p in program.config_path.parent.iterdir()
                                        if p.name.startswith("config.json")),
                                 ["config.json", "config.json.lock"])

    def test_a_damaged_configuration_can_be_set_aside(self):
        program = self.program
        damaged = '\ufeff{"TabIDs":["projectList"],"Act'
        program.write_config(damaged)
        program.start()
        dialog = Window(wait_for(lambda: program.window_ids("设置文件已损坏"), what="dialog")[0])
        _, _, width, height = dialog.geometry()
        # The second of the two buttons along the dialog's bottom edge.
        dialog.click(width * 3 // 4, height - 30)
        window = program.window()
        self.assertTrue(program.running())
        aside = [p for p in program.config_path.parent.iterdir() if ".damaged-" in p.name]
        self.assertEqual(len(aside), 1)
        self.assertRegex(aside[0].name, r"^config\.json\.damaged-\d{8}-\d{6}$")
        self.assertEqual(aside[0].read_text(encoding="utf-8"), damaged)
        self.assertFalse(program.config_path.exists())
        window.click(*PROJECT_LIST_ITEM)
        wait_for(lambda: program.config_path.exists(), what="new config.json")
        self.assertEqual(program.read_config_text(), EXPECTED_AFTER_CLICK)

    def test_window_buttons_maximise_restore_and_minimise(self):
        program = self.program.start()
        window = program.window()
        window.click(*MAXIMISE_BUTTON)
        wait_for(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in window_state(window.id),
                 what="maximised state")
        wait_for(lambda: window.geometry()[2] > 1000, what="maximised width")
        # Maximised, the window buttons have moved with the right edge and the frame is gone;
        # the restore button sits where the maximise button was relative to that edge.
        window.content = None
        width = window.geometry()[2]
        window.click(width - 50, 16)
        wait_for(lambda: window.geometry()[2:] == (910, 610), what="restored size")
        self.assertNotIn("_NET_WM_STATE_MAXIMIZED_HORZ", window_state(window.id))
        window.content = (900, 600)
        window.click(*MINIMISE_BUTTON)
        wait_for(lambda: "_NET_WM_STATE_HIDDEN" in window_state(window.id), what="minimised")
        self.assertTrue(program.running())

    def test_f12_on_a_native_page(self):
        program = self.program.start()
        window = program.window()
        window.click(*PROJECT_LIST_ITEM)
        window.key("F12")
        program.wait_log("[F12] 当前标签不是网页，忽略")
        self.assertNotIn("[F12] 没有激活的标签", program.stderr())

    def test_the_window_comes_back_where_and_as_large_as_it_was(self):
        program = self.program.start()
        window = program.window()
        run("xdotool", "windowsize", window.id, "1010", "710")
        run("xdotool", "windowmove", window.id, "120", "90")
        wait_for(lambda: window.geometry() == (120, 90, 1010, 710), what="moved and resized")
        window.content = (1000, 700)
        window.click(1000 - 22, 16)  # the close button follows the right edge
        self.assertEqual(program.wait_exit(), 0)

        program.start()
        window = program.window(content=(1000, 700))
        wait_for(lambda: window.geometry() == (120, 90, 1010, 710),
                 what="restored place and size")
        window.click(1000 - 22, 16)
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
