#!/usr/bin/env python3
"""Takes the README's screenshots of the real program under Xvfb with jwm.

    python3 tools/screenshots.py PROGRAM [OUT_DIR]     (bash tools/mavisto.sh screenshots)

PROGRAM is a built mavisto; the pictures go to OUT_DIR (docs/ by default):
    picker-frozen.png   the compact picker with a frozen pick and its HSB copy menu open
    picker-full.png     the picker with the magnifier, and the recent picks palette beside it
    picker-2x.png       the first one on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2)
Each is cropped to the program's windows with a margin of the colourful
desktop that the script paints on the root window. Remake them after any
change of look and commit them with it.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "artwork"))
sys.dont_write_bytecode = True

import pngio  # noqa: E402
from desktop import DUE  # noqa: E402
from palette import Palette, menu_open  # noqa: E402
from picker import BUTTON, CLASS, SWATCH, VALUE, ZOOM, Desktop, Picker  # noqa: E402

WIDTH, HEIGHT = 1024, 768
MARGIN = 14  # of desktop around the windows

# The desktop: a soft blend of these colours, with crisp discs on it to pick from.
BLEND = [((0, 0), (0x2F, 0x7F, 0xE0)), ((WIDTH, 0), (0x7E, 0x57, 0xC2)),
         ((0, HEIGHT), (0x2F, 0xA4, 0x6A)), ((WIDTH, HEIGHT), (0xF2, 0xA9, 0x3B)),
         ((WIDTH * 0.55, HEIGHT * 0.45), (0xE5, 0x48, 0x4D))]
DISCS = [  # centre x, y, radius, colour
    (640, 520, 46, (0xF7, 0xC9, 0x48)), (760, 470, 38, (0xEF, 0x53, 0x50)), (860, 560, 42, (0x2D, 0xB3, 0xA8)),
    (700, 640, 34, (0x3D, 0x8B, 0xEA)), (820, 660, 30, (0xD6, 0x4C, 0x9B)), (920, 420, 28, (0x6C, 0xC5, 0x6F)),
    (560, 640, 26, (0xF5, 0x92, 0x3E)), (960, 660, 24, (0x7E, 0x57, 0xC2)), (520, 520, 22, (0xFF, 0xFF, 0xFF)),
]


def desktop_picture(path):
    """Writes the root picture: inverse-distance blend of BLEND, then the discs."""
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            wsum, acc = 0.0, [0.0, 0.0, 0.0]
            for (px, py), c in BLEND:
                w = 1.0 / ((x - px) ** 2 + (y - py) ** 2 + 4000.0)
                wsum += w
                for i in range(3):
                    acc[i] += w * c[i]
            colour = tuple(int(v / wsum + 0.5) for v in acc)
            for cx, cy, r, c in DISCS:
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    colour = c
            row.append(colour)
        rows.append(row)
    with open(path, "wb") as f:
        f.write(pngio.encode(WIDTH, HEIGHT, rows, False))


def show_root(d, picture, scale=1):
    cx, cy, _, colour = DISCS[0]
    cx, cy = cx * scale, cy * scale
    want = "#%02X%02X%02X" % colour

    def took():
        # jwm may still paint the root as it settles: set until a disc shows.
        d.run(["display", "-window", "root", picture], check=False)  # ends with 1 even when done
        return d.colour_at(cx, cy) == want
    if not d.wait_for(took, DUE, 0.2):
        raise RuntimeError("root picture did not take")


def program_windows(d):
    """Boxes (x, y, w, h) of every shown window of the program."""
    return [box for _, _, box in d.shown(cls=CLASS) if box[2] > 1 and box[3] > 1]


def shoot(d, boxes, out, margin=MARGIN):
    x0 = max(0, min(b[0] for b in boxes) - margin)
    y0 = max(0, min(b[1] for b in boxes) - margin)
    x1 = min(d.width, max(b[0] + b[2] for b in boxes) + margin)
    y1 = min(d.height, max(b[1] + b[3] for b in boxes) + margin)
    box = (x0, y0, x1 - x0, y1 - y0)
    assert d.settled(box), "the windows kept changing"
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (box[2], box[3], x0, y0), "+repage",
                    "-strip", out], env=d.env, check=True, timeout=30)
    print("wrote %s (%d x %d)" % (out, box[2], box[3]))


def no_hints(d):
    """True when no tooltip window of the program shows (a hint is one line high)."""
    return all(b[3] > 40 for b in program_windows(d))


def pick_at(d, p, x, y):
    """Moves to (x, y), waits for the swatch to show it, and freezes the pick."""
    d.move_pointer(x, y)
    want = d.colour_at(x, y)
    assert p.wait_swatch(want), "the swatch does not show %s" % want
    d.key("space")


def main():
    program = os.path.abspath(sys.argv[1])
    out_dir = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "docs"))
    os.makedirs(out_dir, exist_ok=True)

    logs = tempfile.mkdtemp(prefix="mavisto-shots-")
    try:
        take(program, out_dir, logs)
        take_at_2(program, out_dir, logs)
    finally:
        shutil.rmtree(logs, ignore_errors=True)
    return 0


def take(program, out_dir, logs):
    with Desktop("screenshots", WIDTH, HEIGHT, outdir=logs) as d:
        picture = os.path.join(d.tmp, "desktop.png")
        desktop_picture(picture)
        show_root(d, picture)

        # 1. Compact, frozen on the yellow disc, the HSB value's copy menu open.
        p = Picker(d, program)
        p.activate()
        pick_at(d, p, 640, 520)
        p.click(VALUE["hsb"])
        assert d.wait_for(lambda: menu_open(d), DUE), "no copy menu"
        shoot(d, program_windows(d), os.path.join(out_dir, "picker-frozen.png"))
        p.proc.terminate()
        p.proc.wait(10)

        # 2. A few picks in the palette, the magnifier over a disc's edge, the palette beside.
        p = Picker(d, program)
        p.activate()
        for cx, cy, _, _ in DISCS[1:]:
            pick_at(d, p, cx, cy)
            d.key("space")
        p.click(BUTTON["magnifier"])
        d.wait_for(lambda: (d.geometry(p.wid) or (0, 0, 0, 0))[3] == 255, DUE)  # the zoom row is below
        p.refresh_geometry()
        p.click(ZOOM[15])
        p.click(BUTTON["recent"])
        Palette(d)
        p.activate()
        cx, cy, r, _ = DISCS[0]
        d.move_pointer(cx + int(r * 0.7071) - 2, cy - int(r * 0.7071) + 2)
        assert d.wait_for(lambda: no_hints(d), DUE), "a hint stays up"
        shoot(d, [b for b in program_windows(d) if b[3] > 40], os.path.join(out_dir, "picker-full.png"))


def take_at_2(program, out_dir, logs):
    """The frozen pick with its copy menu on a screen of ratio 2: the same
    desktop at twice its pixels, every window at its device pixels."""
    with Desktop("screenshots2x", 2 * WIDTH, 2 * HEIGHT, outdir=logs) as d:
        d.env["QT_SCALE_FACTOR"] = "2"
        picture = os.path.join(d.tmp, "desktop.png")
        desktop_picture(picture)
        doubled = os.path.join(d.tmp, "desktop2x.png")
        subprocess.run(["convert", picture, "-resize", "200%", doubled], check=True, timeout=60)
        show_root(d, doubled, 2)
        p = Picker(d, program)
        p.activate()
        x, y = 2 * 640, 2 * 520
        d.move_pointer(x, y)
        want = d.colour_at(x, y)
        swatch = (p.x + 2 * SWATCH[0], p.y + 2 * SWATCH[1])
        assert d.wait_for(lambda: d.colour_at(*swatch) == want, DUE), "the swatch does not show %s" % want
        d.key("space")
        d.move_pointer(p.x + 2 * VALUE["hsb"][0], p.y + 2 * VALUE["hsb"][1])
        d.click()
        assert d.wait_for(lambda: menu_open(d), DUE), "no copy menu"
        shoot(d, program_windows(d), os.path.join(out_dir, "picker-2x.png"), 2 * MARGIN)


if __name__ == "__main__":
    sys.exit(main())
