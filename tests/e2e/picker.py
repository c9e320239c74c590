"""Shared steps of the picker journeys: start the program on a fresh desktop,
find its window, and the places of its controls on the screen."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Desktop  # noqa: E402,F401

# The picker stands for the program on the desktop: its window carries the
# application title (xdotool takes a regular expression).
TITLE = "^Mavisto 1\\.5$"
A, B = "#AA3311", "#3366AA"

# Centres of controls in window coordinates.
VALUE = {"rgb": (68, 42), "hex": (68, 59), "cmyk": (68, 76), "hsb": (68, 93), "pixel": (68, 109)}
SWATCH = (145 + 3 + 20, 31 + 3 + 20)
BUTTON = {"ontop": (138, 14), "tray": (160, 14), "min": (181, 14), "close": (202, 14),
          "magnifier": (153, 108), "recent": (173, 108), "info": (194, 108)}
ZOOM = {10: (18, 242), 15: (48, 242), 20: (79, 242), 25: (110, 242), 30: (140, 242), 35: (171, 242), 40: (201, 242)}
# The pointer's enlarged pixel, just inside the marker (pnmag sits at 8, 126).
MARKER_INSIDE = (8 + 102 + 3, 126 + 39 + 3)
MARKER_EDGE = (8 + 102, 126 + 39)


def column_of(colour, x0=608):
    """An x on the root's tile pattern (8-pixel columns) holding that colour, mid-column."""
    return x0 + 3 if colour == A else x0 + 8 + 3


def _titled(d, transient):
    out = d.run(["xdotool", "search", "--onlyvisible", "--name", TITLE], check=False) or ""
    for wid in out.split():
        owner = d.run(["xprop", "-id", wid, "WM_TRANSIENT_FOR"], check=False) or ""
        if ("window id" in owner) == transient:
            return wid
    return None


def picker_window(d):
    """The shown picker window: titled like the program's message boxes, but
    transient for nothing."""
    return _titled(d, transient=False)


def message_box(d):
    """A shown message box titled with the application title (an error box):
    transient for a window of the program, unlike the picker."""
    return _titled(d, transient=True)


class Picker:
    def __init__(self, desktop, program, *args):
        self.d = desktop
        self.proc = desktop.start(program, *args)
        self.wid = desktop.wait_for(lambda: picker_window(desktop), 10)
        assert self.wid, "the picker window did not appear"
        self.x, self.y, self.w, self.h = desktop.geometry(self.wid)

    def at(self, point):
        return self.x + point[0], self.y + point[1]

    def refresh_geometry(self):
        self.x, self.y, self.w, self.h = self.d.geometry(self.wid)

    def activate(self):
        self.d.activate(self.wid)

    def click(self, point, button=1):
        self.d.move_pointer(*self.at(point))
        time.sleep(0.15)
        self.d.click(button)
        time.sleep(0.2)

    def swatch(self):
        shot = self.d.screenshot("swatch")
        return self.d.pixel(shot, *self.at(SWATCH))

    def wait_swatch(self, colour, seconds=3):
        return self.d.wait_for(lambda: self.swatch() == colour, seconds, 0.2)

    def set_clipboard(self, text):
        # xclip stays behind to serve the selection: give it no pipes to hold.
        p = subprocess.Popen(["xclip", "-selection", "clipboard"], env=self.d.env, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.communicate(text.encode(), timeout=10)
        time.sleep(0.2)

    def clipboard(self):
        return self.d.run(["xclip", "-selection", "clipboard", "-o"], check=False)

    def choose(self, label, entry_index):
        """Opens a value label's copy menu and chooses its entry (0 = first after the header)."""
        self.click(VALUE[label])
        self.d.wait_for(lambda: self.d.run(["xdotool", "search", "--onlyvisible", "--class", "mavisto"], check=False), 2)
        time.sleep(0.3)
        for _ in range(entry_index + 2):  # the header first, separators are skipped
            self.d.key("Down")
        self.d.key("Return")
        time.sleep(0.3)
        return self.clipboard()
