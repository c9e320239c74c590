"""Journey: always-on-top keeps the picker above another window; minimise to
the taskbar and restore; minimise to the tray with its balloon, restore with
a click on the icon; the close button ends the program."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from picker import BUTTON, DUE, TITLE, Desktop, Picker, balloons, tray_icon  # noqa: E402

GREY = "#777777"
TITLE_GROUND = (100, 14)  # skin pixel of the title band, free of icons and buttons


def visible(d, wid):
    # NOTE: the toolkit may give the window a new native window when it comes
    # back (after its stays-on-top state changed): look for it by its title.
    return bool((d.query(["xdotool", "search", "--onlyvisible", "--name", TITLE]) or "").split())


def main():
    with Desktop("window_chrome") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        p = Picker(d, sys.argv[1])
        p.activate()
        # Another window over the picker.
        cover = os.path.join(d.tmp, "cover.png")
        d.run(["convert", "-size", "300x300", f"xc:{GREY}", cover])
        other = d.start("display", "-geometry", "+150+100", cover)
        other_wid = d.window("ImageMagick", DUE)
        assert other_wid, "the covering window did not appear"

        def title_ground():
            return d.colour_at(*p.at(TITLE_GROUND))
        d.activate(other_wid)
        assert d.poll(title_ground, lambda c: c == GREY, DUE) == GREY, "the other window is not above the picker"
        d.screenshot("covered")

        p.activate()
        p.click(BUTTON["ontop"])
        d.wait_for(lambda: "ABOVE" in d.wm_state(p.wid), DUE)  # the window manager has it
        d.activate(other_wid)
        # Staying above shows nothing new to wait for: a bounded look.
        assert d.stays(lambda: title_ground() != GREY, 0.5), "always-on-top picker went under"
        d.screenshot("on-top")
        p.activate()
        p.click(BUTTON["ontop"])  # off again
        d.wait_for(lambda: "ABOVE" not in d.wm_state(p.wid), DUE)
        d.activate(other_wid)
        assert d.poll(title_ground, lambda c: c == GREY, DUE) == GREY, "picker stays on top after switching it off"
        d.screenshot("on-top-off")
        other.terminate()
        d.wait_exit(other, DUE)
        d.window_gone("ImageMagick", DUE)

        # Minimise to the taskbar, restore.
        p.activate()
        p.click(BUTTON["min"])
        assert d.wait_for(lambda: not visible(d, p.wid), DUE), "picker did not minimise"
        assert tray_icon(d) is None, "minimising to the taskbar showed a tray icon"
        d.screenshot("minimised")
        d.run(["xdotool", "windowactivate", p.wid], check=False)
        assert d.wait_for(lambda: visible(d, p.wid), DUE), "picker did not come back from the taskbar"
        p.wid = d.window(TITLE)

        # Minimise to the tray: icon and balloon; a click restores and removes the icon.
        p.activate()
        p.click(BUTTON["tray"])
        assert d.wait_for(lambda: not visible(d, p.wid), DUE), "picker did not hide in the tray"
        icon = d.wait_for(lambda: tray_icon(d), DUE)
        assert icon, "no tray icon"
        d.wait_for(lambda: balloons(d), DUE)
        d.screenshot("tray-balloon")
        d.move_pointer(*icon[1])
        d.click()
        assert d.wait_for(lambda: visible(d, p.wid), DUE), "tray click did not restore the picker"
        assert d.wait_for(lambda: tray_icon(d) is None, DUE), "tray icon stayed after restoring"
        p.wid = d.window(TITLE)
        d.screenshot("restored")

        # Close ends the program.
        p.activate()
        p.click(BUTTON["close"])
        assert d.wait_exit(p.proc, DUE) is not None, "close did not end the program"
    print("window chrome journey passed")


if __name__ == "__main__":
    main()
