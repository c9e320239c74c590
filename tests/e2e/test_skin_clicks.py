"""Journey under openbox, icewm, metacity and xfwm4, whose move of a window
ends only when they see the button come up: a click on a window's skin as
quick as a tap (the button up before the window manager has the pointer)
leaves the window where it was, not hanging on the pointer, and the next
click acts where it lands: on the picker's close button, with the palette
open, it ends the program. A drag by the skin still moves the window with
the pointer."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from other_desktops import IcewmDesktop, MetacityDesktop, OpenboxDesktop, XfceDesktop  # noqa: E402
from palette import Palette  # noqa: E402
from picker import BUTTON, DUE, Desktop, Picker  # noqa: E402

SKIN = (100, 12)  # on the title strip of either window, clear of its buttons
TAPS = 5


def skin_clicks(program, desktop):
    with desktop("skin_clicks_" + desktop.__name__) as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        p = Picker(d, program)
        p.activate()
        p.click(BUTTON["recent"])
        pal = Palette(d)
        for tap in range(TAPS):
            for name, window in (("palette", pal), ("picker", p)):
                box = d.geometry(window.wid)
                window.click(SKIN)  # xdotool's click: the button up at once
                d.move_pointer(box[0] + box[2] + 150, box[1] + 200)
                assert Desktop.stays(lambda: d.geometry(window.wid) == box, 0.5), \
                    f"tap {tap}: the {name} hangs on the pointer: {d.geometry(window.wid)}, was {box}"
        d.screenshot("after-taps")

        # A drag moves the palette by what the pointer moved.
        x0, y0 = pal.at(SKIN)
        d.move_pointer(x0, y0)
        d.run(["xdotool", "mousedown", "1"])
        for step in range(1, 11):
            d.move_pointer(x0 + 10 * step, y0 + 6 * step)
        d.run(["xdotool", "mouseup", "1"])
        def settled():
            at = d.geometry(pal.wid)[:2]
            return at if Desktop.stays(lambda: d.geometry(pal.wid)[:2] == at, 0.3) else None
        at = d.wait_for(settled, DUE)
        # metacity moves from where the pointer is as it takes the move, not
        # from the press's place: busy, it misses the first step or two.
        steps = [(pal.x + 100 - 10 * k, pal.y + 60 - 6 * k) for k in range(3)]
        assert at in steps, f"the drag left the palette at {at}, from {(pal.x, pal.y)}"

        pal.click(SKIN)
        p.click(BUTTON["close"])
        assert Desktop.wait_exit(p.proc, DUE) == 0, "one click on the close button did not end the program"


def main():
    for desktop in (OpenboxDesktop, IcewmDesktop, MetacityDesktop, XfceDesktop):
        skin_clicks(sys.argv[1], desktop)
    print("skin clicks journey passed")


if __name__ == "__main__":
    main()
