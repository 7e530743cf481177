"""A loopback HTTP server run in a thread of the test process: it serves the test pages, records
the reports pages post back to /report and hands out commands that pages poll at /command."""

import base64
import json
import queue
import ssl
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from harness import wait_for

# Included in every page: report(obj) posts a JSON object back to the test; nextCommand() waits
# for the test to queue a command for this page.
PAGE_SCRIPT = """
<script>
function report(value) {
  return fetch('/report', {method: 'POST', body: JSON.stringify(value)});
}
async function nextCommand() {
  for (;;) {
    const response = await fetch('/command');
    const text = await response.text();
    if (text) return JSON.parse(text);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
</script>
"""


class LoopbackServer:
    def __init__(self, port=0, certificate=None):
        """`certificate`: (certificate file, key file) to serve HTTPS instead of HTTP."""
        self.pages = {}
        self.slow = {}  # path → event that lets the rest of the page go
        self.responses = {}
        self.sign_ins = {}
        self.reports = []
        self.request_cookies = []  # (path, Cookie header or None) of every page request
        self.commands = queue.Queue()
        self.stalled = threading.Event()
        self.lock = threading.Lock()
        server = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def reply(self, status, body, content_type="text/html; charset=utf-8"):
                data = body.encode("utf-8")
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(data)

            def send_raw(self, body, headers, cut_after, stall_after):
                self.send_response(200)
                for name, value in headers.items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if stall_after is not None:
                    # A transfer that stops midway and stays open until the test ends.
                    self.wfile.write(body[:stall_after])
                    self.wfile.flush()
                    server.stalled.wait(60)
                    return
                if cut_after is None:
                    self.wfile.write(body)
                    return
                # A connection that breaks off mid-body, as a failing server's would.
                self.wfile.write(body[:cut_after])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(2)

            def signed_in(self, realm, user, password):
                expected = base64.b64encode(f"{user}:{password}".encode()).decode()
                if self.headers.get("Authorization") == f"Basic {expected}":
                    return True
                with server.lock:
                    server.reports.append({"event": "sign-in asked",
                                           "sent": self.headers.get("Authorization")})
                self.send_response(401)
                self.send_header("WWW-Authenticate", f'Basic realm="{realm}"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return False

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                if path == "/command":
                    try:
                        command = server.commands.get_nowait()
                    except queue.Empty:
                        command = None
                    self.reply(200, "" if command is None else json.dumps(command),
                               "application/json")
                    return
                with server.lock:
                    server.request_cookies.append((path, self.headers.get("Cookie")))
                if path in server.slow:
                    self.send_slow(server.slow[path])
                    return
                if path in server.sign_ins and not self.signed_in(*server.sign_ins[path]):
                    return
                if path in server.responses:
                    self.send_raw(*server.responses[path])
                    return
                page = server.pages.get(path)
                if page is None:
                    self.reply(404, "not found", "text/plain")
                else:
                    self.reply(200, page)

            def send_slow(self, release):
                # Half a page, then the rest once the test releases it (or after a minute).
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(("<!doctype html><html><head><meta charset='utf-8'><title>慢页面</title>"
                                  "</head><body><p>" + "加载中 " * 4000).encode("utf-8"))
                self.wfile.flush()
                release.wait(60)
                self.wfile.write(b"</p></body></html>")
                self.close_connection = True

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length).decode("utf-8")
                if self.path == "/report":
                    with server.lock:
                        server.reports.append(json.loads(body))
                self.reply(204, "", "text/plain")

        self.httpd = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.scheme = "http"
        if certificate is not None:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*certificate)
            self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
            self.scheme = "https"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stalled.set()
        self.httpd.shutdown()
        self.httpd.server_close()

    @property
    def origin(self):
        return f"{self.scheme}://127.0.0.1:{self.httpd.server_address[1]}"

    def url(self, path):
        return self.origin + path

    def add_page(self, path, title, body_script, body_html=""):
        self.pages[path] = (f"<!doctype html><html><head><meta charset='utf-8'>"
                            f"<title>{title}</title>{PAGE_SCRIPT}</head><body>{body_html}"
                            f"<script>{body_script}</script></body></html>")

    def add_slow_page(self, path):
        """A page that stops half-way until the returned event is set."""
        release = threading.Event()
        self.slow[path] = release
        return release

    def add_response(self, path, body, headers, cut_after=None, stall_after=None):
        """Serves `body` (bytes) with `headers` at `path`; with `cut_after` the connection breaks
        after that many bytes of the body, with `stall_after` it stays open after them."""
        self.responses[path] = (body, headers, cut_after, stall_after)

    def require_sign_in(self, path, realm, user, password):
        """`path` answers 401 with a Basic challenge for `realm` until the request carries
        `user` and `password`; each challenge is recorded as a "sign-in asked" report."""
        self.sign_ins[path] = (realm, user, password)

    def send_command(self, command):
        self.commands.put(command)

    def wait_report(self, predicate, timeout=30.0, what="report"):
        """The first report (a dict) for which predicate holds, waiting for it if need be."""
        def find():
            with self.lock:
                for item in self.reports:
                    if predicate(item):
                        return item
            return None
        return wait_for(find, timeout, what=what)

    def wait_event(self, name, timeout=30.0):
        return self.wait_report(lambda item: item.get("event") == name, timeout, what=f"report {name!r}")

    def events(self, name):
        with self.lock:
            return [item for item in self.reports if item.get("event") == name]

