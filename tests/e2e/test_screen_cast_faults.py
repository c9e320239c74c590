"""Journey: the screen cast refused, not offered, or ended by the desktop,
in a headless GNOME session whose portal is the test portal
(tests/support/portal_service.cpp): the program falls back to what it does
without a cast (the values read X windows only; a key press picks through
the desktop's colour pick) and casts nothing of its own.

- refused: the desktop's answer to Start is the user's no;
- no metadata: the desktop offers a screen cast without the pointer;
- closed: the test portal forwards to mutter's own screen cast, so the
  program reads the fixture live, until the desktop ends the session;
- monitor added: forwarded likewise, the program live on one monitor; a
  monitor comes (mutter's virtual monitor): the program casts it too, at
  once, and reads it; the monitor goes: one stream again;
- native Wayland, refused: nothing is read ("n/a"), a key press picks
  through the desktop.

    test_screen_cast_faults.py PROGRAM CAST_GRAB PORTAL
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from cast_picker import CastPicker, field, stripe  # noqa: E402
from desktop import DUE, Desktop  # noqa: E402
from gnome import SKIP, Gnome, missing  # noqa: E402

PROGRAM, CAST_GRAB, PORTAL = sys.argv[1], sys.argv[2], sys.argv[3]
PICKED = "#336699"  # the test portal's colour pick: 0.2, 0.4, 0.6


def main():
    why = missing()
    if why:
        print("skipped:", why)
        sys.exit(SKIP)
    with Gnome("screen_cast_faults", CAST_GRAB, portal=False) as g:
        g.start_fixture()
        log = os.path.join(g.tmp, "portal.log")
        streams = os.path.join(g.tmp, "streams")
        with open(streams, "w") as f:
            f.write("0:0,0,1280,720")
        cases = [("monitor added", ["--cast-forward", "--cast-streams-file", streams], False),
                 ("refused", ["--cast-answer", "start=1"], False),
                 ("no metadata", ["--cast-cursor-modes", "3"], False),
                 ("closed by the desktop", ["--cast-forward", "--cast-close-after", "2500"], False),
                 ("refused, native", ["--cast-answer", "start=1"], True)]
        for name, args, native in cases:
            print("case:", name)
            if os.path.exists(log):
                os.remove(log)
            portal = g.spawn("test-portal", [PORTAL, "--log", log, "--answer", "0", "--color", "0.2,0.4,0.6", *args],
                             stdout=subprocess.PIPE, text=True)
            assert portal.stdout.readline().strip() == "ready", "the test portal did not start"
            p = CastPicker(g, PROGRAM, native=native)
            try:
                if name == "monitor added":
                    monitor_added(g, p, streams)
                else:
                    check(g, p, name, log, native)
            except AssertionError:
                g.screenshot("failure-" + name.replace(" ", "-").replace(",", ""))
                raise
            p.proc.terminate()
            p.proc.wait(10)
            portal.terminate()
            portal.wait(10)
            assert Desktop.wait_for(lambda: not g.owned("org.freedesktop.portal.Desktop"), DUE)
    print("screen cast faults journey passed")


def logged(log):
    try:
        return open(log).read().splitlines()
    except FileNotFoundError:
        return []


def monitor_added(g, p, streams):
    x, y, want = stripe(3)
    g.move_pointer(x, y)
    assert p.wait_swatch(want) == want, f"no live value through the forwarded cast: {p.swatch()}"
    assert g.program_streams() == 1
    # The desktop streams what it has at each start: the journey tells the test portal.
    remove, colour = g.add_virtual_monitor((200, 100))
    bx, by, bw, bh = g.monitor_boxes()[1]
    with open(streams, "w") as f:
        f.write("0:0,0,1280,720;0:%d,%d,%d,%d" % (bx, by, bw, bh))
    assert Desktop.wait_for(lambda: g.program_streams() == 2, DUE), \
        f"the added monitor is not cast: {g.program_streams()} streams"
    g.move_pointer(1279, 100)
    g.nudge_pointer(bx + 200 - 1279, by + 100 - 100)
    assert p.wait_swatch(colour) == colour, f"the added monitor reads {p.swatch()}, not {colour}"
    # It goes again: one stream, and the first monitor reads on.
    with open(streams, "w") as f:
        f.write("0:0,0,1280,720")
    remove()
    assert Desktop.wait_for(lambda: g.program_streams() == 1, DUE), "the monitor that went is still cast"
    g.move_pointer(*field(1)[:2])
    assert p.wait_swatch(field(1)[2]) == field(1)[2], "not live after the monitor went"
    g.screenshot("monitor-added")


def check(g, p, name, log, native):
    if name.startswith("closed"):
        # Live through the desktop's cast first: every monitor's frames, the pointer as metadata.
        x, y, want = stripe(3)
        g.move_pointer(x, y)
        assert p.wait_swatch(want) == want, f"no live value through the forwarded cast: {p.swatch()}"
        assert g.program_streams() == 1
        # Then the desktop ends the session: no stream is left, and a key press picks as without one.
        assert Desktop.wait_for(lambda: g.program_streams() == 0, DUE), "the ended cast left a stream"
    else:
        x, y, _ = field(0)
        g.move_pointer(x, y)
        started = "cast-start" if name.startswith("refused") else "cast-create"
        if name == "no metadata":
            # Asked what it offers, and asked for nothing more.
            assert Desktop.stays(lambda: not [line for line in logged(log) if line.startswith("cast-create")], 1.0), \
                logged(log)
        else:
            assert Desktop.wait_for(lambda: any(line.startswith(started) for line in logged(log)), DUE), logged(log)
        assert Desktop.stays(lambda: g.program_streams() == 0, 0.5), "a stream of the program's own"
        if native:
            assert p.wait_swatch("#FFFFFF") == "#FFFFFF", "a native client without a cast showed a reading"
    g.screenshot(name.replace(" ", "-").replace(",", ""))
    g.key("space")
    assert Desktop.wait_for(lambda: any(line.startswith("pick ") for line in logged(log)), DUE), \
        f"the key press did not pick through the desktop: {logged(log)}"
    assert p.wait_swatch(PICKED) == PICKED, f"the desktop's colour did not land: {p.swatch()}"
    assert Desktop.wait_for(p.frozen, DUE), "no padlock on the desktop's pick"


if __name__ == "__main__":
    main()
