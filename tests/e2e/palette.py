"""Shared steps of the palette window and dialog journeys: a root picture of
known colour cells, the places of the palette window's clips and buttons and
of the dialogs' buttons, fast pixel reads of a screen area, and the popups
driven from the keyboard."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from picker import BUTTON, Desktop, Picker  # noqa: E402,F401

RECENT_TITLE = "Recent Picks"
DESC_TITLE = "Add Description"
INFO_TITLE = "Info"
SAVE_DIALOG_TITLE = "Save Recent Picks as"
CONFIRM_TITLE = "Confirmation"

# The palette window, in window coordinates.
FRAME = (12, 34)  # phhdrclips
CLIP = 28
CLIP_X = (5, 37, 69, 101, 133, 164)
CLIP_Y = (4, 36, 67, 98, 130, 162)
CLEAR = (100 + 10, 232 + 10)
SAVE = (191 + 10, 232 + 10)
HIDE = (192 + 10, 8 + 6)
STATUS = (14, 233, 80, 18)  # x, y, width, height of the area of lbpicked
# The description dialog.
DESC_OK = (143 + 20, 229 + 10)
DESC_CANCEL = (36 + 20, 229 + 10)
DESC_CLOSE = (192 + 10, 8 + 6)
DESC_MEMO = (10 + 100, 51 + 80)

BACKGROUND = "#3366AA"
CELL = 24
CELLS_TOP = 640  # well below the windows, clear of the taskbar


def clip_origin(i):
    """Top-left pixel of clip i in window coordinates."""
    return FRAME[0] + CLIP_X[i % 6], FRAME[1] + CLIP_Y[i // 6]


def clip_centre(i):
    x, y = clip_origin(i)
    return x + CLIP // 2, y + CLIP // 2


def hexcolour(rgb):
    return "#%02X%02X%02X" % rgb


class Grab:
    """One reading of a screen area; pixels are looked up by screen coordinates."""

    def __init__(self, d, x, y, w, h):
        res = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "ppm:-"],
                             env=d.env, capture_output=True, timeout=30, check=True)
        data = res.stdout
        fields, pos = [], 0
        while len(fields) < 4:  # P6, width, height, maximum
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        self.x, self.y = x, y
        self.w, self.h = int(fields[1]), int(fields[2])
        self.data = data[pos + 1:]

    def __call__(self, x, y):
        i = ((y - self.y) * self.w + (x - self.x)) * 3
        return "#%02X%02X%02X" % tuple(self.data[i:i + 3])


def show_cells(d, colours):
    """Paints the root: one CELL-sized square of each colour in a row at CELLS_TOP,
    on a BACKGROUND ground. Returns the screen centre of each cell."""
    picture = os.path.join(d.tmp, "cells.png")
    cmd = ["convert", "-size", f"{d.width}x{d.height}", f"xc:{BACKGROUND}"]
    centres = []
    for k, rgb in enumerate(colours):
        x0 = 20 + k * CELL
        cmd += ["-fill", hexcolour(rgb), "-draw", f"rectangle {x0},{CELLS_TOP} {x0 + CELL - 1},{CELLS_TOP + CELL - 1}"]
        centres.append((x0 + CELL // 2, CELLS_TOP + CELL // 2))
    d.run(cmd + [picture])
    # jwm may still paint the root as it settles: set until it shows.
    for _ in range(20):
        d.run(["display", "-window", "root", picture], check=False)  # ends with 1 even when done
        g = Grab(d, 0, CELLS_TOP, d.width, CELL)
        if all(g(x, y) == hexcolour(rgb) for (x, y), rgb in zip(centres, colours)) and g(5, CELLS_TOP) == BACKGROUND:
            return centres
        time.sleep(0.2)
    raise RuntimeError("root picture did not take")


# Windows without a title of their own (menus, hints) carry the application's
# name, or nothing.
UNTITLED = ("", "mavisto")


def visible(d, title):
    out = d.run(["xdotool", "search", "--onlyvisible", "--name", title], check=False) or ""
    return out.split()


def hint_boxes(d):
    """Screen rectangles (x, y, w, h) of the program's shown hints (one-line windows)."""
    out = d.run(["xdotool", "search", "--onlyvisible", "--class", "mavisto"], check=False) or ""
    boxes = []
    for wid in out.split():
        name = (d.run(["xdotool", "getwindowname", wid], check=False) or "").strip()
        if name.lower() in UNTITLED:
            box = d.geometry(wid)
            if box[3] <= 40:
                boxes.append(box)
    return boxes


def menu_open(d):
    """True while a popup menu of the program is shown (a window of the program's
    class that is none of its titled windows)."""
    out = d.run(["xdotool", "search", "--onlyvisible", "--class", "mavisto"], check=False) or ""
    for wid in out.split():
        name = (d.run(["xdotool", "getwindowname", wid], check=False) or "").strip()
        if name.lower() in UNTITLED:
            _, _, w, h = d.geometry(wid)
            if h > 40:  # tooltips are one line high
                return True
    return False


class Window:
    """A window of the program found by its title, clicked in window coordinates."""

    def __init__(self, d, title, seconds=10):
        self.d = d
        self.title = title
        self.wid = d.window(title, seconds)
        assert self.wid, f"window {title!r} did not appear"
        self.x, self.y, self.w, self.h = d.geometry(self.wid)

    def at(self, point):
        return self.x + point[0], self.y + point[1]

    def click(self, point):
        self.d.move_pointer(*self.at(point))
        time.sleep(0.15)
        self.d.click()

    def gone(self, seconds=5):
        return self.d.wait_for(lambda: not visible(self.d, self.title), seconds)


class Palette(Window):
    def __init__(self, d):
        super().__init__(d, RECENT_TITLE)

    def grab(self):
        return Grab(self.d, self.x, self.y, self.w, self.h)

    def status(self):
        """The pixels of the status text ("36 colors"), to compare two moments."""
        return Grab(self.d, self.x + STATUS[0], self.y + STATUS[1], STATUS[2], STATUS[3]).data

    def slot(self, g, i):
        return g(*self.at(clip_centre(i)))

    def slots(self, g=None):
        g = g or self.grab()
        return [self.slot(g, i) for i in range(36)]

    def wait_slot(self, i, colour, seconds=3):
        return self.d.wait_for(lambda: self.slot(self.grab(), i) == colour, seconds, 0.05)

    def park(self):
        """Moves the pointer off the window, so that no hint covers the clips."""
        self.d.move_pointer(self.x + self.w + 150, self.y + 300)
        time.sleep(0.1)

    def open_clip_menu(self, i):
        self.click(clip_centre(i))
        assert self.d.wait_for(lambda: menu_open(self.d), 3), f"no popup for clip {i}"
        time.sleep(0.2)

    def choose(self, keys):
        """Presses the keys in the open popup and waits for it to close."""
        for k in keys:
            self.d.key(k)
        assert self.d.wait_for(lambda: not menu_open(self.d), 3), "the popup stayed open"
