"""Journey: live in a GNOME session through the desktop's screen cast.

The program runs as the session's X client (Xwayland) or as a native
Wayland client, over a native Wayland window of one-pixel stripes and solid
fields. The desktop's question was answered once before (a restore token in
the settings file, a permission-store entry at the desktop), so nothing asks.

- live: every stripe reads exactly as the pointer moves over it, and so
  does a second monitor (Xwayland: two monitors, one stream each), the
  magnifier shows the field under the pointer;
- a key press freezes the colour under the pointer; the copy menus give
  its texts (Xwayland: the X clipboard);
- frozen, or inactive (another window has the focus) the program casts nothing: no stream of its own in PipeWire; active
  again, it reads again.

    test_screen_cast.py PROGRAM CAST_GRAB xwayland|native
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from cast_picker import BUTTON, STRIPES, CastPicker, field, stripe  # noqa: E402
from desktop import DUE, Desktop  # noqa: E402
from gnome import SKIP, Gnome, missing  # noqa: E402

PROGRAM, CAST_GRAB, MODE = sys.argv[1], sys.argv[2], sys.argv[3]
NATIVE = MODE == "native"
# Xwayland: two monitors, the second right of the first; native: one.
MONITORS = ((1280, 720),) if NATIVE else ((1280, 720), (800, 600))


def main():
    why = missing()
    if why:
        print("skipped:", why)
        sys.exit(SKIP)
    with Gnome("screen_cast_" + MODE, CAST_GRAB, monitors=MONITORS, xwayland=not NATIVE) as g:
        print(f"bring-up {g.bringup:.2f} s")
        g.start_fixture()
        token = g.grant()
        g.keep_token(token)
        p = CastPicker(g, PROGRAM, native=NATIVE)
        try:
            journey(g, p)
        except AssertionError:
            g.screenshot("failure")
            raise
    print("screen cast journey passed:", MODE)


def journey(g, p):
    """The steps of the journey, in order (see the top of this file)."""
    # Over the fixture, clear of the picker.
    x0, y0, want = field(0)
    g.move_pointer(x0, y0)
    assert p.wait_swatch(want) == want, f"no live value over a Wayland window: {p.swatch()} for {want}"
    streams = len(MONITORS)
    assert g.program_streams() == streams, f"{g.program_streams()} streams of the program's own, not {streams}"
    g.screenshot("live-field")
    if len(MONITORS) > 1:
        # The second monitor reads as the compositor shows it (its ground: no window is there).
        mx, my, _, _ = g.monitor_boxes()[1]
        there = g.grab(mx + 100, my + 100, 1, 1, monitor=1)(mx + 100, my + 100)
        g.move_pointer(mx + 100, my + 100)
        assert p.wait_swatch(there) == there, f"the second monitor reads {p.swatch()}, not {there}"
        g.move_pointer(x0, y0)

    # Every stripe, one pixel wide, as the pointer moves over them.
    wrong = []
    for i in range(len(STRIPES)):
        x, y, want = stripe(i)
        g.move_pointer(x, y)
        got = p.wait_swatch(want, 5)
        if got != want:
            wrong.append((i, got, want))
    assert not wrong, f"stripes read wrong: {wrong}"
    g.screenshot("live-stripe")

    # The magnifier reads the same frames, in the grown window (mutter once
    # kept an X window at its old height under an unchanged shape).
    p.click(BUTTON["magnifier"])
    x, y, want = field(1)
    g.move_pointer(x, y)
    got = Desktop.poll(p.magnified, lambda c: c == want, DUE)
    g.screenshot("magnifier")
    assert got == want, f"the magnifier shows {got}, not the field's {want}"

    # A key press freezes the colour under the pointer, and moving on changes nothing.
    x, y, want = stripe(13)
    g.move_pointer(x, y)
    assert p.wait_swatch(want) == want
    g.key("space")
    assert Desktop.wait_for(p.frozen, DUE), "no padlock after the key press"
    fx, fy, _ = field(0)
    g.move_pointer(fx, fy)
    assert Desktop.stays(lambda: p.swatch() == want, 0.5), f"the frozen swatch changed to {p.swatch()}"
    g.screenshot("frozen")
    # Frozen: no values are live, and nothing is cast.
    assert Desktop.wait_for(lambda: g.program_streams() == 0, DUE), "the program casts while frozen"

    if not NATIVE:
        r, gg, b = STRIPES[13]
        for label, index, text in (("rgb", 2, f"rgb({r},{gg},{b})"), ("hex", 1, want),
                                   ("pixel", 1, f"{x},{y}")):
            got = choose(g, p, label, index)
            assert got == text, f"{label} menu: {got!r}, not {text!r}"

    # Released and live again, then inactive: the stream goes.
    g.key("space")
    assert Desktop.wait_for(lambda: not p.frozen(), DUE), "the key did not release"
    g.move_pointer(*field(0)[:2])
    assert p.wait_swatch(field(0)[2]) == field(0)[2], "released but not live"
    assert Desktop.wait_for(lambda: g.program_streams() == streams, DUE)
    g.click(*g.other)  # the fixture's small window takes the focus
    assert Desktop.wait_for(lambda: g.program_streams() == 0, DUE), "the program casts while inactive"
    g.screenshot("inactive")
    t = time.monotonic()
    g.click(*p.at((100, 8)))  # the picker's title row: active again
    assert Desktop.wait_for(lambda: g.program_streams() == streams, DUE), "no stream once active again"
    g.move_pointer(*field(1)[:2])
    assert p.wait_swatch(field(1)[2]) == field(1)[2], "active again but not live"
    print(f"active to live again: {time.monotonic() - t:.3f} s")
    assert g.kept_token(), "no restore token kept"


def choose(g, p, label, index):
    """Opens a value label's copy menu, chooses an entry, returns the X clipboard's text."""
    sentinel = "(nothing copied yet)"
    import subprocess
    subprocess.Popen(["xclip", "-selection", "clipboard"], env=g.x_env, stdin=subprocess.PIPE,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).communicate(sentinel.encode(), timeout=10)
    from cast_picker import VALUE
    p.click(VALUE[label])
    assert Desktop.wait_for(p.menu_open, DUE), f"no {label} menu"
    for k in ["Down"] * (index + 2) + ["Return"]:  # the header first; separators are skipped
        g.key(k)
    assert Desktop.wait_for(lambda: not p.menu_open(), DUE), f"the {label} menu stayed"
    return Desktop.poll(lambda: g.x(["xclip", "-selection", "clipboard", "-o"]), lambda t: t not in (None, sentinel),
                        DUE)


if __name__ == "__main__":
    main()
