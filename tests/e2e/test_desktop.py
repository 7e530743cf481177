"""The program as a desktop program on Xvfb + openbox: one instance, and a configuration folder
that cannot be written."""

import os
import time
import unittest

from harness import MAIN_TITLE, Program, run, wait_for, window_ids
from test_projects import FIRST_CARD_DELETE, config_text, project

# The banner's "重试" at the right end of the row under the tab bar.
RETRY_BUTTON = (855, 55)


def active_window():
    return run("xdotool", "getactivewindow", check=False).stdout.strip()


def press(window_id, key):
    run("xdotool", "windowactivate", "--sync", window_id, check=False)
    time.sleep(0.3)
    run("xdotool", "key", key)


def without_dac_override(program):
    """Root writes into read-only folders; the program then runs without that right, as a user
    would."""
    if os.geteuid() == 0:
        program.prefix = ["setpriv", "--bounding-set=-dac_override,-dac_read_search",
                          "--inh-caps=-all"]
    return program


class OneInstanceTest(unittest.TestCase):
    def setUp(self):
        # A tooltip is a window of the program with the main window's name: the pointer is kept
        # off the window so that windows are counted, not tooltips.
        run("xdotool", "mousemove", "0", "0")
        self.first = Program()
        self.addCleanup(self.first.cleanup)

    def test_a_second_start_brings_the_running_window_forward_and_ends(self):
        first = self.first.start()
        window = first.window()
        run("xdotool", "windowminimize", "--sync", window.id)
        wait_for(lambda: active_window() != window.id, what="main window minimised")

        second = Program(home=first.home)
        second.stderr_path = first.home / "second.log"
        self.addCleanup(second.cleanup)
        second.start()
        self.assertEqual(second.wait_exit(), 0)
        wait_for(lambda: active_window() == window.id, what="running window in front")
        self.assertEqual(window_ids(MAIN_TITLE), [window.id])
        self.assertTrue(first.running())

    def test_without_a_session_bus_the_lock_file_keeps_a_second_process_out(self):
        no_bus = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"}
        first = self.first
        first.extra_env.update(no_bus)
        first.start()
        first.window()
        self.assertTrue((first.config_path.parent / "config.json.lock").exists())

        second = Program(home=first.home, env=no_bus)
        second.stderr_path = first.home / "second.log"
        self.addCleanup(second.cleanup)
        second.start()
        dialog = wait_for(lambda: second.window_ids("Lumeno 工具箱 已在运行"), what="dialog")[0]
        press(dialog, "Return")
        self.assertEqual(second.wait_exit(), 0, second.stderr())
        self.assertTrue(first.running())
        self.assertEqual(len(first.window_ids()), 1)


class SavingTest(unittest.TestCase):
    def setUp(self):
        self.program = Program()
        self.addCleanup(self.program.cleanup)

    def test_a_read_only_folder_keeps_the_change_until_retry_writes_it(self):
        program = without_dac_override(self.program)
        kept = project(9, "新系统", "https://wms.example")
        program.write_config(config_text([project(4, "旧系统", "https://erp.example"), kept]))
        folder = program.config_path.parent
        program.start()
        window = program.window()
        before = program.read_config_text()

        folder.chmod(0o555)
        self.addCleanup(folder.chmod, 0o755)
        window.click(*FIRST_CARD_DELETE)
        dialog = wait_for(lambda: [w for w in program.window_ids("删除项目")], what="dialog")[0]
        press(dialog, "Return")
        program.wait_log("保存设置失败:")
        self.assertEqual(program.read_config_text(), before)
        self.assertTrue(program.running())
        window.screenshot(program.home / "banner.png")

        folder.chmod(0o755)
        window.click(*RETRY_BUTTON)
        wait_for(lambda: program.read_config_text() != before, what="saved after retry")
        self.assertEqual(program.read_config()["Projects"], [kept])

    def test_a_linked_configuration_stays_a_link_with_its_permissions(self):
        program = self.program
        kept = project(9, "新系统", "https://wms.example")
        target = program.home / "shared" / "tools.json"
        target.parent.mkdir()
        target.write_text(config_text([project(4, "旧系统", "https://erp.example"), kept]),
                          encoding="utf-8")
        target.chmod(0o600)
        program.config_path.parent.mkdir(parents=True, exist_ok=True)
        program.config_path.symlink_to(target)
        program.start()
        window = program.window()

        window.click(*FIRST_CARD_DELETE)
        dialog = wait_for(lambda: [w for w in program.window_ids("删除项目")], what="dialog")[0]
        press(dialog, "Return")
        wait_for(lambda: '"旧系统"' not in target.read_text(encoding="utf-8"), what="saved")
        self.assertTrue(program.config_path.is_symlink())
        self.assertEqual(os.readlink(program.config_path), str(target))
        self.assertEqual(target.stat().st_mode & 0o777, 0o600)
        self.assertEqual(program.read_config()["Projects"], [kept])



if __name__ == "__main__":
    unittest.main()
