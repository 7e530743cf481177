"""The running program as a screen reader meets it: its accessibility tree, read through AT-SPI on
the session's accessibility bus, holds the drawn sidebar items, tabs, window buttons, "新增", the
cards and the editor's labelled fields by role and name, with their states; an element is
operated by its default action, and the keyboard focus moving in the drawing is seen there."""

import json
import unittest
import warnings

import pyatspi

from harness import Program, wait_for
from places import EDITOR_SIZE

# pyatspi still calls the older names of libatspi's functions.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def config_text(projects, tabs=("projectList",)):
    return json.dumps({"TabIDs": list(tabs), "Active": 0, "SidebarWidth": 220, "SidebarOpen": True,
                       "Projects": projects,
                       "Settings": {"cpu_or_gpu": "GPU", "web_tab_or_window": "Tab", "compositing": True,
                                    "theme": "light", "accent": "terracotta"}},
                      ensure_ascii=False, separators=(",", ":"))


def project(number, name):
    return {"id": number, "name": name, "icon": "ERP", "description": name + "的说明", "group": "",
            "url": "http://127.0.0.1:9/"}


def application(pid):
    for index in range(pyatspi.Registry.getDesktop(0).childCount):
        app = pyatspi.Registry.getDesktop(0).getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that left the bus meanwhile
            continue
    return None


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def states(node):
    return node.getState().getStates()


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.program = Program()

    def tearDown(self):
        self.program.cleanup()

    def wait_node(self, role, name, what=None):
        def found():
            app = application(self.program.process.pid)
            return find(app, role, name) if app is not None else None
        return wait_for(found, timeout=30, what=what or f"{role} {name!r} in the accessibility tree")

    def test_drawn_elements_are_named_operable_and_follow_the_focus(self):
        program = self.program
        program.write_config(config_text([project(1, "财务系统"), project(2, "运输系统")]))
        program.start()
        window = program.window()

        # The chrome: window buttons named by their tooltips, the sidebar's items and sections.
        for name in ("最小化", "最大化", "关闭", "新增", "编辑", "删除"):
            self.wait_node(pyatspi.ROLE_PUSH_BUTTON, name)
        # GTK 4.8 has no toggle-button role: a button that carries the "pressed" state.
        self.assertIn(pyatspi.STATE_PRESSED, states(self.wait_node(pyatspi.ROLE_PUSH_BUTTON, "侧边栏")))
        self.assertIn(pyatspi.STATE_SELECTED, states(self.wait_node(pyatspi.ROLE_PAGE_TAB, "工程列表")))
        chevron = self.wait_node(pyatspi.ROLE_PUSH_BUTTON, "折叠/展开 其他")
        self.assertIn(pyatspi.STATE_EXPANDED, states(chevron))
        project_list = self.wait_node(pyatspi.ROLE_LIST_ITEM, "工程列表")
        self.assertIn(pyatspi.STATE_SELECTED, states(project_list))
        self.wait_node(pyatspi.ROLE_HEADING, "项目管理")
        # Each card, named by its project, its description read after the name.
        card = self.wait_node(pyatspi.ROLE_LIST_ITEM, "运输系统")
        self.assertEqual(card.description, "运输系统的说明")
        self.wait_node(pyatspi.ROLE_LIST_ITEM, "财务系统")
        # The stand-in lies over the drawn card (window-relative coordinates in GTK 4.8).
        extents = card.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        self.assertGreater(extents.width, 100)
        self.assertGreater(extents.height, 150)

        # The default action of "设置" opens its tab, as a click does.
        settings = self.wait_node(pyatspi.ROLE_LIST_ITEM, "设置")
        self.assertNotIn(pyatspi.STATE_SELECTED, states(settings))
        action = settings.queryAction()
        self.assertEqual(action.getName(0), "click")
        action.doAction(0)
        wait_for(lambda: '"TabIDs":["projectList","settings"]' in (
            program.read_config_text() if program.config_path.exists() else ""), what="the settings tab")
        wait_for(lambda: pyatspi.STATE_SELECTED in states(self.wait_node(pyatspi.ROLE_LIST_ITEM, "设置")),
                 what="设置 selected")

        # The keyboard's focus in the drawing is the stand-in's focus.
        window.key("Tab")
        logo = self.wait_node(pyatspi.ROLE_PUSH_BUTTON, "Lumeno 工具箱")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(logo), what="the first element focused")
        window.key("Tab")
        first_chevron = self.wait_node(pyatspi.ROLE_PUSH_BUTTON, "折叠/展开 项目管理")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(first_chevron), what="the focus moved on")
        self.assertNotIn(pyatspi.STATE_FOCUSED, states(logo))

        # Back to the list by its item's action; the editor's fields carry their labels.
        self.wait_node(pyatspi.ROLE_LIST_ITEM, "工程列表").queryAction().doAction(0)
        self.wait_node(pyatspi.ROLE_PUSH_BUTTON, "编辑").queryAction().doAction(0)
        program.window("编辑 财务系统", content=EDITOR_SIZE)
        for label in ("项目名称:", "项目描述:", "项目组:", "图标:", "URL:"):
            field = wait_for(lambda: next((node for node in descendants(application(program.process.pid))
                                           if node.name == label and node.getRole() in
                                           (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)), None),
                             timeout=30, what=f"the field {label}")
            self.assertIn(pyatspi.STATE_EDITABLE, states(field))


if __name__ == "__main__":
    unittest.main()
