"""Journey: the picker follows the pointer over real screen content, a key
freezes the colour, the next key releases it."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Desktop  # noqa: E402
from picker import DUE, PADLOCK, SWATCH, TITLE  # noqa: E402

PROGRAM = sys.argv[1]
A, B = "#AA3311", "#3366AA"
HINT = (142, 85)  # the fade text's top-left, 65 x 13
MIN_BUTTON = (181, 14)
ICON = (17, 15)  # a pixel of the title icon: coloured while active, grey otherwise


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

        # Another window active: the values stay; active again: they follow.
        icon_active = d.pixel(d.screenshot("icon"), x + ICON[0], y + ICON[1])
        d.start("xmessage", "-geometry", "+40+500", "-name", "live-pick-other", "another window")
        other = d.window("live-pick-other", DUE)
        assert other, "the other window did not appear"
        d.activate(other)
        # The grey title icon tells that the picker knows it is not active.
        assert d.wait_for(lambda: d.pixel(d.screenshot("icon"), x + ICON[0], y + ICON[1]) != icon_active, DUE), \
            "the title icon did not turn grey"
        d.move_pointer(608, 602)  # A
        # Nothing to wait for while inactive: a bounded look.
        assert d.stays(lambda: swatch_is(B, 0), 0.5), "swatch followed while another window was active"
        shot = d.screenshot("inactive")
        assert d.pixel(shot, x + SWATCH[0], y + SWATCH[1]) == B, "swatch followed while another window was active"
        d.activate(wid)
        assert swatch_is(A), "swatch does not follow once the picker is active again"

        # Minimised and restored: the values follow and the hint goes on fading.
        d.move_pointer(x + MIN_BUTTON[0], y + MIN_BUTTON[1])
        d.click()
        assert d.wait_for(lambda: not d.query(["xdotool", "search", "--onlyvisible", "--name", TITLE]), DUE), \
            "picker did not minimise"
        d.run(["xdotool", "windowactivate", wid], check=False)
        assert d.window(TITLE, 3), "picker did not come back from the taskbar"
        d.activate(wid)
        d.move_pointer(608 + 8, 603)  # B
        assert swatch_is(B), "swatch does not follow after the picker came back"

        def hint():
            shot = d.screenshot("hint")
            return [d.pixel(shot, x + HINT[0] + dx, y + HINT[1] + 6) for dx in range(8, 60, 4)]
        first = hint()
        assert d.wait_for(lambda: hint() != first, 8, 0.3), "the hint stopped fading after the picker came back"
    print("live pick journey passed")


if __name__ == "__main__":
    main()
