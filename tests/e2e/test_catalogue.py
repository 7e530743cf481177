"""Project lists on the real program: export through the system's file chooser, deletion, import
with "跳过重名"; and a company catalogue served from loopback, signed with a test key, that
appears under "公司目录", survives a restart without its server, and is not replaced by a feed
signed with another key."""

import json
import subprocess
import tempfile
import threading
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from harness import BUILD, Program, run, wait_for
from loopback import LoopbackServer
from places import FIRST_CARD_DELETE, FIRST_MANAGED_CARD, MENU_BUTTON, MENU_EXPORT, MENU_IMPORT, THIRD_CARD
from test_projects import REPORTING_PAGE, config_text, project, run_key

SIGN = Path(__file__).resolve().parents[2] / "scripts" / "sign-catalogue.sh"



class FeedServer:
    """Serves /feed.json and /feed.json.sig on a fixed loopback port, so it can be stopped and
    started again under the same address."""

    def __init__(self, port=0):
        self.files = {}
        server = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                data = server.files.get(self.path)
                self.send_response(200 if data is not None else 404)
                self.send_header("Content-Length", str(len(data or b"")))
                self.end_headers()
                self.wfile.write(data or b"")

        self.httpd = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    @property
    def port(self):
        return self.httpd.server_address[1]

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def sign(*arguments):
    return subprocess.run([str(SIGN), *arguments], check=True, capture_output=True,
                          text=True).stdout.strip()


def window_ids_of(program):
    return run("xdotool", "search", "--onlyvisible", "--pid", str(program.process.pid),
               check=False).stdout.split()


def choose_file(program, known, path):
    """Types `path` into the file chooser that opened over the main window and accepts it."""
    chooser = wait_for(lambda: [i for i in window_ids_of(program) if i not in known],
                       what="file chooser")[0]
    run("xdotool", "windowactivate", "--sync", chooser, check=False)
    run("xdotool", "key", "ctrl+l")
    run("xdotool", "key", "ctrl+a")
    run("xdotool", "type", "--delay", "40", str(path))
    # The location entry completes as it is typed; a Return that lands while it is still busy
    # only completes, so press again until the chooser has gone.
    for attempt in range(3):
        run("xdotool", "key", "Return")
        try:
            wait_for(lambda: chooser not in window_ids_of(program), timeout=5,
                     what="file chooser closed")
            return
        except AssertionError:
            if attempt == 2:
                raise


class CatalogueTest(unittest.TestCase):
    def setUp(self):
        self.pages = LoopbackServer().__enter__()
        self.addCleanup(self.pages.__exit__, None, None, None)
        for path in ("/erp.html", "/wms.html", "/tms.html", "/evil.html"):
            self.pages.add_page(path, "业务系统", REPORTING_PAGE)
        self.folder = Path(tempfile.mkdtemp(prefix="lumeno-catalogue-"))

    def start(self, program):
        program.start()
        self.addCleanup(program.cleanup)
        return program.window()

    def test_export_delete_and_import_skipping_taken_names(self):
        projects = [project(0, "财务系统", self.pages.url("/erp.html")),
                    project(1, "仓储系统", self.pages.url("/wms.html"), icon="WMS"),
                    project(2, "运输系统", self.pages.url("/tms.html"), icon="TMS")]
        program = Program()
        program.write_config(config_text(projects))
        window = self.start(program)
        exported = self.folder / "projects.json"

        known = window_ids_of(program)
        window.click(*MENU_BUTTON)
        window.click(*MENU_EXPORT)
        choose_file(program, known, exported)
        wait_for(exported.exists, what="exported file")
        document = json.loads(exported.read_text(encoding="utf-8"))
        self.assertEqual(document["version"], 1)
        self.assertEqual([p["name"] for p in document["projects"]], ["财务系统", "仓储系统", "运输系统"])
        wait_for(lambda: window_ids_of(program) == known, what="chooser closed")

        window.click(*FIRST_CARD_DELETE)
        dialog = wait_for(lambda: [i for i in window_ids_of(program) if i not in known],
                          what="confirmation dialog")[0]
        run_key(dialog, "Return")
        wait_for(lambda: len(program.read_config()["Projects"]) == 2, what="project deleted")
        wait_for(lambda: window_ids_of(program) == known, what="dialog closed")

        window.click(*MENU_BUTTON)
        window.click(*MENU_IMPORT)
        choose_file(program, known, exported)
        preview = wait_for(lambda: [i for i in window_ids_of(program) if i not in known],
                           what="import preview")[0]
        run_key(preview, "Return")  # the default answer is "跳过重名"
        wait_for(lambda: len(program.read_config()["Projects"]) == 3, what="projects imported")
        self.assertEqual(program.read_config()["Projects"],
                         [projects[1], projects[2], dict(projects[0], id=3)])
        # The grid shows it again: its card is the third and opens it.
        wait_for(lambda: window_ids_of(program) == known, what="preview closed")
        window.click(*THIRD_CARD)
        self.assertEqual(self.pages.wait_event("loaded")["path"], "/erp.html")

    def test_signed_feed_shows_survives_restart_and_ignores_another_key(self):
        key, other = self.folder / "key.pem", self.folder / "other.pem"
        public_key = sign("new-key", str(key))
        sign("new-key", str(other))
        feed_file = self.folder / "feed.json"

        def publish(server, names_and_paths, signing_key):
            feed_file.write_text(json.dumps({"version": 1, "projects": [
                {"name": name, "icon": "ERP", "url": self.pages.url(path)}
                for name, path in names_and_paths]}, ensure_ascii=False), encoding="utf-8")
            sign("sign", str(signing_key), str(feed_file))
            server.files = {"/feed.json": feed_file.read_bytes(),
                            "/feed.json.sig": Path(str(feed_file) + ".sig").read_bytes()}

        feeds = FeedServer()
        port = feeds.port
        publish(feeds, [("公司财务", "/erp.html"), ("公司仓储", "/wms.html")], key)
        system = self.folder / "xdg"
        (system / "LumenoTools").mkdir(parents=True)
        (system / "LumenoTools" / "catalogue.json").write_text(json.dumps(
            {"url": f"http://127.0.0.1:{port}/feed.json", "publicKey": public_key}))
        home = self.folder / "home"
        own = [project(0, "运输系统", self.pages.url("/tms.html"), icon="TMS")]

        def run_program():
            program = Program(home=home, env={"XDG_CONFIG_DIRS": str(system)})
            program.write_config(config_text(own))
            return program, self.start(program)

        program, window = run_program()
        program.wait_log("公司目录已更新: 2 个项目")
        # The fetch and the check ran in the network module beside the program.
        self.assertIn(f"网络组件已加载: {BUILD}/lumeno-net.so", program.stderr())
        cache = program.config_path.parent / "catalogue-cache.json"
        self.assertTrue(cache.exists())
        window.click(*FIRST_MANAGED_CARD)
        self.assertEqual(self.pages.wait_event("loaded")["path"], "/erp.html")
        self.assertNotIn("公司", program.read_config_text())
        program.stop()

        # Without the feed's server the cached list is there, and opens.
        feeds.stop()
        self.pages.reports.clear()
        program, window = run_program()
        program.wait_log("公司目录: 使用缓存的 2 个项目")
        program.wait_log("公司目录更新失败，继续使用缓存的目录")
        window.click(*FIRST_MANAGED_CARD)
        self.assertEqual(self.pages.wait_event("loaded")["path"], "/erp.html")
        program.stop()

        # A feed signed with another key replaces nothing.
        cached = cache.read_bytes()
        feeds = FeedServer(port)
        self.addCleanup(feeds.stop)
        publish(feeds, [("钓鱼", "/evil.html")], other)
        self.pages.reports.clear()
        program, window = run_program()
        log = program.wait_log("公司目录更新失败")
        self.assertIn("does not verify", log)
        self.assertEqual(cache.read_bytes(), cached)
        window.click(*FIRST_MANAGED_CARD)
        self.assertEqual(self.pages.wait_event("loaded")["path"], "/erp.html")


if __name__ == "__main__":
    unittest.main()
