"""Journey: the magnifier shows the enlarged area with the XOR marker over the
pointer's pixel at every zoom level; frozen, it keeps its picture."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from picker import A, B, DUE, MARKER_EDGE, MARKER_INSIDE, ZOOM, Desktop, Picker, column_of  # noqa: E402

# The marker's width at each level (its left edge stays put): it shows that a level took.
MARKER_WIDTH = {10: 7, 15: 9, 20: 12, 25: 14, 30: 17, 35: 20, 40: 23}


def xor_silver(hex_colour):
    v = int(hex_colour[1:], 16) ^ 0xC0C0C0
    return f"#{v:06X}"


def main():
    with Desktop("magnifier") as d:
        d.root_pattern(A, B, cell=40)  # wide columns: the area around the pointer is one colour
        p = Picker(d, sys.argv[1])
        p.activate()
        p.click((153, 108))  # Show Magnifier
        d.wait_for(lambda: (d.geometry(p.wid) or (0, 0, 0, 0))[3] == 255, DUE)
        p.refresh_geometry()
        assert p.h == 255, f"full window is {p.h} high"

        def marker(level):
            """Pointer pixel, marker edge and the marker's right edge at that level."""
            (ix, iy), (ex, ey) = p.at(MARKER_INSIDE), p.at(MARKER_EDGE)
            g = d.grab(ex, ey, MARKER_WIDTH[level] + 1, iy - ey + 1)
            return g(ix, iy), g(ex, ey), g(ex + MARKER_WIDTH[level] - 1, iy)

        for level, place in ZOOM.items():
            p.click(place)
            d.move_pointer(660, 640)  # mid-column of A (x mod 80 < 40)
            inside, edge, _ = d.poll(lambda: marker(level), lambda m: m == (A, xor_silver(A), xor_silver(A)), DUE)
            d.screenshot(f"zoom{level}")
            assert inside == A, f"zoom {level}: pointer pixel shows {inside}"
            assert edge == xor_silver(A), f"zoom {level}: marker edge {edge}"
        # Frozen: the picture stays while the pointer moves elsewhere.
        d.key("space")
        assert p.wait_frozen(), "a key did not freeze the picker"
        d.move_pointer(700, 640)  # a B column

        def pointer_pixel():
            return d.colour_at(*p.at(MARKER_INSIDE))
        # A frozen picture shows nothing new to wait for: a bounded look.
        assert d.stays(lambda: pointer_pixel() == A, 0.5), "frozen magnifier changed"
        d.screenshot("frozen")
        d.key("space")
        assert d.poll(pointer_pixel, lambda c: c == B, DUE) == B, "released magnifier does not follow"
        d.screenshot("released")
    print("magnifier journey passed")


if __name__ == "__main__":
    main()
