"""Web tabs on the real program: every tab shows its own page, by pixel, whatever the order in
which tabs are switched and closed, and a hidden page takes no clicks."""

import itertools
import time
import unittest

from harness import Program, near, wait_for
from loopback import LoopbackServer
from test_projects import config_text, project
from places import PAGE_SPOT, PROJECT_CARDS, PROJECT_LIST_ITEM, SIDEBAR_SPOT, TAB_STRIP_LEFT, TAB_STRIP_WIDTH, TAB_Y

COLOURS = {"red": "#c83232", "green": "#32a046", "blue": "#3250c8"}
NAMES = {"red": "红色系统", "green": "绿色系统", "blue": "蓝色系统"}

# A page painted in one colour that reports its clicks.
PAGE = """
document.addEventListener('mousedown', () => report({event: 'click', page: PAGE_NAME}));
report({event: 'loaded', page: PAGE_NAME});
"""


def tab_width(count):
    return min(200.0, max(120.0, TAB_STRIP_WIDTH / count))


def tab_spot(index, count):
    return int(TAB_STRIP_LEFT + tab_width(count) * (index + 0.35)), TAB_Y


def close_spot(index, count):
    # The close button sits at the tab's right end, inside its padding.
    return int(TAB_STRIP_LEFT + tab_width(count) * (index + 1) - 18), TAB_Y


class WebTabsTest(unittest.TestCase):
    def setUp(self):
        self.server = LoopbackServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        projects = []
        for number, (name, colour) in enumerate(COLOURS.items(), start=1):
            self.server.add_page(f"/{name}.html", NAMES[name],
                                 f"const PAGE_NAME = '{name}';" + PAGE,
                                 f"<style>html, body {{ margin: 0; height: 100%; background: {colour}; }}</style>")
            projects.append(project(number, NAMES[name], self.server.url(f"/{name}.html")))
        self.program = Program()
        self.addCleanup(self.program.cleanup)
        self.program.write_config(config_text(projects))
        self.program.start()
        self.window = self.program.window()
        # The tabs after the project list, as the program holds them.
        self.tabs = []
        self.active = 0

    def expect_page(self, name, what):
        """Waits until the page area shows `name`'s colour (None: the project list, no colour)."""
        def shown():
            colour = self.window.pixel(*PAGE_SPOT)
            if name is None:
                return not any(near(colour, c) for c in COLOURS.values())
            return near(colour, COLOURS[name])
        wait_for(shown, timeout=20, what=f"{what}: page area showing {name or 'the project list'}")
        # It stays: no stale page comes back with a later frame.
        time.sleep(0.3)
        self.assertTrue(shown(), f"{what}: page area changed back")

    def open_all(self):
        for index, name in enumerate(COLOURS):
            self.window.click(*PROJECT_LIST_ITEM)
            self.expect_page(None, "project list")
            self.window.click(*PROJECT_CARDS[index])
            self.expect_page(name, f"{name} opened")
        self.tabs = list(COLOURS)
        self.active = len(self.tabs)

    def switch(self, name):
        index = self.tabs.index(name) + 1
        self.window.click(*tab_spot(index, len(self.tabs) + 1))
        self.active = index
        self.expect_page(name, f"switched to {name}")

    def close(self, name):
        index = self.tabs.index(name) + 1
        self.window.click(*close_spot(index, len(self.tabs) + 1))
        # The tab strip keeps its widths while the pointer stays: move away to let it settle.
        self.window.move(*SIDEBAR_SPOT)  # over the sidebar: away from the strip
        # What the store makes active: the same index, or the new last tab.
        self.tabs.remove(name)
        if index < self.active:
            self.active -= 1
        self.active = min(self.active, len(self.tabs))
        shown = self.tabs[self.active - 1] if self.active > 0 else None
        self.expect_page(shown, f"{name} closed")

    def test_switching_shows_the_chosen_page_and_only_it_takes_clicks(self):
        self.open_all()
        # Every ordered pair of web tabs, straight from one to the other.
        for name in ["red", "green", "blue", "red", "blue", "green", "red"]:
            self.switch(name)
            before = len(self.server.events("click"))
            self.window.click(*PAGE_SPOT)
            wait_for(lambda: len(self.server.events("click")) > before, what=f"click on {name}")
            time.sleep(0.3)  # a click reaching a hidden page as well would arrive by now
            self.assertEqual([item["page"] for item in self.server.events("click")[before:]], [name])
        self.assertNotIn("GTK_IS_WIDGET", self.program.stderr())

    def test_closing_in_every_order_shows_the_tab_that_becomes_active(self):
        for order in itertools.permutations(COLOURS):
            with self.subTest(order=order):
                self.open_all()
                self.switch(order[0])
                for name in order:
                    self.close(name)
        stderr = self.program.stderr()
        self.assertNotIn("GTK_IS_WIDGET", stderr)
        self.assertNotIn("invalid (NULL) class pointer", stderr)


if __name__ == "__main__":
    unittest.main()
