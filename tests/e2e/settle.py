"""Waiting for the program to take in what a test just did, instead of sleeping a fixed time.

After an input a test waits for two effects:
1. the program has read every event sent before: a `_NET_WM_PING` sent to its window is
   answered by GDK from the same queue as the input, so the answer comes after them;
2. the window has drawn what the input caused: its content stays the same over a few grabs.
A slow machine then only makes the waits longer, never a click land before the frame it needs."""

import select
import time
import zlib

from Xlib import X, display as xdisplay, error as xerror, protocol

_PING_DEADLINE = 10.0
_STILL_GRABS = 3  # equal grabs in a row: the window has drawn and stopped changing
_GRAB_INTERVAL = 0.04
_SETTLE_DEADLINE = 1.5  # an animation (a spinner, a blinking caret) never settles


class _Connection:
    def __init__(self):
        self.display = xdisplay.Display()
        self.root = self.display.screen().root
        # The program's answer goes to the root window with SubstructureNotify in its mask.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.ping_atom = self.display.intern_atom("_NET_WM_PING")
        self.stamp = 0
        self.display.set_error_handler(lambda *_: None)

    def window(self, window_id):
        return self.display.create_resource_object("window", int(window_id))

    def exists(self, window):
        try:
            window.get_geometry()
            return True
        except xerror.XError:
            return False

    def ping(self, window_id):
        """True once the program answered; False when the window went away first or the
        program did not answer within the deadline (a busy or stuck program)."""
        window = self.window(window_id)
        if not self.exists(window):
            return False
        self.stamp += 1
        stamp = self.stamp
        event = protocol.event.ClientMessage(
            window=window, client_type=self.protocols,
            data=(32, [self.ping_atom, stamp, window.id, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()
        deadline = time.monotonic() + _PING_DEADLINE
        while time.monotonic() < deadline:
            while self.display.pending_events():
                answer = self.display.next_event()
                if (answer.type == X.ClientMessage and answer.client_type == self.protocols
                        and answer.data[1][0] == self.ping_atom and answer.data[1][1] == stamp):
                    return True
            select.select([self.display], [], [], 0.1)
            if not self.exists(window):
                return False
        return False

    def grab(self, window):
        geometry = window.get_geometry()
        image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        return zlib.crc32(image.data)

    def settle(self, window_id):
        window = self.window(window_id)
        deadline = time.monotonic() + _SETTLE_DEADLINE
        last, still = None, 0
        while time.monotonic() < deadline:
            try:
                now = self.grab(window)
            except xerror.XError:
                return  # the window closed
            still = still + 1 if now == last else 1
            if still >= _STILL_GRABS:
                return
            last = now
            time.sleep(_GRAB_INTERVAL)


_connection = None


def after_input(window_id):
    """Returns when the program behind `window_id` has handled the input sent so far and its
    window has drawn the result."""
    global _connection
    if _connection is None:
        _connection = _Connection()
    if _connection.ping(window_id):
        _connection.settle(window_id)
