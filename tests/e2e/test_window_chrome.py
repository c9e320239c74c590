"""Journey: always-on-top keeps the picker above another window; minimise to
the taskbar and restore; minimise to the tray with its balloon, restore with
a click on the icon; the close button ends the program."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from picker import BUTTON, TITLE, Desktop, Picker  # noqa: E402

GREY = "#777777"
TITLE_GROUND = (100, 14)  # skin pixel of the title band, free of icons and buttons


def visible(d, wid):
    # NOTE: the toolkit may give the window a new native window when it comes
    # back (after its stays-on-top state changed): look for it by its title.
    out = d.run(["xdotool", "search", "--onlyvisible", "--name", TITLE], check=False) or ""
    return bool(out.split())


def tray_icon(d):
    """The program's tray icon: its small window docked in the window manager's tray."""
    out = d.run(["xdotool", "search", "--onlyvisible", "--class", "mavisto"], check=False) or ""
    for wid in out.split():
        x, y, w, h = d.geometry(wid)
        if w <= 32 and h <= 32:
            return wid, (x + w // 2, y + h // 2)
    return None


def main():
    with Desktop("window_chrome") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        p = Picker(d, sys.argv[1])
        p.activate()
        # Another window over the picker.
        cover = os.path.join(d.tmp, "cover.png")
        d.run(["convert", "-size", "300x300", f"xc:{GREY}", cover])
        other = d.start("display", "-geometry", "+150+100", cover)
        other_wid = d.window("ImageMagick", 10)
        assert other_wid, "the covering window did not appear"
        d.activate(other_wid)
        time.sleep(0.5)
        shot = d.screenshot("covered")
        assert d.pixel(shot, *p.at(TITLE_GROUND)) == GREY, "the other window is not above the picker"

        p.activate()
        p.click(BUTTON["ontop"])
        d.activate(other_wid)
        time.sleep(0.5)
        shot = d.screenshot("on-top")
        assert d.pixel(shot, *p.at(TITLE_GROUND)) != GREY, "always-on-top picker went under"
        p.activate()
        p.click(BUTTON["ontop"])  # off again
        d.activate(other_wid)
        time.sleep(0.5)
        shot = d.screenshot("on-top-off")
        assert d.pixel(shot, *p.at(TITLE_GROUND)) == GREY, "picker stays on top after switching it off"
        other.terminate()
        time.sleep(0.3)

        # Minimise to the taskbar, restore.
        p.activate()
        p.click(BUTTON["min"])
        assert d.wait_for(lambda: not visible(d, p.wid), 3), "picker did not minimise"
        assert tray_icon(d) is None, "minimising to the taskbar showed a tray icon"
        d.screenshot("minimised")
        d.run(["xdotool", "windowactivate", p.wid], check=False)
        assert d.wait_for(lambda: visible(d, p.wid), 3), "picker did not come back from the taskbar"
        p.wid = d.window(TITLE)

        # Minimise to the tray: icon and balloon; a click restores and removes the icon.
        p.activate()
        p.click(BUTTON["tray"])
        assert d.wait_for(lambda: not visible(d, p.wid), 3), "picker did not hide in the tray"
        icon = d.wait_for(lambda: tray_icon(d), 5)
        assert icon, "no tray icon"
        time.sleep(0.5)
        d.screenshot("tray-balloon")
        d.move_pointer(*icon[1])
        time.sleep(0.2)
        d.click()
        assert d.wait_for(lambda: visible(d, p.wid), 3), "tray click did not restore the picker"
        assert d.wait_for(lambda: tray_icon(d) is None, 3), "tray icon stayed after restoring"
        p.wid = d.window(TITLE)
        d.screenshot("restored")

        # Close ends the program.
        p.activate()
        p.click(BUTTON["close"])
        try:
            p.proc.wait(5)
        except subprocess.TimeoutExpired:
            raise AssertionError("close did not end the program")
    print("window chrome journey passed")


if __name__ == "__main__":
    main()
