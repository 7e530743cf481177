"""Downloads on the real program: a Chinese Content-Disposition name saved twice without losing
the first file, a page's blob download, and a broken transfer or one cut short by quitting that
leaves nothing behind."""

import unittest
import urllib.parse

from harness import Program, wait_for
from loopback import LoopbackServer
from places import CLOSE_BUTTON
from test_projects import FIRST_CARD, config_text, project

# A page that follows the test's commands: each one clicks a link to a URL or to a blob. A link
# that turns out to be a download cancels the page's pending requests: the loop asks again.
DOWNLOADING_PAGE = """
(async () => {
  report({event: 'loaded'});
  for (;;) {
    let command;
    try {
      command = await nextCommand();
    } catch (error) {
      continue;
    }
    const link = document.createElement('a');
    if (command.blob !== undefined) {
      link.href = URL.createObjectURL(new Blob([command.blob]));
      link.download = command.name;
    } else {
      link.href = command.href;
    }
    document.body.appendChild(link);
    link.click();
  }
})();
"""

REPORT = "季度报表.xlsx"


class DownloadsTest(unittest.TestCase):
    def setUp(self):
        self.server = LoopbackServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.server.add_page("/app.html", "报表系统", DOWNLOADING_PAGE)
        quoted = urllib.parse.quote(REPORT)
        self.body = bytes(range(256)) * 400
        self.server.add_response("/export", self.body, {
            "Content-Type": "application/vnd.ms-excel",
            "Content-Disposition": f"attachment; filename=\"report.xlsx\"; filename*=UTF-8''{quoted}"})
        self.server.add_response("/broken", self.body, {
            "Content-Type": "application/octet-stream",
            "Content-Disposition": "attachment; filename*=UTF-8''" + urllib.parse.quote("损坏.bin")},
            cut_after=1000)
        self.server.add_response("/slow", self.body, {
            "Content-Type": "application/vnd.ms-excel",
            "Content-Disposition": "attachment; filename*=UTF-8''" + urllib.parse.quote("慢.bin")},
            stall_after=60000)
        self.program = Program()
        self.addCleanup(self.program.cleanup)
        self.folder = self.program.home / "Downloads"

    def open_page(self):
        self.program.write_config(config_text([project(3, "报表系统", self.server.url("/app.html"))]))
        self.program.start()
        self.program.window().click(*FIRST_CARD)
        self.server.wait_event("loaded")

    def files(self):
        return sorted(p.name for p in self.folder.iterdir()) if self.folder.exists() else []

    def test_the_same_file_twice_is_kept_twice(self):
        self.open_page()
        self.server.send_command({"href": "/export"})
        first = self.folder / REPORT
        wait_for(lambda: first.exists(), what="first download")
        self.server.send_command({"href": "/export"})
        second = self.folder / "季度报表 (1).xlsx"
        wait_for(lambda: second.exists(), what="second download")
        # Complete under both names; nothing half-written left beside them.
        self.assertEqual(first.read_bytes(), self.body)
        self.assertEqual(second.read_bytes(), self.body)
        wait_for(lambda: self.files() == sorted([REPORT, "季度报表 (1).xlsx"]), what="no part files")

    def test_a_blob_download_takes_the_pages_name(self):
        self.open_page()
        self.server.send_command({"blob": "编号,姓名\n1,张三\n", "name": "../名单.csv"})
        saved = self.folder / "..名单.csv".lstrip(".")
        wait_for(lambda: saved.exists(), what="blob download")
        self.assertEqual(saved.read_text(encoding="utf-8"), "编号,姓名\n1,张三\n")

    def test_a_broken_transfer_leaves_no_file(self):
        self.open_page()
        self.server.send_command({"href": "/broken"})
        self.program.wait_log("下载失败: 损坏.bin")
        self.assertEqual(self.files(), [])
        self.assertTrue(self.program.running())

    def test_quitting_during_a_download_leaves_no_file(self):
        self.open_page()
        self.server.send_command({"href": "/slow"})
        wait_for(lambda: "慢.bin.part" in self.files(), what="the part file")
        self.program.window().click(*CLOSE_BUTTON)
        self.program.wait_exit()
        wait_for(lambda: self.files() == [], timeout=5, what="no file left")
        self.assertIn("程序退出，下载已取消: 慢.bin", self.program.stderr())


if __name__ == "__main__":
    unittest.main()
