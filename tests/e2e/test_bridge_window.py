"""The page bridge's input window on the real program: a page in a tab asks the user for text
through WebBridge.OpenEditor and gets the answer, a cancellation, or nothing when it leaves."""

import json
import time
import unittest

from harness import Program, wait_for
from places import (FIRST_CARD, INPUT_WINDOW_CANCEL as EDITOR_CANCEL, INPUT_WINDOW_CONFIRM as EDITOR_CONFIRM,
                    INPUT_WINDOW_INPUT as EDITOR_INPUT, INPUT_WINDOW_SIZE as EDITOR_SIZE,
                    INPUT_WINDOW_TITLE as EDITOR_TITLE, SETTINGS_ITEM)
from loopback import LoopbackServer


# The page runs the test's commands: open the input window with a request, or navigate away.
# The call is not awaited, so the page keeps listening while the window is open.
EDITOR_PAGE = """
report({event: 'ready', path: location.pathname});
(async () => {
  for (;;) {
    const command = await nextCommand();
    if (command.navigate) { location.href = command.navigate; return; }
    lumeno.call('WebBridge.OpenEditor', command.request).then(
      (result) => report({event: 'answer', id: command.id, result}),
      (error) => report({event: 'answer', id: command.id, error: error.message}));
  }
})();
"""


class BridgeWindowTest(unittest.TestCase):
    def setUp(self):
        self.server = LoopbackServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.server.add_page("/page.html", "业务页面", EDITOR_PAGE)
        self.server.add_page("/other.html", "别的页面", "report({event: 'ready', path: location.pathname});")
        self.program = Program()
        self.addCleanup(self.program.cleanup)
        self.program.write_config(json.dumps(
            {"TabIDs": ["projectList"], "Active": 0, "SidebarWidth": 220, "SidebarOpen": True,
             "Projects": [{"id": 1, "name": "审批系统", "icon": "ERP", "description": "",
                           "group": "", "url": self.server.url("/page.html")}],
             "Settings": {"cpu_or_gpu": "GPU", "web_tab_or_window": "Tab", "compositing": True,
                          "theme": "light", "accent": "terracotta"}},
            ensure_ascii=False, separators=(",", ":")))
        self.program.start()
        self.main = self.program.window()
        self.main.click(*FIRST_CARD)
        self.server.wait_event("ready")

    def open_project_in_window(self):
        """Restarts the program with projects opening in web windows and opens the project."""
        self.program.stop()
        config = self.program.read_config()
        config["Settings"]["web_tab_or_window"] = "Window"
        self.program.write_config(json.dumps(config, ensure_ascii=False, separators=(",", ":")))
        self.program.start()
        self.main = self.program.window()
        self.main.click(*FIRST_CARD)
        # The page's second start, now in a web window of its own.
        wait_for(lambda: len(self.server.events("ready")) >= 2, what="page in its window")
        return self.program.window("审批系统")

    def open_editor(self, number, action, payload):
        self.server.send_command({"id": number, "request": {"action": action, "payload": payload}})
        editor = self.program.window(EDITOR_TITLE, content=EDITOR_SIZE, timeout=30)
        editor.wait_accent(*EDITOR_CONFIRM)
        return editor

    def answer(self, number):
        return self.server.wait_report(
            lambda item: item.get("event") == "answer" and item.get("id") == number,
            what=f"answer {number}")

    def test_typed_text_is_the_answer_and_the_main_window_waits(self):
        editor = self.open_editor(1, "审核订单", "原文")
        before = self.program.read_config_text()
        # Modal: the main window's sidebar does not react while the input window is open.
        self.main.click(*SETTINGS_ITEM)
        time.sleep(1)
        self.assertEqual(self.program.read_config_text(), before)
        self.assertEqual(self.server.events("answer"), [])

        editor.click(*EDITOR_INPUT)
        editor.key("ctrl+a")
        editor.type("已核对 无误")
        editor.click(*EDITOR_CONFIRM)
        self.assertEqual(self.answer(1)["result"], {"ok": True, "message": "已核对 无误"})
        wait_for(lambda: self.program.window_ids(EDITOR_TITLE) == [], what="input window closed")

        # With the window gone the same click opens the settings tab.
        self.main.click(*SETTINGS_ITEM)
        wait_for(lambda: "settings" in self.program.read_config()["TabIDs"], what="settings tab")

    def test_cancel_button_and_closing_the_window_cancel(self):
        def press_cancel(editor):
            editor.click(*EDITOR_CANCEL)

        def close_by_system(editor):
            editor.key("alt+F4")

        for number, close in enumerate((press_cancel, close_by_system), start=1):
            with self.subTest(close=close.__name__):
                editor = self.open_editor(number, "复核", "草稿")
                close(editor)
                self.assertEqual(self.answer(number)["result"], {"ok": False, "message": "已取消"})
                wait_for(lambda: self.program.window_ids(EDITOR_TITLE) == [],
                         what="input window closed")
        self.assertTrue(self.program.running())

    def test_the_input_window_blocks_only_its_parent(self):
        web = self.open_project_in_window()
        editor = self.open_editor(1, "审核订单", "原文")
        # The input window belongs to the web window: the main window, brought to the front over
        # it, keeps taking input.
        self.main.activate()
        self.main.click(*SETTINGS_ITEM)
        wait_for(lambda: "settings" in self.program.read_config()["TabIDs"], what="settings tab")

        editor.activate()
        editor.click(*EDITOR_CONFIRM)
        self.assertEqual(self.answer(1)["result"], {"ok": True, "message": "原文"})
        wait_for(lambda: self.program.window_ids(EDITOR_TITLE) == [], what="input window closed")
        web.key("alt+F4")
        wait_for(lambda: not web.exists(), what="web window closed")

    def test_leaving_the_page_closes_the_window(self):
        self.open_editor(1, "审核订单", "原文")
        self.server.send_command({"navigate": "/other.html"})
        self.server.wait_report(lambda item: item.get("path") == "/other.html", what="new page")
        wait_for(lambda: self.program.window_ids(EDITOR_TITLE) == [], what="input window closed")
        self.assertEqual(self.server.events("answer"), [])
        self.assertTrue(self.program.running())
        # The main window takes input again.
        self.main.click(*SETTINGS_ITEM)
        wait_for(lambda: "settings" in self.program.read_config()["TabIDs"], what="settings tab")


if __name__ == "__main__":
    unittest.main()
