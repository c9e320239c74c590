"""Journey: the picker follows the pointer over real screen content, a key
freezes the colour, the next key releases it."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Desktop  # noqa: E402
from picker import DUE, PADLOCK, SWATCH, TITLE  # noqa: E402

PROGRAM = sys.argv[1]
A, B = "#AA3311", "#3366AA"


def main():
    with Desktop("live_pick") as d:
        d.root_pattern(A, B)
        d.start(PROGRAM)
        wid = d.window(TITLE)
        assert wid, "the picker window did not appear"
        x, y, w, h = d.geometry(wid)
        assert (x, y, w, h) == (205, 148, 222, 124), f"window at {(x, y, w, h)}"
        d.activate(wid)

        def swatch_is(colour, seconds=DUE):
            return d.wait_for(lambda: d.colour_at(x + SWATCH[0], y + SWATCH[1]) == colour, seconds)

        def padlock():
            return d.colour_at(x + PADLOCK[0], y + PADLOCK[1])

        d.move_pointer(608 + 8, 600)  # a B column (x mod 16 >= 8)
        assert swatch_is(B), "swatch does not follow the pointer onto B"
        d.move_pointer(608, 600)  # an A column (x mod 16 < 8)
        assert swatch_is(A), "swatch does not follow the pointer onto A"
        d.screenshot("live")

        d.key("a")
        assert d.wait_for(lambda: padlock() != A, DUE), "padlock not shown"
        d.move_pointer(608 + 8, 601)
        # A frozen swatch shows nothing new to wait for: a bounded look.
        assert d.stays(lambda: swatch_is(A, 0), 0.5), "frozen swatch changed"
        shot = d.screenshot("frozen")
        assert d.pixel(shot, x + SWATCH[0], y + SWATCH[1]) == A, "frozen swatch changed"
        assert d.pixel(shot, x + PADLOCK[0], y + PADLOCK[1]) != A, "padlock not shown"

        d.key("a")
        assert swatch_is(B), "released picker does not follow again"
        assert d.wait_for(lambda: padlock() == B, DUE), "padlock still shown"
        d.screenshot("released")
    print("live pick journey passed")


if __name__ == "__main__":
    main()
