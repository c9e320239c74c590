"""The picker in a headless GNOME session (gnome.py), seen and driven as a
person does: through the compositor's own pictures, pointer and keys."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import DUE, Desktop  # noqa: E402
from picker import BUTTON, PADLOCK, SWATCH, TITLE, VALUE  # noqa: E402,F401
from stripes_window import FIELDS, STRIPES, STRIPES_H, STRIPES_X, STRIPES_Y  # noqa: E402

WIDTH, HEIGHT = 222, 124  # the picker without its magnifier
MARKER_INSIDE = (8 + 102 + 3, 126 + 39 + 3)  # the pointer's enlarged pixel in the magnifier


def hexed(rgb):
    return "#%02X%02X%02X" % tuple(rgb)


def stripe(i):
    """(x, y, colour) in the middle of stripe i of the fixture."""
    return STRIPES_X + i, STRIPES_Y + STRIPES_H - 20, hexed(STRIPES[i])  # below where the picker comes up


def field(i):
    (x, y, w, h), rgb = FIELDS[i]
    return x + w // 2, y + h // 2, hexed(rgb)


class CastPicker:
    def __init__(self, g, program, native=False, extra_env=None):
        self.g = g
        self.native = native
        before = None if not native else g.grab(0, 0, *g.monitor_boxes()[0][2:])
        self.proc = g.start_program(program, native=native, extra_env=extra_env)
        if native:
            # The same corner at two looks in a row: the window has drawn all of its face.
            last = [None]

            def settled():
                corner = self.find_native(before)
                same = corner is not None and corner == last[0]
                last[0] = corner
                return corner if same else None
            corner = Desktop.wait_for(settled, DUE, 0.2)
            assert corner, "the picker window did not appear"
            self.x, self.y = corner
        else:
            box = Desktop.wait_for(self.find_x, DUE)
            assert box, "the picker window did not appear on Xwayland"
            self.x, self.y = box

    def find_x(self):
        wid = (self.g.x(["xdotool", "search", "--onlyvisible", "--name", TITLE]) or "").split()
        if not wid:
            return None
        self.wid = wid[0]
        out = self.g.x(["xwininfo", "-id", self.wid]) or ""
        vals = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        try:
            return int(vals["Absolute upper-left X"]), int(vals["Absolute upper-left Y"])
        except (KeyError, ValueError):
            return None

    def find_native(self, before):
        """The top-left corner of what changed on the screen: the picker's window (it draws no
        shadow, and the fixture's ground is no colour of its face)."""
        now = self.g.grab(before.x, before.y, before.w, before.h)
        changed = [(i // 3) for i in range(0, len(now.data), 3) if now.data[i:i + 3] != before.data[i:i + 3]]
        if len(changed) < WIDTH * HEIGHT // 2:
            return None
        xs = [i % now.w for i in changed]
        ys = [i // now.w for i in changed]
        return min(xs), min(ys)

    def at(self, point):
        return self.x + point[0], self.y + point[1]

    def swatch(self):
        x, y = self.at(SWATCH)
        return self.g.grab(x, y, 1, 1)(x, y)

    def wait_swatch(self, colour, seconds=DUE):
        return Desktop.poll(self.swatch, lambda c: c == colour, seconds)

    def frozen(self):
        (sx, sy), (px, py) = self.at(SWATCH), self.at(PADLOCK)
        g = self.g.grab(min(sx, px), min(sy, py), abs(px - sx) + 1, abs(py - sy) + 1)
        return g(sx, sy) != g(px, py)

    def click(self, point):
        self.g.click(*self.at(point))

    def magnified(self):
        x, y = self.at(MARKER_INSIDE)
        return self.g.grab(x, y, 1, 1)(x, y)

    def menu_open(self):
        """A popup menu of the program shows (Xwayland: an X window of its own, taller than a hint)."""
        out = self.g.x(["xdotool", "search", "--onlyvisible", "--class", "mavisto"]) or ""
        for wid in out.split():
            if wid == self.wid:
                continue
            info = self.g.x(["xwininfo", "-id", wid]) or ""
            height = [line.split(":")[1] for line in info.splitlines() if line.strip().startswith("Height:")]
            if height and int(height[0]) > 40:
                return True
        return False
