"""Journeys over the desktop's monitors, seen through the window manager:
a stored maximised state comes up as the normal small window (and is saved
as normal); two RandR monitors on one X screen, the picker and the recent
picks window on the primary one at the right, which is then removed: both
windows come over onto the remaining monitor, the palette beside the picker
as at its first showing; with QT_SCALE_FACTOR=2 and the
primary monitor 1280 pixels right of the origin the "Pixel" value and its
copy menu read the pointer's place from the primary's corner, and the menu
opens at the pointer; monitors at ratios 1 and 2, the picker moved from one
to the other: its whole window at each, and the hand cursor drawn for each."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from monitors import Monitors  # noqa: E402
from desktop import unlike_drawing  # noqa: E402
from picker import A, B, BUTTON, DUE, VALUE, Desktop, Picker, untitled  # noqa: E402

RECENT = "Recent Picks"


def settings_file(d):
    return os.path.join(d.env["XDG_CONFIG_HOME"], "Korvane", "Freeware.ini")


def store(d, left, top, state):
    os.makedirs(os.path.dirname(settings_file(d)), exist_ok=True)
    with open(settings_file(d), "w") as f:
        f.write("[Mavisto%201.5]\n")
        for key, value in (("Left", left), ("Top", top), ("Width", 222), ("Height", 124), ("State", state)):
            f.write(f"Main%20Window\\{key}={value}\n")


def stored_state_two(program):
    with Desktop("stored_state_two") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        store(d, 300, 260, 2)
        p = Picker(d, program)

        def small_and_normal():
            box = d.geometry(p.wid)
            return box == (300, 260, 222, 124) and not {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"} & d.wm_state(p.wid)
        # The stored state is applied from a posted message after the showing: look for a while.
        assert Desktop.stays(small_and_normal, 1.0), f"window {d.geometry(p.wid)}, state {d.wm_state(p.wid)}"
        d.screenshot("state-2-started")
        p.click(BUTTON["close"])
        assert Desktop.wait_exit(p.proc, 10) == 0
        with open(settings_file(d)) as f:
            text = f.read()
        assert re.search(r"^Main%20Window\\State=0$", text, re.M), f"saved:\n{text}"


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
            recent = d.window(RECENT)
            assert recent, "the recent picks window did not open"
            rx, ry, rw, rh = d.geometry(recent)
            assert rx >= 1280, f"the recent picks window opened at {rx}"
            d.screenshot("two-monitors")

            mons.delete("RIGHT")

            def both_back():
                p.refresh_geometry()
                r = d.geometry(recent)
                return p.x + p.w <= 1280 and r[0] + r[2] <= 1280
            assert d.wait_for(both_back, DUE), f"picker at {p.x}, recent picks at {d.geometry(recent)}"

            # Both came to the remaining monitor's right edge: the palette goes
            # beside the picker again, as at its first showing, not over it.
            def beside():
                p.refresh_geometry()
                return d.geometry(recent) == (p.x - 5 - rw, p.y, rw, rh)
            assert d.wait_for(beside, DUE), f"picker at {(p.x, p.y)}, recent picks at {d.geometry(recent)}"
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


def menu_box(d):
    """The box of the shown popup menu of the program (hints are one line high)."""
    boxes = [box for box in untitled(d) if box[3] > 40]
    return boxes[0] if boxes else None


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
            d.root_pattern(A, B)  # 8-pixel columns: root x 2000 is in an A column
            p.activate()
            d.move_pointer(2011, 600)
            assert p.wait_swatch(B), "the swatch does not follow onto B"
            d.move_pointer(2000, 600)
            assert p.wait_swatch(A), "the swatch does not follow onto A at root 2000, 600"
            d.key("space")  # pick there
            assert p.wait_frozen(), "a key did not pick"
            d.screenshot("picked-at-2000-600")
            # The Pixel value's menu opens at the pointer.
            label = p.at(VALUE["pixel"])
            p.open_menu(VALUE["pixel"])
            menu = d.wait_for(lambda: menu_box(d), DUE)
            d.screenshot("pixel-menu")
            assert menu and abs(menu[0] - label[0]) <= 4 and abs(menu[1] - label[1]) <= 4, \
                f"menu at {menu}, pointer at {label}"
            p.close_menu(["Escape"])
            got = p.choose("pixel", 0)
            assert got == "720x600", f"the Pixel value copied {got!r}"
            assert p.choose("pixel", 2) == "720"
        finally:
            mons.close()


HAND = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "cursors")


def cursor_unlike(d, path):
    """How the cursor the server shows now differs from the drawing at path."""
    w, h, hx, hy, pixels = d.cursor()
    def shown(x, y):
        if x >= w or y >= h:
            return "outside"
        argb = pixels[y * w + x]
        return None if argb >> 24 == 0 else "#%06X" % (argb & 0xFFFFFF) if argb >> 24 == 255 else "partly clear"
    return unlike_drawing(shown, path)


def monitors_of_two_ratios(program):
    """Monitors at ratios 1 and 2 (Qt's scale factor for each screen): the
    picker moved by the window manager onto the one at 2 keeps its logical
    size there, all of it shown, and the hand over a value is drawn for the
    ratio of the monitor the window is on."""
    with Desktop("monitors_of_two_ratios", width=2560, height=1024) as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        mons = Monitors(d.env["DISPLAY"])
        try:
            mons.set("LEFT", 0, 0, 1280, 1024, primary=True, with_output=True)
            mons.set("RIGHT", 1280, 0, 1280, 1024)
            d.env["QT_SCREEN_SCALE_FACTORS"] = "LEFT=1;RIGHT=2"
            p = Picker(d, program)
            p.activate()
            for x, scale, hand in ((1800, 2, "hand@2x.png"), (300, 1, "hand.png")):
                d.run(["xdotool", "windowmove", p.wid, str(x), "300"])
                assert d.wait_for(lambda: d.geometry(p.wid) == (x, 300, 222 * scale, 124 * scale), DUE), \
                    f"at {x} the picker is {d.geometry(p.wid)}, not {222 * scale} x {124 * scale}"
                p.refresh_geometry()
                d.move_pointer(p.x + VALUE["rgb"][0] * scale, p.y + VALUE["rgb"][1] * scale)
                size = 32 * scale
                assert d.wait_for(lambda: d.cursor()[:4] == (size, size, 5 * scale, 0), DUE), \
                    f"over the value at ratio {scale} the cursor is {d.cursor()[:4]}"
                unlike = cursor_unlike(d, os.path.join(HAND, hand))
                assert not unlike, f"the cursor at ratio {scale} is not {hand}: {unlike}"
                d.screenshot(f"at-ratio-{scale}")
        finally:
            mons.close()


def main():
    program = sys.argv[1]
    stored_state_two(program)
    removed_monitor(program)
    scaled_pixel_text(program)
    monitors_of_two_ratios(program)
    print("monitors journey passed")


if __name__ == "__main__":
    main()
