"""The real program on Xvfb + openbox: first start, sidebar clicks, restart, damaged
configuration, window buttons and F12."""

import os
import time
import unittest

from harness import Program, wait_for

# Places in the 900 × 600 main window (logical pixels = screen pixels here).
PROJECT_LIST_ITEM = (110, 79)
SETTINGS_ITEM = (110, 156)
CLOSE_BUTTON = (878, 16)
MAXIMISE_BUTTON = (850, 16)
MINIMISE_BUTTON = (822, 16)

EXPECTED_AFTER_CLICK = (
    '{"TabIDs":["projectList"],"Active":0,"SidebarWidth":220,"SidebarOpen":true,"Projects":[],'
    '"Settings":{"cpu_or_gpu":"GPU","web_tab_or_window":"Tab","compositing":true,'
    '"theme":"system","accent":"terracotta"}}')


class ShellTest(unittest.TestCase):
    def setUp(self):
        self.program = Program()

    def tearDown(self):
        self.program.cleanup()

    def test_sidebar_clicks_write_the_configuration_and_a_restart_restores_it(self):
        program = self.program.start()
        window = program.window()
        x, y, width, height = window.geometry()
        self.assertEqual((width, height), (900, 600))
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

        # The next start shows the settings tab again, at the size and place it had.
        program.start()
        window = program.window()
        self.assertEqual(window.geometry()[2:], (900, 600))
        window.click(*CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.read_config()["TabIDs"], ["projectList", "settings"])

    def test_closing_by_the_system_writes_nothing(self):
        program = self.program.start()
        window = program.window()
        window.activate()
        window.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0)
        self.assertFalse(program.config_path.exists())

    def test_a_damaged_configuration_ends_start_up_before_any_window(self):
        program = self.program
        program.write_config('{"TabIDs":["projectList"],"Active":"1"}')
        before = program.read_config_text()
        program.start()
        self.assertEqual(program.wait_exit(), 1)
        self.assertIn("加载设置失败: ", program.stderr())
        self.assertEqual(program.read_config_text(), before)

    def test_window_buttons_maximise_restore_and_minimise(self):
        program = self.program.start()
        window = program.window()
        window.click(*MAXIMISE_BUTTON)
        wait_for(lambda: window.geometry()[2] > 1000, what="maximised width")
        # Maximised, the close button has moved with the right edge; restore from the same spot
        # of the right-hand group.
        width = window.geometry()[2]
        window.click(width - 50, 16)
        wait_for(lambda: window.geometry()[2] == 900, what="restored width")
        window.click(*MINIMISE_BUTTON)
        time.sleep(0.5)
        state = os.popen(f"xprop -id {window.id} _NET_WM_STATE").read()
        self.assertIn("_NET_WM_STATE_HIDDEN", state)

    def test_f12_reports_what_it_acts_on(self):
        program = self.program.start()
        window = program.window()
        window.activate()
        window.key("F12")
        wait_for(lambda: "[F12] 没有激活的标签，忽略" in program.stderr(), what="F12 line, no tab")
        window.click(*PROJECT_LIST_ITEM)
        window.key("F12")
        wait_for(lambda: "[F12] 当前标签不是网页，忽略" in program.stderr(), what="F12 line, native")


if __name__ == "__main__":
    unittest.main()
