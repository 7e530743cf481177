"""Drives the real program on the test display: starts it with a private home and configuration,
finds its windows with xdotool, clicks, types, takes screenshots and reads what it wrote.

When a test fails, the program's log and a screenshot of the display are kept under
<build>/e2e-failures/<test id>/ (the path is printed) before the program's home is removed."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from places import LOGO_SPOT, MAIN_SIZE
from settle import after_input

BUILD = Path(os.environ.get("LUMENO_BUILD", Path(__file__).resolve().parents[2] / "build"))
PROGRAM = BUILD / "lumeno-tools"
EVIDENCE = BUILD / "e2e-failures"
MAIN_TITLE = "Lumeno 工具箱"


def run(*command, check=True):
    return subprocess.run(command, check=check, capture_output=True, text=True)


def is_accent(colour):
    """Whether a '#rrggbb' pixel is the terracotta accent (red well above blue)."""
    red, _, blue = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return red > blue + 60


def near(colour, expected, tolerance=24):
    """Whether two '#rrggbb' colours differ by at most `tolerance` in every channel."""
    return all(abs(int(colour[i:i + 2], 16) - int(expected[i:i + 2], 16)) <= tolerance
               for i in (1, 3, 5))


def wait_for(predicate, timeout=20.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


# Programs started and not yet cleaned up: the ones a failing test's evidence is taken from.
_live = []


def _keep_evidence(test_id):
    folder = EVIDENCE / test_id
    for index, program in enumerate(list(_live)):
        program.keep_evidence(folder / f"program-{index}")
    if _live:
        print(f"\nevidence of the failure: {folder}", file=sys.stderr, flush=True)


def _on_failure(name):
    """Wraps TestResult.<name> so that evidence is taken the moment a failure is reported,
    while the program still runs (cleanups come after)."""
    original = getattr(unittest.TestResult, name)

    def reported(self, test, *details):
        if name != "addSubTest" or details[1] is not None:
            _keep_evidence((details[0] if name == "addSubTest" else test).id())
        return original(self, test, *details)

    setattr(unittest.TestResult, name, reported)


for _name in ("addFailure", "addError", "addSubTest"):
    _on_failure(_name)


class Program:
    """One run of the program with its own HOME, XDG_CONFIG_HOME and standard error file."""

    def __init__(self, home=None, env=None, executable=None):
        self.home = Path(home or tempfile.mkdtemp(prefix="lumeno-e2e-"))
        self.executable = Path(executable or PROGRAM)
        self.prefix = []  # a command the program runs under (e.g. setpriv)
        self.config_home = self.home / ".config"
        self.config_home.mkdir(parents=True, exist_ok=True)
        self.extra_env = env or {}
        self.process = None
        self.stderr_path = self.home / "stderr.log"
        self.evidence = None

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
        self.process = subprocess.Popen([*self.prefix, str(self.executable)], env=env, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr_file)
        if self not in _live:
            _live.append(self)
        return self

    def keep_evidence(self, folder):
        """Copies the log and a screenshot of the whole display to `folder`; the log is copied
        again, whole, when the program is cleaned up."""
        folder.mkdir(parents=True, exist_ok=True)
        self.evidence = folder
        try:
            subprocess.run(["import", "-window", "root", str(folder / "screen.png")],
                           capture_output=True, timeout=30, check=False)
        except subprocess.TimeoutExpired:
            pass
        if self.stderr_path.exists():
            shutil.copyfile(self.stderr_path, folder / "stderr.log")

    def stderr(self):
        return self.stderr_path.read_text(encoding="utf-8", errors="replace")

    def wait_exit(self, timeout=20.0):
        try:
            return self.process.wait(timeout=timeout)
        finally:
            self.stderr_file.close()

    def window_ids(self, name=MAIN_TITLE):
        """The visible X windows of this process whose name is exactly `name`."""
        return window_ids(name, self.process.pid)

    def window(self, name=MAIN_TITLE, content=None, timeout=20.0):
        """The window named `name`, waiting for it; `content` is its content size (the main
        window's default when it is the main window)."""
        def find():
            ids = self.window_ids(name)
            return ids[0] if ids else None
        if content is None and name == MAIN_TITLE:
            content = MAIN_SIZE
        window = Window(wait_for(find, timeout, what=f"window {name!r}"), content)
        if name == MAIN_TITLE:
            # Clicks are matched against the last frame's layout: wait for the first frame,
            # whose blue logo sits at the sidebar's top left.
            def drawn():
                red, green, blue = (int(window.pixel(*LOGO_SPOT)[i:i + 2], 16) for i in (1, 3, 5))
                return blue > red + 50
            wait_for(drawn, timeout, what="first frame of the main window")
        return window

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_log(self, text, timeout=20.0):
        """Waits for `text` in the standard error stream and returns the whole stream."""
        return wait_for(lambda: text in self.stderr() and self.stderr(), timeout,
                        what=f"log text {text!r}")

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
        if self in _live:
            _live.remove(self)
        if self.evidence and self.stderr_path.exists():
            shutil.copyfile(self.stderr_path, self.evidence / "stderr.log")
        shutil.rmtree(self.home, ignore_errors=True)


def window_ids(name, pid=None):
    """Visible X windows named exactly `name`, of process `pid` when given. Names are compared
    here: xdotool's own pattern match does not handle Chinese titles reliably."""
    command = ["xdotool", "search", "--onlyvisible"]
    command += ["--pid", str(pid)] if pid is not None else ["--name", "."]
    ids = run(*command, check=False).stdout.split()
    return [window_id for window_id in ids
            if run("xdotool", "getwindowname", window_id, check=False).stdout.rstrip("\n") == name]


class Window:
    """One X window. Coordinates given to click, pixel and screenshot are content coordinates.
    Without a compositor GTK draws a client-side decorated window with a frame of a few pixels
    inside its X window (the 900 × 600 main window is 910 × 610); given the content size the
    window was made with, the inset is worked out from the X window's size."""

    def __init__(self, window_id, content=None):
        self.id = window_id
        self.content = content

    def inset(self):
        """(left, top) of the content inside the X window."""
        if self.content is None:
            return 0, 0
        _, _, width, height = self.geometry()
        return max(0, (width - self.content[0]) // 2), max(0, (height - self.content[1]) // 2)

    def geometry(self):
        """Position and size of the whole X window."""
        out = run("xdotool", "getwindowgeometry", "--shell", self.id).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def content_geometry(self):
        """Position on the screen and size of the content."""
        x, y, width, height = self.geometry()
        left, top = self.inset()
        return x + left, y + top, width - 2 * left, height - 2 * top

    def name(self):
        return run("xdotool", "getwindowname", self.id, check=False).stdout.rstrip("\n")

    def pid(self):
        return int(run("xdotool", "getwindowpid", self.id).stdout)

    def exists(self):
        return run("xdotool", "getwindowname", self.id, check=False).returncode == 0

    def click(self, x, y, button=1, repeat=1):
        """Clicks at (x, y) of the window's content."""
        left, top = self.inset()
        run("xdotool", "mousemove", "--window", self.id, str(x + left), str(y + top))
        after_input(self.id)
        run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))
        after_input(self.id)

    def move(self, x, y):
        """Moves the pointer to (x, y) of the window's content without clicking."""
        left, top = self.inset()
        run("xdotool", "mousemove", "--window", self.id, str(x + left), str(y + top))
        after_input(self.id)

    def ctrl_wheel(self, x, y, up=True):
        """Turns the wheel one notch at (x, y) of the window's content with Ctrl held."""
        self.move(x, y)
        run("xdotool", "keydown", "ctrl", "click", "4" if up else "5", "keyup", "ctrl")
        after_input(self.id)

    def key(self, *keys):
        """Presses keys with this window in front (real key events: GTK ignores sent ones and
        the global F12 grab sees only real ones)."""
        self.activate()
        run("xdotool", "key", *keys)
        after_input(self.id)

    def type(self, text):
        run("xdotool", "type", "--delay", "120", text)
        after_input(self.id)

    def activate(self):
        run("xdotool", "windowactivate", "--sync", self.id, check=False)
        after_input(self.id)

    def screenshot(self, path):
        """Writes the window's content (without the invisible border) as a PNG."""
        left, top = self.inset()
        _, _, width, height = self.content_geometry()
        run("import", "-window", self.id, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
            str(path))
        return path

    def wait_accent(self, x, y, timeout=20.0):
        """Waits until (x, y) shows the terracotta accent (a primary button): the window has
        drawn a frame, so clicks find their targets."""
        wait_for(lambda: is_accent(self.pixel(x, y)), timeout, what=f"accent colour at {(x, y)}")

    def accent_spot(self, area):
        """A spot inside the first accent-coloured thing (a primary button) found in `area`
        (left, top, right, bottom), or None."""
        left, top, right, bottom = area
        inset_left, inset_top = self.inset()
        # One capture of the area as text, a line per pixel: "x,y: (r,g,b)  #rrggbb  …".
        out = run("import", "-window", self.id, "-crop",
                  f"{right - left}x{bottom - top}+{left + inset_left}+{top + inset_top}", "+repage",
                  "-depth", "8", "txt:-").stdout
        found = []
        for line in out.splitlines():
            if line.startswith("#"):
                continue
            place, _, rest = line.partition(":")
            colour = next((token for token in rest.split() if token.startswith("#")), None)
            x, _, y = place.partition(",")
            if colour and x.isdigit() and y.isdigit() and is_accent(colour[:7].lower()):
                found.append((int(y), int(x)))
        if not found:
            return None
        y, x = min(found)
        return (left + x + 4, top + y + 4)

    def pixel(self, x, y):
        """The colour at (x, y) of the window's content as '#rrggbb'."""
        left, top = self.inset()
        out = run("import", "-window", self.id, "-crop", f"1x1+{x + left}+{y + top}", "-depth", "8",
                  "txt:-").stdout
        for token in out.split():
            if token.startswith("#") and len(token) >= 7:
                return token[:7].lower()
        raise AssertionError(f"no pixel colour in {out!r}")
