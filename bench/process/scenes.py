"""What the pointer moves over and how it moves, for the process benchmarks.

Backdrops (the root window's picture, the whole screen):
- checkerboard: columns of #AA3311 and #3366AA, 3 pixels wide: the colour
  under the pointer changes at almost every move, between two values only;
- gradient: a smooth hue gradient along the diagonal over the whole screen
  (full saturation and value), so neighbouring pixels differ by a step or
  two and nearly every move gives new values;
- noise: cells of 2 x 2 pixels in random colours (a fixed seed), like a
  photograph's detail: every move lands on an unrelated colour.

Motions, about 100 pointer moves a second, in physical pixels beside the
windows (the caller places the windows left of `motion_left(scale)`):
- sweep: three pixels a move along a row, back and forth over 600 pixels,
  a new row at each turn within a band of 200 rows;
- lissajous: a 3 : 2 Lissajous figure over a strip of 240 x 960 pixels.

Both are one xdotool call (a list of mousemove and sleep commands).
"""
import math
import os
import random

NOISE_SEED = 24
SWEEP_WIDTH, SWEEP_ROWS, SWEEP_STEP = 600, 200, 3
STRIP_WIDTH, STRIP_HEIGHT = 240, 960
CHECKER = ("#AA3311", "#3366AA", 3)

BACKDROPS = ("checkerboard", "gradient", "noise")
PATTERNS = ("sweep", "lissajous")


def screen_size(scale):
    """The virtual screen at a scale: full HD at 1, its 4K double at 2."""
    return 1920 * scale, 1080 * scale


def motion_left(scale):
    """Left edge of every motion; windows stay left of it."""
    return 900 * scale


def sweep_origin(scale):
    return motion_left(scale), 600 * scale


def strip_origin(scale):
    return 1560 * scale, 60 * scale


def still_point(scale):
    """Where the pointer rests: on the backdrop, beside the windows."""
    x, y = sweep_origin(scale)
    return x + 301, y + 101


def sweep_points(seconds, scale=1, step_ms=10, origin=None):
    x0, y0 = origin or sweep_origin(scale)
    n = int(seconds * 1000 / step_ms)
    x, y, dx = x0, y0, SWEEP_STEP
    points = []
    for i in range(n):
        x += dx
        if x > x0 + SWEEP_WIDTH or x < x0:
            dx = -dx
            y = y0 + (i // 50) % SWEEP_ROWS
        points.append((x, y))
    return points


def lissajous_points(seconds, scale=1, step_ms=10):
    """x at 0.5 Hz, y at 1/3 Hz, a quarter turn apart: over the 240 x 960
    strip the pointer moves about 4 pixels a move across and 10 up or down."""
    x0, y0 = strip_origin(scale)
    n = int(seconds * 1000 / step_ms)
    half_w, half_h = (STRIP_WIDTH - 1) / 2, (STRIP_HEIGHT - 1) / 2
    points = []
    for i in range(n):
        t = i * step_ms / 1000
        x = x0 + half_w + half_w * math.sin(2 * math.pi * 0.5 * t + math.pi / 2)
        y = y0 + half_h + half_h * math.sin(2 * math.pi * t / 3)
        points.append((round(x), round(y)))
    return points


def motion_script(seconds, pattern="sweep", scale=1, step_ms=10, origin=None):
    """One xdotool call that moves the pointer along the pattern for `seconds`
    (the sweep from origin, when given, instead of its place at that scale)."""
    if pattern == "lissajous":
        points = lissajous_points(seconds, scale, step_ms)
    else:
        points = sweep_points(seconds, scale, step_ms, origin)
    cmds = []
    for x, y in points:
        cmds += ["mousemove", str(x), str(y), "sleep", f"{step_ms / 1000:.3f}"]
    return ["xdotool"] + cmds


def hue_rgb(h):
    """Full saturation and value at hue h in [0, 6)."""
    i, f = int(h) % 6, h - int(h)
    up, down = round(255 * f), round(255 * (1 - f))
    return [(255, up, 0), (down, 255, 0), (0, 255, up), (0, down, 255), (up, 0, 255), (255, 0, down)][i]


def gradient_ppm(width, height):
    # The colour depends on x + y only: one table, a slice of it per row.
    n = width + height - 1
    table = b"".join(bytes(hue_rgb(6 * k / n)) for k in range(n))
    rows = [table[3 * y:3 * (y + width)] for y in range(height)]
    return b"P6\n%d %d\n255\n" % (width, height) + b"".join(rows)


def noise_ppm(width, height, seed=NOISE_SEED):
    rnd = random.Random(seed)
    cells_w = (width + 1) // 2
    out = [b"P6\n%d %d\n255\n" % (width, height)]
    for _ in range((height + 1) // 2):
        cells = rnd.randbytes(3 * cells_w)
        row = b"".join(cells[i:i + 3] * 2 for i in range(0, len(cells), 3))[:3 * width]
        out += [row, row]
    data = b"".join(out)
    # An odd height has one doubled row too many.
    return data[:len(out[0]) + 3 * width * height]


def ppm_pixel(ppm, x, y):
    """#RRGGBB of one pixel of a binary PPM made above."""
    header_end = ppm.index(b"255\n") + 4
    width = int(ppm.split()[1])
    i = header_end + 3 * (y * width + x)
    return "#%02X%02X%02X" % tuple(ppm[i:i + 3])


def set_backdrop(d, name):
    """Paints the root window of desktop d with the backdrop and waits until it shows."""
    if name == "checkerboard":
        d.root_pattern(*CHECKER[:2], cell=CHECKER[2])
        return
    ppm = (gradient_ppm if name == "gradient" else noise_ppm)(d.width, d.height)
    path = os.path.join(d.tmp, f"{name}.ppm")
    with open(path, "wb") as f:
        f.write(ppm)
    # Away from the taskbar along the bottom and from any window.
    probes = [(d.width - 1, 0), (d.width - 2, 1), (d.width - 3, 2), (d.width // 2 + 1, d.height // 3),
              (d.width - 1, d.height // 2)]

    def took():
        # ImageMagick's display keeps the picture as the root's background and leaves.
        d.run(["display", "-window", "root", path], check=False)
        return all(d.colour_at(x, y) == ppm_pixel(ppm, x, y) for x, y in probes)
    if not d.wait_for(took, 60, 0.5):
        raise RuntimeError(f"the {name} backdrop did not take")
