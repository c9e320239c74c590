"""Journey: every title button acts at the first click whatever other window
of the program shows. With the palette open: always-on-top on and off,
minimise to the taskbar, minimise to the tray, the palette's own Hide; with
the palette and the Info dialog open, the dialog's close button; and ten
fresh starts whose one click on the close button, the palette open, ends
the program each time."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from palette import HIDE, INFO_TITLE, RECENT_TITLE, Window, visible  # noqa: E402
from picker import BUTTON, DUE, TITLE, Desktop, Picker, tray_icon  # noqa: E402

INFO_CLOSE = (192 + 10, 8 + 6)
STARTS = 10


def with_palette(d, program):
    """A fresh start with the palette opened beside the picker, the picker active."""
    p = Picker(d, program)
    p.activate()
    p.click(BUTTON["recent"])
    assert d.wait_for(lambda: visible(d, RECENT_TITLE), DUE), "the palette did not open"
    return p


def picker_shown(d):
    return bool(visible(d, TITLE))


def comes_back(d, p, why):
    """Waits for the picker to show again and finds its window anew."""
    assert d.wait_for(lambda: picker_shown(d), DUE), why
    p.wid = d.window(TITLE)
    p.refresh_geometry()


def main():
    program = sys.argv[1]
    with Desktop("title_buttons") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        p = with_palette(d, program)
        d.screenshot("palette-open")

        p.click(BUTTON["ontop"])
        assert d.wait_for(lambda: "ABOVE" in d.wm_state(p.wid), DUE), "one click did not put the picker on top"
        p.click(BUTTON["ontop"])
        assert d.wait_for(lambda: "ABOVE" not in d.wm_state(p.wid), DUE), "one click did not take it off the top"

        p.click(BUTTON["min"])
        assert d.wait_for(lambda: not picker_shown(d), DUE), "one click did not minimise to the taskbar"
        d.run(["xdotool", "windowactivate", p.wid], check=False)
        comes_back(d, p, "the picker did not come back from the taskbar")
        assert d.wait_for(lambda: visible(d, RECENT_TITLE), DUE), "the palette did not come back with the picker"

        p.activate()
        p.click(BUTTON["tray"])
        assert d.wait_for(lambda: not picker_shown(d), DUE), "one click did not hide the picker in the tray"
        icon = d.wait_for(lambda: tray_icon(d), DUE)
        assert icon, "no tray icon"
        d.move_pointer(*icon[1])
        d.click()
        comes_back(d, p, "the tray icon did not bring the picker back")

        # The Info dialog's own close button, the palette open beside it.
        assert d.wait_for(lambda: visible(d, RECENT_TITLE), DUE), "the palette did not come back from the tray"
        p.activate()
        p.click(BUTTON["info"])
        info = Window(d, INFO_TITLE)
        d.screenshot("info-and-palette")
        info.click(INFO_CLOSE)
        assert info.gone(), "one click did not close the Info dialog"

        # The palette's own title button.
        palette = Window(d, RECENT_TITLE)
        palette.click(HIDE)
        assert palette.gone(), "one click did not hide the palette"

        p.activate()
        p.click(BUTTON["close"])
        assert d.wait_exit(p.proc, DUE) is not None, "one click on close did not end the program"

        # The close button with the palette open, start after start.
        for start in range(STARTS):
            p = with_palette(d, program)
            p.click(BUTTON["close"])
            if d.wait_exit(p.proc, DUE) is None:
                d.screenshot(f"still-running-{start}")
                raise AssertionError(f"start {start + 1} of {STARTS}: one click on close did not end the program")
    print("title buttons journey passed")


if __name__ == "__main__":
    main()
