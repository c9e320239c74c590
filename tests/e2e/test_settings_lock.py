"""Journey: a FIFO where the settings' lock belongs (Freeware.ini.lock). It
froze the program for good as the palette opened (the save of the palette's
place waited on it), its hand-over channel went silent and every later start
handed over to the frozen copy. Now the window answers with the palette open,
a second start brings the first forward, a value copied stays pasteable
after a close that ends at once, and the program says on standard error that
the settings are not stored."""
import os
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from palette import BUTTON, DUE, HIDE, Desktop, Palette, Picker  # noqa: E402
from picker import picker_window  # noqa: E402

DARK = "#111111"
COPIED = "(17,17,17)"


def active(d):
    return (d.query(["xdotool", "getactivewindow"]) or "").strip()


def main():
    program = sys.argv[1]
    with Desktop("settings_lock") as d:
        d.run(["xsetroot", "-solid", DARK])
        folder = os.path.join(d.env["XDG_CONFIG_HOME"], "Korvane")
        os.makedirs(folder)
        lock = os.path.join(folder, "Freeware.ini.lock")
        os.mkfifo(lock)

        p = Picker(d, program)
        p.activate()
        p.click(BUTTON["recent"])
        pal = Palette(d)  # its place is recorded as it opens: a save
        d.move_pointer(700, 700)
        assert p.wait_swatch(DARK), "the window does not answer with the palette open"
        d.screenshot("palette-open")

        # Behind another program's window, a second start hands over and brings the picker forward.
        cover = subprocess.Popen(["xmessage", "-geometry", "+180+130", "-title", "cover", "another program's window"],
                                 env=d.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        d.procs.append(cover)
        covering = d.window("^cover$")
        assert covering, "the covering window did not appear"
        d.activate(covering)
        started = time.monotonic()
        second = subprocess.run([program], env=d.env, timeout=60, capture_output=True)
        assert second.returncode == 0, f"the second start ended with {second.returncode}: {second.stderr!r}"
        assert d.wait_for(lambda: active(d) == p.wid, DUE), \
            f"the second start did not bring the picker forward (active {active(d)}, picker {p.wid})"
        assert time.monotonic() - started < DUE, "the hand-over took its time"
        d.screenshot("brought-forward")
        cover.terminate()
        assert d.window_gone("^cover$"), "the covering window stayed"
        p.activate()

        # A value copied, the close: at once, and the value stays.
        d.key("space")  # pick
        assert p.wait_frozen(), "a key did not pick"
        got = p.choose("rgb", 1)
        assert got == COPIED, f"the RGB menu copied {got!r}"
        # The palette closed first: its close records its place, a save too.
        # NOTE: with the palette open, the picker's close button loses its first
        # click now and then under jwm (a fault of its own, not of the settings).
        pal.click(HIDE)
        assert pal.gone(), "the palette did not close"
        p.activate()
        p.click(BUTTON["close"])
        code = d.wait_exit(p.proc, DUE)
        assert code == 0, f"the close did not end the program (ended: {code})"
        assert d.wait_for(lambda: d.clipboard() == COPIED, 5), f"after the close the paste gave {d.clipboard()!r}"
        d.screenshot("closed-text-pasteable")

        assert stat.S_ISFIFO(os.lstat(lock).st_mode), "the FIFO was replaced"
        with open(os.path.join(d.outdir, "program.log")) as f:
            said = f.read()
        assert f'settings not stored: "{lock}" is not a plain file' in said, f"nothing said about the lock: {said!r}"

        # A later start is a new picker, not a hand-over to a frozen copy.
        again = Picker(d, program)
        assert again.proc.poll() is None, "the next start ended"
        again.activate()
        again.click(BUTTON["close"])
        assert d.wait_exit(again.proc, DUE) == 0, "the next start did not close"
        assert not picker_window(d)
    print("settings lock journey passed")


if __name__ == "__main__":
    main()
