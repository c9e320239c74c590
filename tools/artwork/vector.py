"""Drawings that come out both as a raster and as SVG, from one list of shapes.

The desktop icons exist as PNGs at fixed sizes and as a scalable SVG. Both
are made from the same Drawing: every layer is a shape (a signed distance
for the raster, an SVG element for the vector file) painted with a colour,
so the two can never drift apart. The shapes' distances are the ones of
raster.py, so a picture drawn through a Drawing is the same, pixel for
pixel, as one painted directly.
"""

import raster
from raster import Image


def num(v):
    """A coordinate as short SVG text: at most four decimals, no trailing zeros."""
    text = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def colour_text(c):
    return "#%02x%02x%02x" % tuple(raster.q8(v) for v in c)


class Defs:
    """The <defs> of one SVG file: clip paths and gradients, each with its own id."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.items = []
        self.known = {}  # (kind, attrs, body) -> id: one definition serves every use

    def add(self, kind, body, attrs=""):
        key = (kind, attrs, body)
        if key not in self.known:
            ident = "%s-%s%d" % (self.prefix, kind, len(self.items) + 1)
            tag = {"clip": "clipPath", "grad": "linearGradient"}[kind]
            self.items.append('<%s id="%s"%s>%s</%s>' % (tag, ident, attrs, body, tag))
            self.known[key] = ident
        return self.known[key]


# ------------------------------------------------------------------ shapes
# Each shape has .sdf (negative inside) and .svg(attrs) -> one element that
# covers the shape, carrying the given fill or stroke attributes.

class Circle:
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r
        self.sdf = raster.circle(cx, cy, r)

    def svg(self, paint):
        return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (num(self.cx), num(self.cy), num(self.r), paint)

    def bounds(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)


class Ring:
    """A circle's outline of the given width, centred on radius r."""

    def __init__(self, cx, cy, r, width):
        self.cx, self.cy, self.r, self.width = cx, cy, r, width
        self.sdf = raster.ring(cx, cy, r, width)

    def svg(self, paint):
        return '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
            num(self.cx), num(self.cy), num(self.r), paint, num(self.width))


class Segment:
    """A capsule: a line with round ends."""

    def __init__(self, ax, ay, bx, by, width):
        self.a, self.b, self.width = (ax, ay), (bx, by), width
        self.sdf = raster.segment(ax, ay, bx, by, width)

    def svg(self, paint):
        return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
                'stroke-linecap="round"/>' % (num(self.a[0]), num(self.a[1]), num(self.b[0]), num(self.b[1]),
                                              paint, num(self.width)))


def rounded_rect_path(x0, y0, x1, y1, r):
    if r <= 0:
        return "M%s %sH%sV%sH%sZ" % (num(x0), num(y0), num(x1), num(y1), num(x0))
    a = "A%s %s 0 0 1 " % (num(r), num(r))
    return ("M%s %sH%s%s%s %sV%s%s%s %sH%s%s%s %sV%s%s%s %sZ" % (
        num(x0 + r), num(y0), num(x1 - r), a, num(x1), num(y0 + r),
        num(y1 - r), a, num(x1 - r), num(y1),
        num(x0 + r), a, num(x0), num(y1 - r),
        num(y0 + r), a, num(x0 + r), num(y0)))


class RRect:
    """Rectangle [x0, x1) x [y0, y1) with round corners of radius r."""

    def __init__(self, x0, y0, x1, y1, r=0.0):
        self.box, self.r = (x0, y0, x1, y1), r
        self.sdf = raster.rrect(x0, y0, x1, y1, r)

    def path(self):
        return rounded_rect_path(*self.box, self.r)

    def svg(self, paint):
        return '<path d="%s" fill="%s"/>' % (self.path(), paint)

    def inset(self, d):
        """The shape grown by -d: the same centre, edges d further in, radius
        r - d (a sharp corner once d passes r, as the exact distance gives)."""
        x0, y0, x1, y1 = self.box
        return RRect(x0 + d, y0 + d, x1 - d, y1 - d, max(0.0, self.r - d))


class Frame:
    """A rounded rectangle less its inset by width: a band along its edge."""

    def __init__(self, outer, width):
        self.outer, self.inner = outer, outer.inset(width)
        self.sdf = raster.subtract(outer.sdf, raster.grow(outer.sdf, -width))

    def svg(self, paint):
        return '<path d="%s%s" fill-rule="evenodd" fill="%s"/>' % (self.outer.path(), self.inner.path(), paint)


class HalfPlane:
    """Where nx * (x - px) + ny * (y - py) + offset < 0, within the picture
    (to the raster the value itself is the distance)."""

    def __init__(self, nx, ny, px, py, offset):
        self.sdf = lambda x, y: nx * (x - px) + ny * (y - py) + offset

    def polygon(self, size):
        """The picture's square (with a margin) clipped to the half-plane."""
        m = size
        square = [(-m, -m), (size + m, -m), (size + m, size + m), (-m, size + m)]
        out = []
        for i, p in enumerate(square):
            q = square[(i + 1) % len(square)]
            dp, dq = self.sdf(*p), self.sdf(*q)
            if dp < 0:
                out.append(p)
            if (dp < 0) != (dq < 0):
                t = dp / (dp - dq)
                out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
        return out

    def svg(self, paint, size=64):
        points = " ".join("%s,%s" % (num(x), num(y)) for x, y in self.polygon(size))
        return '<polygon points="%s" fill="%s"/>' % (points, paint)


class Clipped:
    """shape where it lies inside every one of clips (an intersection)."""

    def __init__(self, shape, *clips):
        self.shape, self.clips = shape, clips
        self.sdf = raster.intersect(shape.sdf, *[c.sdf for c in clips])


# ------------------------------------------------------------------ paints

class Quadrants:
    """Four colours that meet at (cx, cy): top-left, top-right, bottom-left, bottom-right."""

    def __init__(self, cx, cy, colours):
        self.cx, self.cy, self.colours = cx, cy, colours

    def __call__(self, x, y):
        # The raster asks by pixel index; pixel x covers [x, x + 1).
        return self.colours[(0 if x < self.cx else 1) + (0 if y < self.cy else 2)]


class VerticalGradient:
    """top at y = 0 to bottom at y = height, as the raster samples it (by the pixel's top edge)."""

    def __init__(self, top, bottom, height):
        self.top, self.bottom, self.height = top, bottom, height

    def __call__(self, x, y):
        return raster.mix(self.top, self.bottom, y / float(self.height))


# ------------------------------------------------------------------ drawing

class Drawing:
    """A square picture as a list of layers, drawn in order, each over the last."""

    def __init__(self, size):
        self.size = size
        self.layers = []

    def paint(self, shape, colour, alpha=1.0):
        self.layers.append(("paint", shape, colour, alpha))

    def place(self, drawing, scale, dx, dy):
        """Another drawing, scaled and moved; the raster resamples it by an area filter."""
        self.layers.append(("place", drawing, scale, dx, dy))

    # -------------------------------------------------------------- raster
    def raster(self, scale=1):
        """The drawing at a device scale (Image): the same shapes, more pixels."""
        img = Image(self.size, self.size, (0, 0, 0), 0.0, scale)
        for layer in self.layers:
            if layer[0] == "paint":
                _, shape, colour, alpha = layer
                img.paint(shape.sdf, colour, alpha)
            else:
                _, drawing, factor, dx, dy = layer
                small = shrink_to(drawing.raster(scale), img.w, factor, dx * scale, dy * scale)
                small.s, small.lw, small.lh = scale, self.size, self.size
                img.paste(small, 0, 0)
        return img

    # -------------------------------------------------------------- SVG
    def svg(self, title, prefix="m"):
        defs = Defs(prefix)
        body = self._svg_layers(defs)
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.size, self.size, self.size, self.size))
        lines = [head, "<title>%s</title>" % title]
        if defs.items:
            lines.append("<defs>")
            lines += defs.items
            lines.append("</defs>")
        lines += body
        lines.append("</svg>")
        return "\n".join(lines) + "\n"

    def _svg_layers(self, defs):
        out = []
        for layer in self.layers:
            if layer[0] == "paint":
                _, shape, colour, alpha = layer
                out.append(self._svg_paint(defs, shape, colour, alpha))
            else:
                _, drawing, scale, dx, dy = layer
                out.append('<g transform="translate(%s %s) scale(%s)">' % (num(dx), num(dy), num(scale)))
                out += drawing._svg_layers(defs)
                out.append("</g>")
        return out

    def _svg_paint(self, defs, shape, colour, alpha):
        opacity = "" if alpha >= 1 else ' opacity="%s"' % num(alpha)
        if isinstance(shape, Clipped):
            element = self._svg_paint(defs, shape.shape, colour, 1.0)
            for clip in shape.clips:
                ident = defs.add("clip", self._clip_element(clip))
                element = '<g clip-path="url(#%s)">%s</g>' % (ident, element)
            return element if not opacity else "<g%s>%s</g>" % (opacity, element)
        if isinstance(colour, Quadrants):
            # Four rectangles split at the meeting point, cut to the shape.
            x0, y0, x1, y1 = shape.bounds()
            cx, cy = colour.cx, colour.cy
            rects = [(x0, y0, cx, cy), (cx, y0, x1, cy), (x0, cy, cx, y1), (cx, cy, x1, y1)]
            ident = defs.add("clip", self._clip_element(shape))
            parts = "".join(RRect(*r).svg(colour_text(c)) for r, c in zip(rects, colour.colours))
            return '<g clip-path="url(#%s)"%s>%s</g>' % (ident, opacity, parts)
        if isinstance(colour, VerticalGradient):
            stops = ('<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                     % (colour_text(colour.top), colour_text(colour.bottom)))
            ident = defs.add("grad", stops, ' gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="%s"'
                             % num(colour.height))
            paint = "url(#%s)" % ident
        else:
            paint = colour_text(colour)
        element = shape.svg(paint)
        return element if not opacity else element.replace("/>", "%s/>" % opacity, 1)

    def _clip_element(self, shape):
        if isinstance(shape, HalfPlane):
            return shape.svg("#000", self.size)
        return shape.svg("#000")


def shrink_to(img, size, scale, dx, dy):
    """Resamples a picture by an area filter (box over 4 x 4 samples)."""
    out = Image(size, size, (0, 0, 0), 0.0)
    n = 4
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for j in range(n):
                for i in range(n):
                    sx = (x + (i + 0.5) / n - dx) / scale
                    sy = (y + (j + 0.5) / n - dy) / scale
                    ix, iy = int(sx), int(sy)
                    if 0 <= ix < img.w and 0 <= iy < img.h and sx >= 0 and sy >= 0:
                        r, g, b, a = img.get(ix, iy)
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
            if acc[3] > 0:
                out.set(x, y, (acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3]), acc[3] / (n * n))
    return out
