"""What pages ask through dialogs, on the real program: confirm and prompt answered in our
dialogs (titled with the page's host), and HTTP sign-in with a wrong, then a right password."""

import unittest

from harness import Program, Window, wait_for
from loopback import LoopbackServer
from test_new_windows import PAGE_SPOT
from test_projects import FIRST_CARD, config_text, project

ASKING_PAGE = """
// Asking for notifications needs a click: the test clicks the page, which covers the view.
document.getElementById('ask').addEventListener('click', async () => {
  report({event: 'answer', value: await Notification.requestPermission()});
});
(async () => {
  report({event: 'loaded', path: location.pathname});
  for (;;) {
    const command = await nextCommand();
    if (command.ask === 'confirm') report({event: 'answer', value: confirm(command.text)});
    if (command.ask === 'prompt') report({event: 'answer', value: prompt(command.text, '默认')});
  }
})();
"""


class PageDialogsTest(unittest.TestCase):
    def setUp(self):
        self.server = LoopbackServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.server.add_page("/app.html", "办公系统", ASKING_PAGE,
                             "<button id='ask' style='position:fixed;inset:0'>通知</button>")
        self.program = Program()
        self.addCleanup(self.program.cleanup)

    def open_project(self, path):
        self.program.write_config(config_text([project(1, "办公系统", self.server.url(path))]))
        self.program.start()
        self.window = self.program.window()
        self.window.click(*FIRST_CARD)

    def answer(self, index):
        return wait_for(lambda: len(self.server.events("answer")) > index
                        and self.server.events("answer")[index], what=f"answer {index}")["value"]

    def dialog(self, title):
        return self.program.window(title, content=None)

    def test_confirm_and_prompt_are_answered_in_our_dialogs(self):
        self.open_project("/app.html")
        self.server.wait_event("loaded")
        self.server.send_command({"ask": "confirm", "text": "确定删除？"})
        self.dialog("127.0.0.1").key("Return")  # the default: 确定
        self.assertIs(self.answer(0), True)

        self.server.send_command({"ask": "confirm", "text": "确定删除？"})
        self.dialog("127.0.0.1").key("Escape")  # closing is 取消
        self.assertIs(self.answer(1), False)

        self.server.send_command({"ask": "prompt", "text": "新名称"})
        dialog = self.dialog("127.0.0.1")
        dialog.key("ctrl+a")
        dialog.type("report")
        dialog.key("Return")
        self.assertEqual(self.answer(2), "report")
        # The main window stayed usable: the dialogs are not modal to it.
        self.assertTrue(self.program.running())

    def test_a_refused_notification_permission_is_remembered(self):
        self.open_project("/app.html")
        self.server.wait_event("loaded")
        self.window.click(*PAGE_SPOT)
        self.dialog("允许 办公系统 显示通知？").key("Return")  # the default: 拒绝
        self.assertEqual(self.answer(0), "denied")
        decisions = self.program.config_path.parent / "site_decisions.json"
        wait_for(decisions.exists, what="decision saved")
        self.assertIn('"notifications":false', decisions.read_text(encoding="utf-8"))

        # Remembered across a restart: refused without asking.
        self.program.stop()
        self.program.start()
        self.window = self.program.window()
        self.window.click(*FIRST_CARD)
        wait_for(lambda: len(self.server.events("loaded")) >= 2, what="loaded again")
        self.window.click(*PAGE_SPOT)
        self.assertEqual(self.answer(1), "denied")
        self.assertEqual(self.program.window_ids("允许 办公系统 显示通知？"), [])

    def test_basic_sign_in_asks_again_after_a_wrong_password(self):
        self.server.require_sign_in("/app.html", "finance", "zhang", "s3cret")
        self.open_project("/app.html")
        sign_in = self.dialog("登录")
        sign_in.activate()
        sign_in.type("zhang")
        sign_in.key("Tab")
        sign_in.type("wrong")
        sign_in.key("Return")
        wait_for(lambda: len(self.server.events("sign-in asked")) >= 2, what="second attempt")
        # Asked again in a new dialog, with the user name kept; this time right.
        again = Window(wait_for(lambda: [i for i in self.program.window_ids("登录") if i != sign_in.id],
                                what="asked again")[0])
        again.activate()
        again.key("Tab")
        again.key("ctrl+a")
        again.type("s3cret")
        again.key("Return")
        self.assertEqual(self.server.wait_event("loaded")["path"], "/app.html")


if __name__ == "__main__":
    unittest.main()
