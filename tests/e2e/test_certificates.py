"""A system behind a certificate no authority signed (an HTTPS loopback server with a
self-signed certificate): refused with the certificate shown in the tab's error panel, trusted
for its host there, reloaded and remembered across a restart; a certificate that changed after it
was trusted is shown again."""

import json
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import Program, wait_for
from loopback import LoopbackServer
from places import CERTIFICATE_RELOAD, CERTIFICATE_TRUST, RELOAD_BUTTON_AREA
from test_projects import FIRST_CARD, config_text, project

PAGE = "report({event: 'loaded'});"


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1 (its name matches: only the signer is unknown),
    and its SHA-256 fingerprint as the program writes it."""
    certificate, key = folder / "server.pem", folder / "server.key"
    subprocess.run(["openssl", "req", "-utf8", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1/O=内网测试", "-addext",
                    "subjectAltName=IP:127.0.0.1", "-keyout", str(key), "-out", str(certificate)],
                   check=True, capture_output=True)
    out = subprocess.run(["openssl", "x509", "-in", str(certificate), "-noout", "-fingerprint", "-sha256"],
                         check=True, capture_output=True, text=True).stdout
    return (str(certificate), str(key)), out.strip().split("=", 1)[1]


class CertificatesTest(unittest.TestCase):
    def setUp(self):
        folder = Path(tempfile.mkdtemp(prefix="lumeno-tls-"))
        self.addCleanup(shutil.rmtree, folder, True)
        files, self.fingerprint = make_certificate(folder)
        self.server = LoopbackServer(certificate=files).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.server.add_page("/app.html", "内网系统", PAGE)
        self.program = Program()
        self.addCleanup(self.program.cleanup)
        self.decisions = self.program.config_path.parent / "site_decisions.json"

    def open_project(self):
        self.program.write_config(config_text([project(1, "内网系统", self.server.url("/app.html"))]))
        self.program.start()
        self.window = self.program.window()
        self.window.click(*FIRST_CARD)

    def test_a_trusted_certificate_loads_the_page_and_is_remembered(self):
        self.open_project()
        self.program.wait_log(f"证书不受信任 127.0.0.1: {self.fingerprint}")
        self.window.wait_accent(*CERTIFICATE_RELOAD)  # the panel is drawn
        self.assertEqual(self.server.events("loaded"), [])
        self.window.click(*CERTIFICATE_TRUST)
        self.server.wait_event("loaded")
        wait_for(self.decisions.exists, what="decision saved")
        saved = json.loads(self.decisions.read_text(encoding="utf-8"))
        self.assertEqual(saved["certificates"], {"127.0.0.1": self.fingerprint})

        # After a restart the same certificate is trusted without asking.
        self.program.stop()
        self.program.start()
        self.program.window().click(*FIRST_CARD)
        wait_for(lambda: len(self.server.events("loaded")) >= 2, what="loaded after the restart")
        self.assertIn("按已记住的决定信任 127.0.0.1", self.program.stderr())
        self.assertNotIn("证书不受信任", self.program.stderr())  # no panel this time

    def test_a_changed_certificate_asks_again(self):
        self.decisions.parent.mkdir(parents=True, exist_ok=True)
        self.decisions.write_text(json.dumps({"certificates": {"127.0.0.1": "00:11:22"}}), encoding="utf-8")
        self.open_project()
        self.program.wait_log("（与之前信任的不同）")
        wait_for(lambda: self.window.accent_spot(RELOAD_BUTTON_AREA), what="the panel drawn")
        self.assertEqual(self.server.events("loaded"), [])
        self.assertIn("00:11:22", self.decisions.read_text(encoding="utf-8"))


if __name__ == "__main__":
    unittest.main()
