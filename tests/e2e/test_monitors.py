"""Journeys over the desktop's monitors, seen through the window manager:
a stored maximised state comes up as the normal small window (and is saved
as normal); two RandR monitors on one X screen, the picker and the recent
picks window on the primary one at the right, which is then removed: both
windows come over onto the remaining monitor; with QT_SCALE_FACTOR=2 and the
primary monitor 1280 pixels right of the origin the "Pixel" value and its
copy menu read the pointer's place from the primary's corner, and the menu
opens at the pointer."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from monitors import Monitors  # noqa: E402
from picker import BUTTON, TITLE, VALUE, Desktop, Picker  # noqa: E402

RECENT = "Recent Picks"


def settings_file(d):
    return os.path.join(d.env["XDG_CONFIG_HOME"], "Korvane", "Freeware.ini")


def store(d, left, top, state):
    os.makedirs(os.path.dirname(settings_file(d)), exist_ok=True)
    with open(settings_file(d), "w") as f:
        f.write("[Mavisto%201.5]\n")
        for key, value in (("Left", left), ("Top", top), ("Width", 222), ("Height", 124), ("State", state)):
            f.write(f"Main%20Window\\{key}={value}\n")


def wm_state(d, wid):
    return d.run(["xprop", "-id", wid, "_NET_WM_STATE"], check=False) or ""


def stored_state_two(program):
    with Desktop("stored_state_two") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        store(d, 300, 260, 2)
        p = Picker(d, program)
        # The posted state has had its time: it would have been applied by now.
        time.sleep(0.5)
        p.refresh_geometry()
        d.screenshot("state-2-started")
        assert (p.x, p.y, p.w, p.h) == (300, 260, 222, 124), f"window at {(p.x, p.y, p.w, p.h)}"
        assert "MAXIMIZED" not in wm_state(d, p.wid), wm_state(d, p.wid)
        p.click(BUTTON["close"])
        p.proc.wait(10)
        with open(settings_file(d)) as f:
            text = f.read()
        assert re.search(r"^Main%20Window\\State=0$", text, re.M), f"saved:\n{text}"


def window_of(d, title):
    out = d.run(["xdotool", "search", "--onlyvisible", "--name", title], check=False)
    return out.split()[0] if out else None


def removed_monitor(program):
    with Desktop("removed_monitor", width=2560, height=1024) as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        mons = Monitors(d.env["DISPLAY"])
        try:
            mons.set("LEFT", 0, 0, 1280, 1024, with_output=True)
            mons.set("RIGHT", 1280, 0, 1280, 1024, primary=True)
            store(d, 1800, 300, 0)
            p = Picker(d, program)
            assert (p.x, p.y) == (1800, 300), f"the picker started at {(p.x, p.y)}"
            p.click(BUTTON["recent"])
            recent = d.wait_for(lambda: window_of(d, RECENT), 5)
            assert recent, "the recent picks window did not open"
            rx, ry, rw, rh = d.geometry(recent)
            assert rx >= 1280, f"the recent picks window opened at {rx}"
            d.screenshot("two-monitors")

            mons.delete("RIGHT")

            def both_back():
                p.refresh_geometry()
                r = d.geometry(recent)
                return p.x + p.w <= 1280 and r[0] + r[2] <= 1280
            assert d.wait_for(both_back, 5), f"picker at {p.x}, recent picks at {d.geometry(recent)[0]}"
            d.screenshot("right-monitor-removed")
            assert p.y == 300 and d.geometry(recent)[1] == ry, "the windows moved up or down"
            assert p.proc.poll() is None
        finally:
            mons.close()


class ScaledPicker(Picker):
    """The picker with every window coordinate times the scale factor on the screen."""
    scale = 2

    def at(self, point):
        return self.x + point[0] * self.scale, self.y + point[1] * self.scale


def menu_window(d, picker_wid):
    out = d.run(["xdotool", "search", "--onlyvisible", "--class", "mavisto"], check=False) or ""
    for wid in out.split():
        if wid != picker_wid and not window_of(d, RECENT) == wid:
            x, y, w, h = d.geometry(wid)
            if h > 60:
                return wid, (x, y)
    return None


def scaled_pixel_text(program):
    with Desktop("scaled_pixel_text", width=2560, height=1024) as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        mons = Monitors(d.env["DISPLAY"])
        try:
            mons.set("LEFT", 0, 0, 1280, 1024, with_output=True)
            mons.set("RIGHT", 1280, 0, 1280, 1024, primary=True)
            d.env["QT_SCALE_FACTOR"] = "2"
            p = ScaledPicker(d, program)
            assert p.w == 444, f"the window is {p.w} pixels wide at scale 2"
            p.activate()
            d.move_pointer(2000, 600)
            time.sleep(0.5)
            d.key("space")  # pick at root 2000, 600
            time.sleep(0.3)
            d.screenshot("picked-at-2000-600")
            # Open the Pixel value's menu: it opens at the pointer.
            label = p.at(VALUE["pixel"])
            p.click(VALUE["pixel"])
            menu = d.wait_for(lambda: menu_window(d, p.wid), 3)
            d.screenshot("pixel-menu")
            assert menu, "the Pixel copy menu did not open"
            mx, my = menu[1]
            assert abs(mx - label[0]) <= 4 and abs(my - label[1]) <= 4, f"menu at {(mx, my)}, pointer at {label}"
            d.key("Escape")
            time.sleep(0.3)
            got = p.choose("pixel", 0)
            assert got == "720x600", f"the Pixel value copied {got!r}"
            assert p.choose("pixel", 2) == "720"
        finally:
            mons.close()


def main():
    program = sys.argv[1]
    stored_state_two(program)
    removed_monitor(program)
    scaled_pixel_text(program)
    print("monitors journey passed")


if __name__ == "__main__":
    main()
