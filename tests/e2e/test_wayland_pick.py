"""Journey: a Wayland session faked over Xvfb (WAYLAND_DISPLAY and
XDG_SESSION_TYPE set, DISPLAY the Xvfb) with a desktop portal on a bus of
the journey's own. The program runs on X, says in its Info dialog what it
reads, and a key press picks through the desktop: the desktop's colour
lands as a frozen pick, in the palette and in the value menus; the
position menu offers nothing; a cancel changes nothing and a failure says
so in a message box."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bus import Bus  # noqa: E402
from desktop import Grab  # noqa: E402
from palette import INFO_TITLE, RECENT_TITLE, clip_centre, menu_open  # noqa: E402
from picker import A, B, BUTTON, DUE, VALUE, Desktop, Picker, column_of, message_box  # noqa: E402

PROGRAM, PORTAL = sys.argv[1], sys.argv[2]
PADLOCK = (145 + 3 + 34 + 2, 31 + 3 + 31 + 7)
PICKED = "#336699"  # the desktop's 0.2, 0.4, 0.6


def main():
    with Bus() as bus, Desktop("wayland_pick") as d:
        d.root_pattern(A, B)
        d.env.update(WAYLAND_DISPLAY="wayland-mavisto-none", XDG_SESSION_TYPE="wayland",
                     DBUS_SESSION_BUS_ADDRESS=bus.address)
        bus.start_portal(PORTAL, "--answer", "0", "--color", "0.2,0.4,0.6")
        p = Picker(d, PROGRAM)  # found through X: it runs on the X11 platform
        p.activate()

        # The Info dialog carries the session's note under its notice line.
        p.click(BUTTON["info"])
        info = d.window(INFO_TITLE)
        assert info, "the Info dialog did not open"
        ix, iy, _, _ = d.geometry(info)
        d.screenshot("info-note")
        g = Grab(d, ix + 16, iy + 99, 190, 26)
        ink = sum(1 for y in range(iy + 99, iy + 125) for x in range(ix + 16, ix + 206) if g(x, y) != "#FFFFFF")
        assert ink > 200, f"no note in the Info dialog ({ink} pixels of ink)"
        d.key("Escape")
        d.activate(info)
        d.run(["xdotool", "mousemove", str(ix + 202), str(iy + 14), "click", "1"])
        assert d.wait_for(lambda: not d.run(["xdotool", "search", "--onlyvisible", "--name", f"^{INFO_TITLE}$"],
                                            check=False), 5), "the Info dialog stayed"
        p.activate()

        # Live values still follow over X windows.
        d.move_pointer(column_of(A), 640)
        assert p.wait_swatch(A), "live values do not follow over X"
        d.key("space")  # the desktop picks
        assert p.wait_swatch(PICKED, 5), "the desktop's colour did not land"
        shot = d.screenshot("frozen-desktop-pick")
        assert d.pixel(shot, *p.at(PADLOCK)) != PICKED, "no padlock"
        picks = [line for line in bus.logged() if line.startswith("pick ")]
        assert len(picks) == 1, picks
        assert picks[0].split()[1] == "x11:%x" % int(p.wid), f"parent window {picks[0]} is not ours ({p.wid})"
        # Frozen: the pointer's moves change nothing.
        d.move_pointer(column_of(B), 700)
        assert d.stays(lambda: p.swatch() == PICKED, 0.5), f"the frozen swatch changed to {p.swatch()}"

        for label, index, want in (("rgb", 2, "rgb(51,102,153)"), ("hex", 1, "#336699"),
                                   ("cmyk", 0, "67,33,0,40"), ("hsb", 0, "210,67,60")):
            got = p.choose(label, index)
            assert got == want, f"{label}: {got!r} != {want!r}"
        # No position is known: its label offers no menu (the RGB label's shows how one would look).
        p.click(VALUE["rgb"])
        assert d.wait_for(lambda: menu_open(d), 3), "the RGB menu did not open"
        d.key("Escape")
        assert d.wait_for(lambda: not menu_open(d), 3)
        p.click(VALUE["pixel"])
        assert d.stays(lambda: not menu_open(d), 0.5), "the position label offered a made-up position"
        d.screenshot("no-position-menu")
        assert p.swatch() == PICKED

        # The palette holds the desktop's pick.
        p.click(BUTTON["recent"])
        recent = d.window(RECENT_TITLE)
        assert recent, "the palette window did not open"
        rx, ry, _, _ = d.geometry(recent)
        cx, cy = clip_centre(0)
        assert d.wait_for(lambda: Grab(d, rx + cx, ry + cy, 1, 1)(rx + cx, ry + cy) == PICKED, DUE), \
            "the palette lacks the pick"
        d.screenshot("palette")
        p.click(BUTTON["recent"])
        p.activate()

        # Release; a cancelled desktop pick changes nothing.
        d.key("space")
        d.move_pointer(column_of(B), 700)
        assert p.wait_swatch(B), "released picker does not follow"
        bus.start_portal(PORTAL, "--answer", "1")
        d.key("space")
        assert d.wait_for(lambda: len([x for x in bus.logged() if x.startswith("pick ")]) == 2, 5), bus.logged()
        d.move_pointer(column_of(A), 700)
        assert p.wait_swatch(A), "a cancelled pick froze the picker"

        # A failing desktop says so.
        bus.start_portal(PORTAL, "--answer", "2")
        d.key("space")
        box = d.wait_for(lambda: message_box(d), 5)
        assert box, "no message for the failed pick"
        d.screenshot("failure-message")
        d.activate(box)
        d.key("Return")
        assert d.wait_for(lambda: not message_box(d), 5), "the message stayed"
        p.activate()
        d.move_pointer(column_of(B), 700)
        assert p.wait_swatch(B), "a failed pick froze the picker"
    print("wayland pick journey passed")


if __name__ == "__main__":
    main()
