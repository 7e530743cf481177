"""The program on GDK's Wayland backend under weston's headless compositor, with no X display:
it maps its main window and ends cleanly when the desktop asks it to quit."""

import re
import subprocess
import unittest

from harness import Program, wait_for


class WaylandTest(unittest.TestCase):
    def test_start_up_and_shutdown(self):
        # The client side of the protocol shows what the program asked of the compositor.
        program = Program(env={"WAYLAND_DEBUG": "client"})
        self.addCleanup(program.cleanup)
        program.start()
        log = program.wait_log('xdg_toplevel@', timeout=30)

        def mapped():
            text = program.stderr()
            # The toplevel named like the desktop entry, titled, and a frame committed to it.
            return ('set_app_id("com.lumeno.tools")' in text and 'set_title("Lumeno 工具箱")' in text
                    and re.search(r"wl_surface@\d+\.attach\(wl_buffer@\d+", text))
        wait_for(mapped, timeout=30, what="main window mapped")
        self.assertNotIn("cannot open display", log)

        quit = subprocess.run(["gdbus", "call", "--session", "--dest", "com.lumeno.tools",
                               "--object-path", "/com/lumeno/tools", "--method",
                               "org.gtk.Actions.Activate", "quit", "[]", "{}"],
                              capture_output=True, text=True)
        self.assertEqual(quit.returncode, 0, quit.stderr)
        self.assertEqual(program.wait_exit(), 0)
        # Quitting does what the close button does: the configuration is written.
        self.assertTrue(program.config_path.exists())


if __name__ == "__main__":
    unittest.main()
