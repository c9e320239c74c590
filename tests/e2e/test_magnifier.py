"""Journey: the magnifier shows the enlarged area with the XOR marker over the
pointer's pixel at every zoom level; frozen, it keeps its picture."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from picker import A, B, MARKER_EDGE, MARKER_INSIDE, ZOOM, Desktop, Picker, column_of  # noqa: E402


def xor_silver(hex_colour):
    v = int(hex_colour[1:], 16) ^ 0xC0C0C0
    return f"#{v:06X}"


def main():
    with Desktop("magnifier") as d:
        d.root_pattern(A, B, cell=40)  # wide columns: the area around the pointer is one colour
        p = Picker(d, sys.argv[1])
        p.activate()
        p.click((153, 108))  # Show Magnifier
        p.refresh_geometry()
        assert p.h == 255, f"full window is {p.h} high"
        for level, place in ZOOM.items():
            p.click(place)
            d.move_pointer(660, 640)  # mid-column of A (x mod 80 < 40)
            time.sleep(0.4)
            shot = d.screenshot(f"zoom{level}")
            inside = d.pixel(shot, *p.at(MARKER_INSIDE))
            edge = d.pixel(shot, *p.at(MARKER_EDGE))
            assert inside == A, f"zoom {level}: pointer pixel shows {inside}"
            assert edge == xor_silver(A), f"zoom {level}: marker edge {edge}"
        # Frozen: the picture stays while the pointer moves elsewhere.
        d.key("space")
        d.move_pointer(700, 640)  # a B column
        time.sleep(0.4)
        shot = d.screenshot("frozen")
        assert d.pixel(shot, *p.at(MARKER_INSIDE)) == A, "frozen magnifier changed"
        d.key("space")
        time.sleep(0.4)
        shot = d.screenshot("released")
        assert d.pixel(shot, *p.at(MARKER_INSIDE)) == B, "released magnifier does not follow"
    print("magnifier journey passed")


if __name__ == "__main__":
    main()
