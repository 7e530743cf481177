"""New windows asked for by pages, on the real program: a link to another project's origin opens
that project, window.open of the opener's origin opens a related window that can talk back, a
foreign link goes to the system opener, and popups without a click or to other schemes are refused."""

import os
import stat
import unittest

from harness import Program, wait_for
from loopback import LoopbackServer
from test_projects import FIRST_CARD, config_text, project

# Somewhere inside the page area of the main window (right of the sidebar, under the tab bar).
PAGE_SPOT = (600, 380)

# The opener: a link covering the whole page that the test aims with commands and a real click
# (a user gesture), or a window.open without one.
OPENER_PAGE = """
const link = document.getElementById('go');
window.addEventListener('message', (event) => report({event: 'message', data: event.data}));
(async () => {
  report({event: 'loaded', path: location.pathname});
  for (;;) {
    const command = await nextCommand();
    if (command.open !== undefined) {
      const opened = window.open(command.open, '_blank', 'width=480,height=360');
      report({event: 'opened', got: opened !== null});
      continue;
    }
    link.href = command.href;
    link.target = '_blank';
    report({event: 'aimed', href: command.href});
  }
})();
"""
OPENER_HTML = ("<a id='go' style='position:fixed;inset:0;display:block;background:#eef'>"
               "打开</a>")

POPUP_PAGE = """
report({event: 'popup', path: location.pathname, hasOpener: window.opener !== null});
window.opener.postMessage('来自新窗口的问候', '*');
"""

OTHER_PAGE = "report({event: 'other', path: location.pathname});"


class NewWindowsTest(unittest.TestCase):
    def setUp(self):
        self.erp = LoopbackServer().__enter__()
        self.addCleanup(self.erp.__exit__, None, None, None)
        self.wms = LoopbackServer().__enter__()
        self.addCleanup(self.wms.__exit__, None, None, None)
        self.erp.add_page("/app.html", "财务系统", OPENER_PAGE, OPENER_HTML)
        self.erp.add_page("/popup.html", "打印预览", POPUP_PAGE)
        self.wms.add_page("/stock.html", "仓储", OTHER_PAGE)

        self.program = Program()
        self.addCleanup(self.program.cleanup)
        tools = self.program.home / "bin"
        tools.mkdir()
        self.opened = tools / "opened.txt"
        opener = tools / "xdg-open"
        opener.write_text(f'#!/bin/sh\nprintf "%s" "$1" > "{self.opened}"\n')
        opener.chmod(opener.stat().st_mode | stat.S_IXUSR)
        self.program.extra_env["PATH"] = f"{tools}:{os.environ['PATH']}"
        self.program.write_config(config_text([
            project(1, "财务系统", self.erp.url("/app.html")),
            project(2, "仓储系统", self.wms.url("/"))]))
        self.program.start()
        self.window = self.program.window()
        self.window.click(*FIRST_CARD)
        self.erp.wait_event("loaded")

    def click_link_to(self, href):
        self.erp.send_command({"href": href})
        self.erp.wait_report(lambda r: r.get("event") == "aimed" and r["href"] == href)
        self.window.click(*PAGE_SPOT)

    def test_a_link_to_another_projects_origin_opens_that_project(self):
        self.click_link_to(self.wms.url("/stock.html"))
        report = self.wms.wait_event("other")
        self.assertEqual(report["path"], "/stock.html")
        # Opened as the settings say (a tab), not as a window of its own.
        self.assertEqual(self.program.window_ids("仓储"), [])

    def test_window_open_of_the_own_origin_can_talk_back(self):
        self.erp.send_command({"open": "/popup.html"})
        popup = self.erp.wait_event("popup")
        self.assertEqual(popup, {"event": "popup", "path": "/popup.html", "hasOpener": True})
        self.assertEqual(self.erp.wait_event("message")["data"], "来自新窗口的问候")
        self.assertTrue(self.erp.wait_event("opened")["got"])
        # Its own window, titled by its page.
        wait_for(lambda: self.program.window_ids("打印预览"), what="popup window")

    def test_a_foreign_link_goes_to_the_system_opener(self):
        foreign = self.wms.url("/stock.html").replace("127.0.0.1", "localhost")
        self.click_link_to(foreign)
        wait_for(lambda: self.opened.exists() and self.opened.read_text(), what="opener called")
        self.assertEqual(self.opened.read_text(), foreign)
        self.assertEqual(self.wms.events("other"), [])

    def test_popups_without_a_click_and_odd_schemes_are_refused(self):
        self.erp.send_command({"open": self.wms.url("/stock.html")})
        self.assertFalse(self.erp.wait_event("opened")["got"])
        self.program.wait_log("已拒绝打开新窗口")
        self.click_link_to("ftp://files.example/报表.xlsx")
        wait_for(lambda: self.program.stderr().count("已拒绝打开新窗口") >= 2, what="second refusal")
        self.assertIn("不支持的链接协议", self.program.stderr())
        self.assertEqual(self.wms.events("other"), [])
        self.assertFalse(self.opened.exists())


if __name__ == "__main__":
    unittest.main()
