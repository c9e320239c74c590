"""A tiny raster for drawing the program's pictures.

Pixels are (r, g, b, a) with colour channels 0..255 as floats (straight,
not premultiplied) and alpha 0..1; quantising to bytes happens once, when a
picture is written. Coordinates are continuous: pixel (x, y) covers the
square [x, x+1) x [y, y+1), so a shape edge on an integer line is crisp.

Shapes are signed distance functions (negative inside). Coverage of a pixel
is measured by supersampling (SS x SS samples) only near an edge: every
combinator here (min, max, negation, offset) keeps |d| at or below the true
distance, so a pixel whose centre lies more than 0.75 from the edge is wholly
inside or outside and needs no samples.
"""

import math

SS = 8  # samples per axis at edges: 64 levels are plenty for 8-bit output


def hexc(text):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


def mix(a, b, t):
    """Per channel a + (b - a) * t."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def luma(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


class Image:
    """A picture of width x height logical pixels at a device scale: its
    raster holds w x h = width * scale x height * scale pixels. get, rgb, set
    and over address raster pixels; every other method takes logical
    coordinates (shapes, rectangles, places), so one drawing serves every
    scale. At scale 1 both are the same."""

    def __init__(self, width, height, fill=(0, 0, 0), alpha=1.0, scale=1):
        self.s = scale
        self.lw, self.lh = width, height
        self.w = device(width, scale)
        self.h = device(height, scale)
        self.px = [[(float(fill[0]), float(fill[1]), float(fill[2]), float(alpha))
                    for _ in range(self.w)] for _ in range(self.h)]

    def copy(self):
        out = Image(self.lw, self.lh, scale=self.s)
        out.px = [list(row) for row in self.px]
        return out

    def logical(self, x, y):
        """The top-left corner of raster pixel (x, y) in logical pixels (at
        scale 1 the pixel's own index): colour functions get these, so a
        function that samples by pixel index samples by top edge at every scale."""
        if self.s == 1:
            return x, y
        return x / self.s, y / self.s

    def device_shape(self, sdf):
        """A shape in logical pixels as a distance in raster pixels."""
        if self.s == 1:
            return sdf
        s = self.s
        return lambda x, y: s * sdf(x / s, y / s)

    def get(self, x, y):
        return self.px[y][x]

    def rgb(self, x, y):
        p = self.px[y][x]
        return (p[0], p[1], p[2])

    def set(self, x, y, colour, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = (float(colour[0]), float(colour[1]), float(colour[2]), float(alpha))

    def over(self, x, y, colour, alpha):
        """Composites colour with the given alpha over the pixel ("over" operator)."""
        if alpha <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = self.px[y][x]
        out_a = alpha + a * (1 - alpha)
        if out_a <= 0:
            return
        k = a * (1 - alpha)
        self.px[y][x] = ((colour[0] * alpha + r * k) / out_a,
                         (colour[1] * alpha + g * k) / out_a,
                         (colour[2] * alpha + b * k) / out_a,
                         out_a)

    def crop(self, x0, y0, w, h):
        s = self.s
        out = Image(w, h, scale=s)
        out.px = [list(self.px[s * y0 + y][s * x0:s * x0 + out.w]) for y in range(out.h)]
        return out

    def paste(self, other, x0, y0):
        """Composites other (at the same scale) over this picture with its top-left at (x0, y0)."""
        assert other.s == self.s, "paste: pictures of different scales"
        x0, y0 = x0 * self.s, y0 * self.s
        for y in range(other.h):
            for x in range(other.w):
                r, g, b, a = other.px[y][x]
                if a >= 1:
                    self.set(x0 + x, y0 + y, (r, g, b))
                else:
                    self.over(x0 + x, y0 + y, (r, g, b), a)

    def fill_rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        s = self.s
        for y in range(max(0, s * y0), min(self.h, s * y1)):
            for x in range(max(0, s * x0), min(self.w, s * x1)):
                if alpha >= 1:
                    self.set(x, y, colour)
                else:
                    self.over(x, y, colour, alpha)

    def paint(self, sdf, colour, alpha=1.0, box=None):
        """Paints a shape. colour is an (r, g, b) tuple or a function (x, y) -> (r, g, b)
        of logical coordinates (Image.logical)."""
        s = self.s
        x0, y0, x1, y1 = (v * s for v in box) if box else (0, 0, self.w, self.h)
        shape = self.device_shape(sdf)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                c = coverage(shape, x, y)
                if c > 0:
                    col = colour(*self.logical(x, y)) if callable(colour) else colour
                    self.over(x, y, col, c * alpha)

    def bytes_rows(self, alpha):
        rows = []
        for row in self.px:
            out = []
            for r, g, b, a in row:
                px = (q8(r), q8(g), q8(b))
                out.append(px + (q8(a * 255),) if alpha else px)
            rows.append(out)
        return rows


def q8(v):
    return max(0, min(255, int(round(v))))


def device(length, scale):
    """Raster pixels of a logical length at a scale (1.5 x 21 is 32: a
    picture covers at least its control)."""
    return int(math.ceil(length * scale - 1e-9))


def cell(v):
    """The logical pixel that holds the logical coordinate v (see Image.logical)."""
    return int(math.floor(v))


def coverage(sdf, x, y):
    d = sdf(x + 0.5, y + 0.5)
    if d >= 0.75:
        return 0.0
    if d <= -0.75:
        return 1.0
    inside = 0
    step = 1.0 / SS
    for j in range(SS):
        sy = y + (j + 0.5) * step
        for i in range(SS):
            if sdf(x + (i + 0.5) * step, sy) < 0:
                inside += 1
    return inside / float(SS * SS)


# ------------------------------------------------------------------ shapes

def rrect(x0, y0, x1, y1, r=0.0, corners=None):
    """Rectangle [x0, x1) x [y0, y1) with round corners; corners gives
    separate radii (top-left, top-right, bottom-right, bottom-left)."""
    radii = corners if corners else (r, r, r, r)
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0, (y1 - y0) / 2.0

    def f(x, y):
        px, py = x - cx, y - cy
        if px < 0:
            rad = radii[0] if py < 0 else radii[3]
        else:
            rad = radii[1] if py < 0 else radii[2]
        qx = abs(px) - hx + rad
        qy = abs(py) - hy + rad
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - rad
    return f


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2.0


def segment(ax, ay, bx, by, width):
    """A capsule: all points within width/2 of the segment a-b."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def f(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2.0
    return f


def polyline(points, width):
    return union(*[segment(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], width)
                   for i in range(len(points) - 1)])


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(shape, d):
    return lambda x, y: shape(x, y) - d


def polygon(points):
    """A closed polygon (any winding; the even-odd rule decides inside)."""
    n = len(points)

    def f(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            length2 = ex * ex + ey * ey
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, (wx * ex + wy * ey) / length2))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (bx - ax) * (y - ay) / (by - ay):
                inside = not inside
        return -best if inside else best
    return f


def translate(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


# ------------------------------------------------------------ pixel art

def art(img, x0, y0, lines, legend):
    """Draws ASCII art: each character looks up a colour in legend, either
    (r, g, b) or ((r, g, b), alpha); characters not in legend are skipped.
    Above scale 1 every character is a square of one logical pixel."""
    s = img.s
    for j, line in enumerate(lines):
        for i, ch in enumerate(line):
            if ch not in legend:
                continue
            entry = legend[ch]
            colour, alpha = (entry[0], entry[1]) if len(entry) == 2 else (entry, None)
            for y in range(s * (y0 + j), s * (y0 + j + 1)):
                for x in range(s * (x0 + i), s * (x0 + i + 1)):
                    if alpha is None:
                        img.set(x, y, colour)
                    else:
                        img.over(x, y, colour, alpha)


class Glyph:
    """A glyph of w x h logical pixels. At scale 1 it is its coverage grid
    (hand-set pixel art keeps its own hinting there); above, its shape is
    painted at that scale, or, without a shape, each grid cell as a square."""

    def __init__(self, mask, shape=None):
        self.mask, self.shape = mask, shape
        self.h = len(mask)
        self.w = max(len(r) for r in mask)


def mask_art(lines, levels=None, shape=None):
    """A glyph from ASCII art: '#' full, 'o' 0.7, '+' 0.45, ':' 0.25."""
    table = levels or {"#": 1.0, "o": 0.7, "+": 0.45, ":": 0.25}
    return Glyph([[table.get(ch, 0.0) for ch in line] for line in lines], shape)


def shape_mask(w, h, sdf):
    """A glyph from a shape, by coverage."""
    return Glyph([[coverage(sdf, x, y) for x in range(w)] for y in range(h)], sdf)


def stamp(img, glyph, x0, y0, colour, alpha=1.0):
    s = img.s
    if s != 1 and glyph.shape:
        img.paint(translate(glyph.shape, x0, y0), colour, alpha,
                  box=(x0, y0, x0 + glyph.w, y0 + glyph.h))
        return
    for j, row in enumerate(glyph.mask):
        for i, a in enumerate(row):
            if a > 0:
                for y in range(s * (y0 + j), s * (y0 + j + 1)):
                    for x in range(s * (x0 + i), s * (x0 + i + 1)):
                        img.over(x, y, colour, a * alpha)
