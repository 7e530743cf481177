"""The web engine on the real program: a start without web tabs neither loads WebKit nor starts
a WebKit process, the first web tab does both, and the browsing data of one run (its site storage and cookies) never
reaches the pages of the next. A start maps none of the network module's libraries either: they
wait for the first update check or catalogue fetch."""

import os
import shutil
import unittest
from pathlib import Path

from harness import Program, wait_for
from loopback import LoopbackServer
from test_projects import FIRST_CARD, config_text, project

# Reports what the page finds of an earlier visit, then leaves a mark in the site's storage (kept
# on disk by the engine) and a cookie that would outlive the run.
VISIT_PAGE = """
report({event: 'loaded', stored: localStorage.getItem('visit'), cookie: document.cookie});
localStorage.setItem('visit', '1');
document.cookie = 'visit=1; max-age=86400; path=/';
report({event: 'stored', stored: localStorage.getItem('visit'), cookie: document.cookie});
"""


def descendants(root):
    """Every process whose chain of parents reaches `root`: pid → name (comm)."""
    parents, names = {}, {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        name_end = stat.rfind(")")
        names[int(entry.name)] = stat[stat.find("(") + 1:name_end]
        parents[int(entry.name)] = int(stat[name_end + 2:].split()[1])
    inside, grew = {root}, True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in inside and pid not in inside:
                inside.add(pid)
                grew = True
    return {pid: names[pid] for pid in inside - {root}}


def mapped(program, *names):
    """Which of the libraries named (by the start of their file names) are mapped into the program."""
    files = {line.split()[-1].rsplit("/", 1)[-1]
             for line in Path(f"/proc/{program.process.pid}/maps").read_text().splitlines()
             if "/" in line}
    return sorted({name for name in names for file in files if file.startswith(name)})


def loaded_webkit(program):
    """Whether WebKit's library is mapped into the program."""
    return bool(mapped(program, "libwebkitgtk"))


NETWORK_LIBRARIES = ("lumeno-net", "libcurl", "libssl", "libcrypto", "libgnutls", "libarchive")


def web_processes(program):
    return [name for name in descendants(program.process.pid).values() if name.startswith("WebKit")]


class WebEngineTest(unittest.TestCase):
    def setUp(self):
        self.server = LoopbackServer().__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.server.add_page("/visit.html", "业务系统", VISIT_PAGE, "<h1>业务系统</h1>")
        self.home = Program().home
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)

    def open_page(self, env=None):
        """One run in the shared home: opens the project in a tab and returns what the page
        found of an earlier visit (its storage and the Cookie header of its request) and the
        program, still running."""
        program = Program(home=self.home, env=env)
        self.addCleanup(program.stop)
        program.write_config(config_text([project(3, "仓储系统", self.server.url("/visit.html"))]))
        loaded = len(self.server.events("loaded"))
        program.start()
        window = program.window()
        self.assertEqual(web_processes(program), [], "a start without web tabs starts no web engine")
        self.assertFalse(loaded_webkit(program), "a start without web tabs loads no WebKit")
        self.assertEqual(mapped(program, *NETWORK_LIBRARIES), [], "a start loads no network module")
        window.click(*FIRST_CARD)
        wait_for(lambda: len(self.server.events("loaded")) > loaded, timeout=30, what="page loaded")
        self.assertTrue(web_processes(program))
        self.assertTrue(loaded_webkit(program))
        program.wait_log("网页组件已加载")
        report = self.server.events("loaded")[-1]
        with self.server.lock:
            cookies = [cookie for path, cookie in self.server.request_cookies if path == "/visit.html"]
        return (report["stored"], cookies[-1]), program

    def test_web_processes_start_with_the_first_tab_and_each_run_starts_without_browsing_data(self):
        found, program = self.open_page()
        self.assertEqual(found, (None, None))
        stored = self.server.wait_event("stored")
        self.assertEqual((stored["stored"], stored["cookie"]), ("1", "visit=1"))
        program.stop()

        # A run that skips the clearing finds the mark: the data does outlive a run.
        (mark, _), program = self.open_page(env={"LD_PRELOAD": os.environ["LUMENO_NO_CLEARING"]})
        self.assertEqual(mark, "1")
        program.stop()

        found, program = self.open_page()
        self.assertEqual(found, (None, None))
        self.assertNotIn("清理缓存失败", program.stderr())


if __name__ == "__main__":
    unittest.main()
