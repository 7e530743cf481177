"""Screenshots of what pages ask of the program, for the documentation: the downloads list after a
download, a page's confirm dialog and a refused certificate, in light and dark. They go to $LUMENO_SCREENSHOTS
(docs/screenshots when refreshing the documentation), else under the build directory."""

import os
import shutil
import tempfile
import unittest
import urllib.parse
from pathlib import Path

from harness import BUILD, Program, run, wait_for
from loopback import LoopbackServer
from test_certificates import make_certificate
from test_downloads import DOWNLOADING_PAGE
from test_projects import FIRST_CARD, config_text, project

# The downloads button: left of the minimise button at the tab bar's right end.
DOWNLOADS_BUTTON = (790, 16)

CONFIRMING_PAGE = DOWNLOADING_PAGE.replace(
    "const link = document.createElement('a');",
    "if (command.confirm) { report({event: 'answer', value: confirm(command.confirm)}); continue; }\n"
    "    const link = document.createElement('a');")


def screen_shot(window, path):
    """The screen where the window's content is, popups over it included."""
    x, y, width, height = window.content_geometry()
    run("import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage", str(path))


def visible_windows(program):
    return run("xdotool", "search", "--onlyvisible", "--pid", str(program.process.pid),
               check=False).stdout.split()


def screenshot_folder():
    target = Path(os.environ.get("LUMENO_SCREENSHOTS", BUILD / "screenshots"))
    target.mkdir(parents=True, exist_ok=True)
    return target


class PageScreenshotsTest(unittest.TestCase):
    def test_a_refused_certificate_in_both_schemes(self):
        target = screenshot_folder()
        folder = Path(tempfile.mkdtemp(prefix="lumeno-tls-"))
        self.addCleanup(shutil.rmtree, folder, True)
        files, _ = make_certificate(folder)
        server = LoopbackServer(certificate=files).__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        server.add_page("/app.html", "内网系统", "")
        for theme in ("light", "dark"):
            with self.subTest(theme=theme):
                program = Program()
                self.addCleanup(program.cleanup)
                program.write_config(config_text([project(1, "内网系统", server.url("/app.html"))], theme=theme))
                program.start()
                window = program.window()
                window.click(*FIRST_CARD)
                program.wait_log("证书不受信任")
                run("xdotool", "mousemove", "0", "0")
                # The tab's error panel shows the certificate: shot once it has drawn and two
                # shots in a row are the same.
                path = target / f"certificate-{theme}.png"
                shots = []

                def settled():
                    screen_shot(window, path)
                    shots.append(path.read_bytes())
                    return len(shots) > 1 and shots[-1] == shots[-2]
                wait_for(settled, interval=0.5, what="certificate page drawn")
                program.stop()
        for theme in ("light", "dark"):
            self.assertTrue((target / f"certificate-{theme}.png").stat().st_size > 0)

    def test_downloads_list_and_page_dialog_in_both_schemes(self):
        target = screenshot_folder()
        server = LoopbackServer().__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        server.add_page("/app.html", "报表系统", CONFIRMING_PAGE, "<h1>报表系统</h1>")
        server.add_response("/export", b"x" * 1_300_000, {
            "Content-Type": "application/octet-stream",
            "Content-Disposition": "attachment; filename*=UTF-8''" + urllib.parse.quote("季度报表.xlsx")})
        for theme in ("light", "dark"):
            with self.subTest(theme=theme):
                program = Program()
                self.addCleanup(program.cleanup)
                program.write_config(config_text([project(3, "报表系统", server.url("/app.html"))],
                                                 theme=theme))
                program.start()
                window = program.window()
                window.click(*FIRST_CARD)
                wait_for(lambda: len(server.events("loaded")) > 0, what="page loaded")
                server.send_command({"href": "/export"})
                wait_for(lambda: (program.home / "Downloads" / "季度报表.xlsx").exists(),
                         what="download")
                before = len(visible_windows(program))
                window.click(*DOWNLOADS_BUTTON)
                run("xdotool", "mousemove", "0", "0")
                # The list is a popup surface of its own.
                wait_for(lambda: len(visible_windows(program)) > before, what="downloads list")
                screen_shot(window, target / f"downloads-{theme}.png")
                window.key("Escape")

                server.send_command({"confirm": "确定删除这份报表吗？"})
                dialog = program.window("127.0.0.1", content=None)
                dialog.screenshot(target / f"page-dialog-{theme}.png")
                dialog.key("Escape")
                program.stop()
                server.reports.clear()
        for name in ("downloads", "page-dialog"):
            for theme in ("light", "dark"):
                self.assertTrue((target / f"{name}-{theme}.png").stat().st_size > 0)


if __name__ == "__main__":
    unittest.main()
