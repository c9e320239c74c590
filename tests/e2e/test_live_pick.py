"""Journey: the picker follows the pointer over real screen content, a key
freezes the colour, the next key releases it."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Desktop  # noqa: E402
from picker import TITLE  # noqa: E402

PROGRAM = sys.argv[1]
A, B = "#AA3311", "#3366AA"
SWATCH = (145 + 3 + 20, 31 + 3 + 20)  # inside the swatch, clear of the padlock
PADLOCK = (145 + 3 + 34 + 2, 31 + 3 + 31 + 7)


def main():
    with Desktop("live_pick") as d:
        d.root_pattern(A, B)
        d.start(PROGRAM)
        wid = d.window(TITLE)
        assert wid, "the picker window did not appear"
        x, y, w, h = d.geometry(wid)
        assert (x, y, w, h) == (205, 148, 222, 124), f"window at {(x, y, w, h)}"
        d.activate(wid)

        def swatch_is(colour, seconds=3):
            def check():
                shot = d.screenshot("swatch")
                return d.pixel(shot, x + SWATCH[0], y + SWATCH[1]) == colour
            return d.wait_for(check, seconds, 0.2)

        d.move_pointer(608 + 8, 600)  # a B column (x mod 16 >= 8)
        assert swatch_is(B), "swatch does not follow the pointer onto B"
        d.move_pointer(608, 600)  # an A column (x mod 16 < 8)
        assert swatch_is(A), "swatch does not follow the pointer onto A"
        d.screenshot("live")

        d.key("a")
        time.sleep(0.2)
        d.move_pointer(608 + 8, 601)
        time.sleep(0.4)
        shot = d.screenshot("frozen")
        assert d.pixel(shot, x + SWATCH[0], y + SWATCH[1]) == A, "frozen swatch changed"
        assert d.pixel(shot, x + PADLOCK[0], y + PADLOCK[1]) != A, "padlock not shown"

        d.key("a")
        assert swatch_is(B), "released picker does not follow again"
        shot = d.screenshot("released")
        assert d.pixel(shot, x + PADLOCK[0], y + PADLOCK[1]) == B, "padlock still shown"
    print("live pick journey passed")


if __name__ == "__main__":
    main()
