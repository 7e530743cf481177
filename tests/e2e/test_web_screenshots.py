"""Screenshots of web tabs for the documentation, light and dark: the error panel of a refused
connection, the progress line of a page that is still loading, and a tab strip with more tabs
than fit. They go to $LUMENO_SCREENSHOTS (docs/screenshots when refreshing the documentation),
else under the build directory."""

import os
import socket
import unittest
from pathlib import Path

from harness import BUILD, Program, is_accent, run, wait_for
from loopback import LoopbackServer
from test_projects import config_text, project
from places import PAGE_SPOT, PROGRESS_X, PROJECT_CARDS, PROJECT_LIST_ITEM


class WebScreenshotsTest(unittest.TestCase):
    def setUp(self):
        self.target = Path(os.environ.get("LUMENO_SCREENSHOTS", BUILD / "screenshots"))
        self.target.mkdir(parents=True, exist_ok=True)
        self.server = LoopbackServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.server.add_page("/page.html", "页面", "", "<h1>业务系统</h1>")

    def start(self, theme, projects):
        program = Program()
        self.addCleanup(program.cleanup)
        program.write_config(config_text(projects, theme=theme))
        program.start()
        return program, program.window()

    def test_error_panel_progress_line_and_overflowing_tabs(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            refused = probe.getsockname()[1]
        for theme in ("light", "dark"):
            with self.subTest(theme=theme):
                release = self.server.add_slow_page(f"/slow-{theme}.html")
                projects = [project(1, "财务系统", f"http://127.0.0.1:{refused}/"),
                            project(2, "仓储系统", self.server.url(f"/slow-{theme}.html"))]
                projects += [project(n, f"业务系统{n}", self.server.url("/page.html")) for n in range(3, 7)]
                program, window = self.start(theme, projects)

                window.click(*PROJECT_CARDS[0])
                program.wait_log("网页加载失败: ")
                run("xdotool", "mousemove", "0", "0")
                window.screenshot(self.target / f"error-panel-{theme}.png")

                window.click(*PROJECT_LIST_ITEM)
                window.click(*PROJECT_CARDS[1])
                wait_for(lambda: any(is_accent(window.pixel(PROGRESS_X, y)) for y in range(32, 37)),
                         what="progress line")
                run("xdotool", "mousemove", "0", "0")
                window.screenshot(self.target / f"progress-{theme}.png")
                release.set()

                # Four more: seven tabs do not fit the strip of a 900-pixel window.
                for index in range(2, 6):
                    window.click(*PROJECT_LIST_ITEM)
                    window.click(*PROJECT_CARDS[index])
                # The last page is shown: white, whatever the scheme (it sets no background).
                wait_for(lambda: window.pixel(*PAGE_SPOT) == "#ffffff", what="the last page shown")
                run("xdotool", "mousemove", "0", "0")
                window.screenshot(self.target / f"tab-overflow-{theme}.png")
                program.stop()
        for name in ("error-panel", "progress", "tab-overflow"):
            for theme in ("light", "dark"):
                self.assertTrue((self.target / f"{name}-{theme}.png").stat().st_size > 0)


if __name__ == "__main__":
    unittest.main()
