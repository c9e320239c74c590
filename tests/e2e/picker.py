"""Shared steps of the picker journeys: start the program on a fresh desktop,
find its window, the places of its controls on the screen, and the states
the journeys wait for (frozen, a popup menu, the tray icon, a balloon)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import DUE, Desktop  # noqa: E402,F401

# The picker stands for the program on the desktop: its window carries the
# application title (xdotool takes a regular expression).
TITLE = "^Mavisto 1\\.5$"
CLASS = "mavisto"
A, B = "#AA3311", "#3366AA"

# Centres of controls in window coordinates.
VALUE = {"rgb": (68, 42), "hex": (68, 59), "cmyk": (68, 76), "hsb": (68, 93), "pixel": (68, 109)}
SWATCH = (145 + 3 + 20, 31 + 3 + 20)  # inside the swatch, clear of the padlock
PADLOCK = (145 + 3 + 34 + 2, 31 + 3 + 31 + 7)
BUTTON = {"ontop": (138, 14), "tray": (160, 14), "min": (181, 14), "close": (202, 14),
          "magnifier": (153, 108), "recent": (173, 108), "info": (194, 108)}
ZOOM = {10: (18, 242), 15: (48, 242), 20: (79, 242), 25: (110, 242), 30: (140, 242), 35: (171, 242), 40: (201, 242)}
# The pointer's enlarged pixel, just inside the marker (pnmag sits at 8, 126).
MARKER_INSIDE = (8 + 102 + 3, 126 + 39 + 3)
MARKER_EDGE = (8 + 102, 126 + 39)

CLIPBOARD_SENTINEL = "(nothing copied yet)"


def column_of(colour, x0=608):
    """An x on the root's tile pattern (8-pixel columns) holding that colour, mid-column."""
    return x0 + 3 if colour == A else x0 + 8 + 3


def _titled(d, transient):
    out = d.query(["xdotool", "search", "--onlyvisible", "--name", TITLE]) or ""
    for wid in out.split():
        owner = d.query(["xprop", "-id", wid, "WM_TRANSIENT_FOR"]) or ""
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


def untitled(d):
    """Boxes of the shown windows of the program without a title of their own:
    hints, popup menus, balloons and the tray icon."""
    return [box for _, name, box in d.shown(cls=CLASS) if name.lower() in ("", CLASS)]


def menu_open(d):
    """True while a popup menu of the program is shown (hints are one line high).
    Once it shows, keys go to it: the program takes its popup state before it
    maps the menu, and hands the menu every key that reaches any of its windows,
    with or without the keyboard grab."""
    return any(h > 40 for _, _, _, h in untitled(d))


def tray_icon(d):
    """The program's tray icon: its small window docked in the window manager's tray."""
    for _, _, (x, y, w, h) in d.shown(cls=CLASS):
        if w <= 32 and h <= 32:
            return (x, y, w, h), (x + w // 2, y + h // 2)
    return None


def balloons(d):
    """Ids of the shown tray balloons: wide windows of the program while its own are hidden."""
    return {wid for wid, _, (_, _, w, _) in d.shown(cls=CLASS) if w > 100}


class Picker:
    def __init__(self, desktop, program, *args):
        self.d = desktop
        self.proc = desktop.start(program, *args)
        self.wid = desktop.wait_for(lambda: picker_window(desktop), 10)
        assert self.wid, "the picker window did not appear"
        self.refresh_geometry()

    def at(self, point):
        return self.x + point[0], self.y + point[1]

    def refresh_geometry(self):
        box = self.d.geometry(self.wid)
        assert box, "the picker window is not shown"
        self.x, self.y, self.w, self.h = box

    def activate(self):
        self.d.activate(self.wid)

    def put_on_top(self):
        """Always on top by its own button, once the window manager has it so."""
        self.activate()
        self.click(BUTTON["ontop"])
        assert self.d.wait_for(lambda: "ABOVE" in self.d.wm_state(self.wid), DUE), "always on top did not take"

    def click(self, point, button=1):
        self.d.move_pointer(*self.at(point))
        self.d.click(button)

    def swatch(self):
        return self.d.colour_at(*self.at(SWATCH))

    def wait_swatch(self, colour, seconds=DUE):
        return self.d.wait_for(lambda: self.swatch() == colour, seconds)

    def frozen(self):
        """True while the padlock shows over the swatch (a live swatch is one colour)."""
        (sx, sy), (px, py) = self.at(SWATCH), self.at(PADLOCK)
        g = self.d.grab(min(sx, px), min(sy, py), abs(px - sx) + 1, abs(py - sy) + 1)
        return g(sx, sy) != g(px, py)

    def wait_frozen(self, frozen=True, seconds=DUE):
        """Waits for a pick (frozen) or a release to show."""
        return self.d.wait_for(lambda: self.frozen() == frozen, seconds)

    def set_clipboard(self, text):
        self.d.set_clipboard(text)

    def clipboard(self):
        return self.d.clipboard()

    def open_menu(self, point):
        """Clicks a control and waits for its popup menu."""
        self.click(point)
        assert self.d.wait_for(lambda: menu_open(self.d), DUE), f"no popup menu at {point}"

    def close_menu(self, keys):
        """Presses the keys in the open popup menu and waits for it to close."""
        for k in keys:
            self.d.key(k)
        assert self.d.wait_for(lambda: not menu_open(self.d), DUE), "the popup menu stayed open"

    def choose(self, label, entry_index):
        """Opens a value label's copy menu, chooses its entry (0 = first after the
        header) and returns what it left on the clipboard."""
        self.set_clipboard(CLIPBOARD_SENTINEL)  # a copy of the same text as before shows too
        self.open_menu(VALUE[label])
        self.close_menu(["Down"] * (entry_index + 2) + ["Return"])  # the header first, separators are skipped
        return self.d.poll(self.clipboard, lambda text: text != CLIPBOARD_SENTINEL, DUE)
