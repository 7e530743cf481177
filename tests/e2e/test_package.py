"""The program as it is installed and packaged: the install rules into a temporary prefix, the
Debian package that scripts/package.sh built (the `package_build` test), the desktop's validators
and lintian on them, and the program from the unpacked package on the test display."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import BUILD, Program, run, wait_for
from loopback import LoopbackServer
from test_projects import FIRST_CARD, config_text, project

APP_ID = "com.lumeno.tools"
PACKAGES = Path(os.environ.get("LUMENO_PACKAGES", Path(__file__).resolve().parents[2] / "build-package" / "packages"))

# What an installed tree holds, relative to its prefix.
INSTALLED = [
    "bin/lumeno-tools",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"share/icons/hicolor/256x256/apps/{APP_ID}.png",
    "share/doc/lumeno-tools/copyright",
    "share/doc/lumeno-tools/LICENSE",
    "share/man/man1/lumeno-tools.1.gz",
]


def checked(*command):
    """Runs a validator; its whole output is the failure message."""
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed:\n{result.stdout}{result.stderr}")
    return result.stdout + result.stderr


def temporary_folder(test):
    folder = Path(tempfile.mkdtemp(prefix="lumeno-package-"))
    test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
    return folder


def validate_tree(test, prefix):
    for path in INSTALLED:
        test.assertTrue((prefix / path).is_file(), path)
    checked("desktop-file-validate", str(prefix / f"share/applications/{APP_ID}.desktop"))
    checked("appstreamcli", "validate", "--no-net", "--pedantic",
            str(prefix / f"share/metainfo/{APP_ID}.metainfo.xml"))
    png = run("file", "-b", str(prefix / f"share/icons/hicolor/256x256/apps/{APP_ID}.png")).stdout
    test.assertIn("256 x 256", png)


class InstallTest(unittest.TestCase):
    def test_install_into_a_prefix_gives_valid_desktop_files(self):
        prefix = temporary_folder(self)
        checked("cmake", "--install", str(BUILD), "--prefix", str(prefix))
        validate_tree(self, prefix)
        entry = (prefix / f"share/applications/{APP_ID}.desktop").read_text(encoding="utf-8")
        for line in ("Name=Lumeno 工具箱", f"Icon={APP_ID}", f"StartupWMClass={APP_ID}",
                     "Exec=lumeno-tools"):
            self.assertIn(line + "\n", entry)


class PackageTest(unittest.TestCase):
    def setUp(self):
        debs = sorted(PACKAGES.glob("lumeno-tools_*.deb"))
        self.assertEqual(len(debs), 1, f"one package in {PACKAGES} (built by scripts/package.sh)")
        self.deb = debs[0]

    def test_the_package_installs_to_usr_with_computed_depends_and_passes_lintian(self):
        depends = run("dpkg-deb", "-f", str(self.deb), "Depends").stdout
        for library in ("libgtk-4-1", "libadwaita-1-0", "libwebkitgtk-6.0-4", "libc6"):
            self.assertIn(library, depends)
        files = run("dpkg-deb", "-c", str(self.deb)).stdout.splitlines()
        paths = [line.split()[-1] for line in files]
        self.assertTrue(all(path.startswith("./usr/") for path in paths), paths)
        lintian = subprocess.run(["lintian", "--fail-on", "error", str(self.deb)],
                                 capture_output=True, text=True)
        self.assertEqual(lintian.returncode, 0, lintian.stdout + lintian.stderr)

    def test_the_unpacked_program_shows_its_main_window_and_pages_without_self_update(self):
        root = temporary_folder(self)
        checked("dpkg-deb", "-x", str(self.deb), str(root))
        validate_tree(self, root / "usr")
        server = LoopbackServer().__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        server.add_page("/erp.html", "业务系统", "report({event: 'loaded'});", "<h1>业务系统</h1>")

        # A company catalogue whose feed cannot be reached: its first fetch loads the network module.
        system = root / "xdg"
        (system / "LumenoTools").mkdir(parents=True)
        (system / "LumenoTools" / "catalogue.json").write_text(
            '{"url": "http://127.0.0.1:9/feed.json", "publicKey": "' + "A" * 43 + '="}')
        program = Program(executable=root / "usr/bin/lumeno-tools", env={"XDG_CONFIG_DIRS": str(system)})
        self.addCleanup(program.cleanup)
        program.write_config(config_text([project(3, "财务系统", server.url("/erp.html"))]))
        program.start()
        window = program.window()
        program.wait_log("自动更新已关闭")
        program.wait_log("网络组件已加载: " + str(root / "usr/lib"))
        # A page in a tab: the web module is found where the package put it.
        window.click(*FIRST_CARD)
        wait_for(lambda: server.events("loaded"), timeout=30, what="page loaded")
        self.assertIn("网页组件已加载: " + str(root / "usr/lib"), program.stderr())

if __name__ == "__main__":
    unittest.main()
