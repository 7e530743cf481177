"""Screenshots of the real program for the documentation: the main window with a dozen
projects, the project editor and the settings page, in light and dark. They go to
$LUMENO_SCREENSHOTS (docs/screenshots when refreshing the documentation), else under the build
directory."""

import json
import os
import unittest
from pathlib import Path

from harness import BUILD, Program, run
from places import EDITOR_SIZE, FIRST_CARD_EDIT, SETTINGS_ITEM, SIDEBAR_SPOT


ICONS = ["ERP", "ERP-phone", "RET", "RET-phone", "WMS", "WMS-phone", "DMP", "TMS", "TMS-phone",
         "MALL", "MALL-phone", "JOB"]
NAMES = ["财务系统", "移动财务", "零售门店", "移动零售", "仓储管理", "移动仓储", "数据平台",
         "运输调度", "司机端", "商城后台", "商城小程序", "任务中心"]


def config_text(theme, count=12):
    projects = [{"id": i, "name": name, "icon": icon, "description": f"{name}的业务系统",
                 "group": icon.split("-")[0], "url": f"https://{icon.lower()}.example.com/"}
                for i, (name, icon) in enumerate(zip(NAMES[:count], ICONS[:count]))]
    return json.dumps({"TabIDs": ["projectList"], "Active": 0, "SidebarWidth": 220,
                       "SidebarOpen": True, "Projects": projects,
                       "Settings": {"cpu_or_gpu": "GPU", "web_tab_or_window": "Tab",
                                    "compositing": True, "theme": theme, "accent": "terracotta"}},
                      ensure_ascii=False, separators=(",", ":"))


def brightness(colour):
    return sum(int(colour[i:i + 2], 16) for i in (1, 3, 5)) // 3


class ScreenshotsTest(unittest.TestCase):
    def test_main_window_editor_and_settings_in_both_schemes(self):
        target = Path(os.environ.get("LUMENO_SCREENSHOTS", BUILD / "screenshots"))
        target.mkdir(parents=True, exist_ok=True)
        for theme in ("light", "dark"):
            with self.subTest(theme=theme):
                program = Program()
                self.addCleanup(program.cleanup)
                program.write_config(config_text(theme))
                program.start()
                window = program.window()
                run("xdotool", "mousemove", "0", "0")  # no hover highlight in the pictures
                # The first frame is drawn in the configured scheme.
                dark = brightness(window.pixel(*SIDEBAR_SPOT)) < 100
                self.assertEqual(dark, theme == "dark")
                window.screenshot(target / f"main-{theme}.png")
                window.click(*SETTINGS_ITEM)
                run("xdotool", "mousemove", "0", "0")
                window.screenshot(target / f"settings-{theme}.png")
                program.stop()

                # The editor of a project, filled in, over a list of one.
                program.write_config(config_text(theme, count=1))
                program.start()
                window = program.window()
                window.click(*FIRST_CARD_EDIT)
                editor = program.window(f"编辑 {NAMES[0]}", content=EDITOR_SIZE)
                editor.screenshot(target / f"editor-{theme}.png")
                program.stop()
        for name in ("main", "editor", "settings"):
            for theme in ("light", "dark"):
                self.assertTrue((target / f"{name}-{theme}.png").stat().st_size > 0)


if __name__ == "__main__":
    unittest.main()
