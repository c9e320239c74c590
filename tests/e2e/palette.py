"""Shared steps of the palette window and dialog journeys: a root picture of
known colour cells, the places of the palette window's clips and buttons and
of the dialogs' buttons, the popups driven from the keyboard, and saves
through the save popup and both dialogs."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from picker import BUTTON, DUE, Desktop, Picker, menu_open, untitled  # noqa: E402,F401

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

    def took():
        # jwm may still paint the root as it settles: set until it shows.
        d.run(["display", "-window", "root", picture], check=False)  # ends with 1 even when done
        g = d.grab(0, CELLS_TOP, d.width, CELL)
        return all(g(x, y) == hexcolour(rgb) for (x, y), rgb in zip(centres, colours)) and g(5, CELLS_TOP) == BACKGROUND
    if not d.wait_for(took, DUE, 0.2):
        raise RuntimeError("root picture did not take")
    return centres


# Windows without a title of their own (menus, hints) carry the application's
# name, or nothing.
UNTITLED = ("", "mavisto")


def visible(d, title):
    return (d.query(["xdotool", "search", "--onlyvisible", "--name", title]) or "").split()


def hint_boxes(d):
    """Screen rectangles (x, y, w, h) of the program's shown hints (one-line windows)."""
    return [box for box in untitled(d) if box[3] <= 40]


class Window:
    """A window of the program found by its title, clicked in window coordinates."""

    def __init__(self, d, title, seconds=DUE):
        self.d = d
        self.title = title
        self.wid = d.window(title, seconds)
        assert self.wid, f"window {title!r} did not appear"
        box = d.geometry(self.wid)
        assert box, f"window {title!r} closed as it appeared"
        self.x, self.y, self.w, self.h = box

    def at(self, point):
        return self.x + point[0], self.y + point[1]

    def click(self, point):
        self.d.move_pointer(*self.at(point))
        self.d.click()

    def gone(self, seconds=DUE):
        return self.d.window_gone(self.title, seconds)


class Palette(Window):
    def __init__(self, d):
        super().__init__(d, RECENT_TITLE)

    def grab(self):
        return self.d.grab(self.x, self.y, self.w, self.h)

    def status(self):
        """The pixels of the status text ("36 colors"), to compare two moments."""
        return self.d.grab(self.x + STATUS[0], self.y + STATUS[1], STATUS[2], STATUS[3]).data

    def slot(self, g, i):
        return g(*self.at(clip_centre(i)))

    def slots(self, g=None):
        g = g or self.grab()
        return [self.slot(g, i) for i in range(36)]

    def wait_slot(self, i, colour, seconds=DUE):
        return self.d.wait_for(lambda: self.slot(self.grab(), i) == colour, seconds)

    def park(self):
        """Moves the pointer off the window and waits until no hint covers the window."""
        self.d.move_pointer(self.x + self.w + 150, self.y + 300)

        def over_window(box):
            bx, by, bw, bh = box
            return bx < self.x + self.w and self.x < bx + bw and by < self.y + self.h and self.y < by + bh
        self.d.wait_for(lambda: not any(over_window(b) for b in hint_boxes(self.d)), DUE)

    def open_clip_menu(self, i):
        self.click(clip_centre(i))
        assert self.d.wait_for(lambda: menu_open(self.d), DUE), f"no popup for clip {i}"

    def open_save_menu(self):
        self.click(SAVE)
        assert self.d.wait_for(lambda: menu_open(self.d), DUE), "no save popup"

    def choose(self, keys):
        """Presses the keys in the open popup and waits for it to close."""
        for k in keys:
            self.d.key(k)
        assert self.d.wait_for(lambda: not menu_open(self.d), DUE), "the popup stayed open"


def palette_with_picks(d, program, picks):
    """Starts the program, opens the palette window and picks each colour of
    picks from a cell of the root picture; the last pick stays frozen."""
    cells = show_cells(d, picks)
    p = Picker(d, program)
    p.activate()
    p.click(BUTTON["recent"])
    pal = Palette(d)
    for k, rgb in enumerate(picks):
        if k:
            d.key("space")
        d.move_pointer(*cells[k])
        d.key("space")
        assert pal.wait_slot(k, hexcolour(rgb)), f"pick {k + 1} not in the palette"
    return p, pal


class Saves:
    """Saves through the save popup, the description dialog and the real save
    dialog into a new folder of the desktop's (its name has a space), each file
    compared byte for byte with what the builders make of the picks (the
    export_reference tool). kinds maps an item's access key in the popup to
    (its ExportKind number, the save dialog's title after "Save Recent Picks
    as")."""

    GENERATOR = "Mavisto 1.5"

    def __init__(self, d, pal, reference, picks, kinds, folder="saved schemes"):
        self.d, self.pal, self.reference, self.picks, self.kinds = d, pal, reference, picks, kinds
        self.folder = os.path.join(d.tmp, folder)
        os.makedirs(self.folder)
        self.shots = set()

    def shot_once(self, label):
        if label not in self.shots:
            self.shots.add(label)
            self.d.screenshot(label)

    def describe(self, key):
        """Save popup, then the item of that access key: the description dialog."""
        self.pal.click(SAVE)
        assert self.d.wait_for(lambda: menu_open(self.d), DUE), "no save popup"
        self.shot_once("save-popup")
        self.d.key(key)
        dlg = Window(self.d, DESC_TITLE)
        assert (dlg.x, dlg.y) == (self.pal.x + 15, self.pal.y + 15), f"description dialog at {(dlg.x, dlg.y)}"
        self.d.activate(dlg.wid)
        return dlg

    def type_lines(self, lines):
        # The keys reach the dialog before any later key or click of the journey:
        # nothing to wait for.
        for i, line in enumerate(lines):
            if i:
                self.d.key("Return")
            self.d.run(["xdotool", "type", "--delay", "15", line])

    def save_dialog(self, key):
        box = Window(self.d, SAVE_DIALOG_TITLE + " " + self.kinds[key][1])
        self.d.activate(box.wid)
        return box

    def save(self, dlg, key, name, description):
        """Confirms the description and saves under name in the folder; gives
        the path and the bytes. description is the memo's text as the writers
        get it (CR LF line breaks; Latin-1 when it is not plain ASCII)."""
        if isinstance(description, str):
            description = description.encode("latin-1")
        dlg.click(DESC_OK)
        assert dlg.gone(), "the description dialog stayed"
        self.save_dialog(key)
        path = os.path.join(self.folder, name)
        want = subprocess.run([self.reference, self.kinds[key][0], self.GENERATOR, path, description] +
                              [hexcolour(c) for c in self.picks], capture_output=True, check=True).stdout
        self.d.run(["xdotool", "type", "--delay", "5", path])
        self.shot_once("save-dialog")
        self.d.key("Return")
        got = self.d.wait_file(path, lambda b: b == want, DUE)
        assert got is not None, f"{name} was not written"
        assert self.d.window_gone(SAVE_DIALOG_TITLE, DUE), "the save dialog stayed"
        if got != want:
            at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            raise AssertionError(f"{name} differs from the builder at byte {at} (sizes {len(got)}, {len(want)}):"
                                 f"\n got {got[max(0, at - 40):at + 40]!r}\nwant {want[max(0, at - 40):at + 40]!r}")
        return path, got
