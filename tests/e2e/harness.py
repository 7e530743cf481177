"""Drives the real program on the test display: starts it with a private home and configuration,
finds its windows with xdotool, clicks, types, takes screenshots and reads what it wrote."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

BUILD = Path(os.environ.get("LUMENO_BUILD", Path(__file__).resolve().parents[2] / "build"))
PROGRAM = BUILD / "lumeno-tools"


def run(*command, check=True):
    return subprocess.run(command, check=check, capture_output=True, text=True)


def wait_for(predicate, timeout=20.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class Program:
    """One run of the program with its own HOME, XDG_CONFIG_HOME and standard error file."""

    def __init__(self, home=None, env=None):
        self.home = Path(home or tempfile.mkdtemp(prefix="lumeno-e2e-"))
        self.config_home = self.home / ".config"
        self.config_home.mkdir(parents=True, exist_ok=True)
        self.extra_env = env or {}
        self.process = None
        self.stderr_path = self.home / "stderr.log"

    @property
    def config_path(self):
        return self.config_home / "LumenoTools" / "config.json"

    def write_config(self, text):
        self.config_path.parent.mkdir(parents=True, exist_ok=True)
        self.config_path.write_text(text, encoding="utf-8")

    def read_config_text(self):
        return self.config_path.read_text(encoding="utf-8")

    def read_config(self):
        return json.loads(self.read_config_text())

    def start(self):
        env = dict(os.environ)
        env.update({"HOME": str(self.home), "XDG_CONFIG_HOME": str(self.config_home),
                    "XDG_STATE_HOME": str(self.home / ".local" / "state"),
                    "XDG_DATA_HOME": str(self.home / ".local" / "share"),
                    "XDG_CACHE_HOME": str(self.home / ".cache")})
        env.update(self.extra_env)
        self.stderr_file = open(self.stderr_path, "wb")
        self.process = subprocess.Popen([str(PROGRAM)], env=env, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr_file)
        return self

    def stderr(self):
        return self.stderr_path.read_text(encoding="utf-8", errors="replace")

    def wait_exit(self, timeout=20.0):
        try:
            return self.process.wait(timeout=timeout)
        finally:
            self.stderr_file.close()

    def window(self, name="Lumeno 工具箱", timeout=20.0):
        def find():
            result = run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                         "--name", f"^{name}$", check=False)
            ids = result.stdout.split()
            return ids[0] if ids else None
        return Window(wait_for(find, timeout, what=f"window {name!r}"))

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if hasattr(self, "stderr_file") and not self.stderr_file.closed:
            self.stderr_file.close()

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.home, ignore_errors=True)


class Window:
    def __init__(self, window_id):
        self.id = window_id

    def geometry(self):
        out = run("xdotool", "getwindowgeometry", "--shell", self.id).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, x, y, button=1, repeat=1):
        """Clicks at (x, y) relative to the window's top-left corner."""
        run("xdotool", "mousemove", "--window", self.id, str(x), str(y))
        time.sleep(0.15)
        run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))
        time.sleep(0.3)

    def key(self, *keys):
        run("xdotool", "key", "--window", self.id, *keys)
        time.sleep(0.2)

    def type(self, text):
        run("xdotool", "type", "--delay", "120", text)
        time.sleep(0.3)

    def activate(self):
        run("xdotool", "windowactivate", "--sync", self.id, check=False)
        time.sleep(0.3)

    def screenshot(self, path):
        run("import", "-window", self.id, str(path))
        return path

    def pixel(self, x, y):
        """The colour at (x, y) of the window as '#rrggbb'."""
        out = run("import", "-window", self.id, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-").stdout
        for token in out.split():
            if token.startswith("#") and len(token) >= 7:
                return token[:7].lower()
        raise AssertionError(f"no pixel colour in {out!r}")
