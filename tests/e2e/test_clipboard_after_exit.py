"""Journey: a value copied from the RGB menu stays pasteable after the
program is closed. Without a clipboard manager a small process of the
program's own keeps it until another program copies (then it ends), and it
ends with the display too; a new start of the program is not taken for a
running copy meanwhile. With a clipboard manager the program hands the text
to it as it closes, and no keeper is started. With a manager that claims the
role but never answers, the program waits for it about a second and then
keeps the text itself."""
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from picker import BUTTON, DUE, Desktop, Picker  # noqa: E402

DARK = "#111111"
COPIED = "(17,17,17)"


def keepers(d):
    """Clipboard keepers of the program on this journey's display."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
            if b"--keep-clipboard" not in args:
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue  # gone between the two reads
        if ("DISPLAY=" + d.env["DISPLAY"]).encode() in env:
            found.append(int(pid))
    return found


def copy_value(d, program):
    """Starts the program and copies the RGB value of the dark root from its menu."""
    p = Picker(d, program)
    p.activate()
    d.move_pointer(700, 700)
    assert p.wait_swatch(DARK), "the swatch does not follow onto the dark root"
    d.key("space")  # pick
    assert p.wait_frozen(), "a key did not pick"
    got = p.choose("rgb", 1)
    assert got == COPIED, f"the RGB menu copied {got!r}"
    d.screenshot("copied")
    return p


def copy_and_close(d, program):
    p = copy_value(d, program)
    clicked = time.monotonic()
    p.click(BUTTON["close"])
    code = Desktop.wait_exit(p.proc, 10)
    assert code == 0, f"the program ended with {code}"
    p.closing = time.monotonic() - clicked
    return p


def line_of(proc, seconds):
    """The next line the process writes, or None when none comes in time."""
    ready, _, _ = select.select([proc.stdout], [], [], seconds)
    return proc.stdout.readline().strip() if ready else None


def paste(d):
    return d.clipboard()


def without_manager(program):
    with Desktop("clipboard_after_exit") as d:
        d.run(["xsetroot", "-solid", DARK])
        copy_and_close(d, program)
        assert d.wait_for(lambda: paste(d) == COPIED, DUE), f"after the program ended the paste gave {paste(d)!r}"
        kept = keepers(d)
        assert len(kept) == 1, f"keepers: {kept}"
        d.screenshot("closed-text-pasteable")

        # A new start is a new picker, not a hand-over to the keeper.
        again = Picker(d, program)
        assert again.proc.poll() is None, "the new start ended: it took the keeper for a running copy"
        again.click(BUTTON["close"])
        assert Desktop.wait_exit(again.proc, 10) == 0
        assert paste(d) == COPIED, "the text went with the second run"

        # Another program copies: the keeper has nothing more to do.
        d.set_clipboard("another program's text")
        assert d.wait_for(lambda: not keepers(d), DUE), "the keeper stayed after another program copied"

        # The display goes away: so does a keeper.
        copy_and_close(d, program)
        assert d.wait_for(lambda: keepers(d), DUE), "no keeper for the second copy"
        kept = keepers(d)
    assert Desktop.wait_for(lambda: not any(os.path.exists(f"/proc/{pid}") for pid in kept), DUE), \
        "the keeper outlived its display"


def with_manager(program, manager):
    with Desktop("clipboard_to_manager") as d:
        d.run(["xsetroot", "-solid", DARK])
        m = subprocess.Popen([manager], env=d.env, stdout=subprocess.PIPE, text=True)
        d.procs.append(m)
        assert line_of(m, DUE) == "ready", "the stand-in clipboard manager did not start"
        started = time.monotonic()
        copy_and_close(d, program)
        line = line_of(m, 10)
        assert line == "saved " + COPIED, f"the manager got {line!r}"
        assert time.monotonic() - started < 15
        assert not keepers(d), "a keeper was started although a clipboard manager runs"
        assert d.wait_for(lambda: paste(d) == COPIED, DUE), f"paste from the manager gave {paste(d)!r}"
        d.screenshot("closed-manager-holds-text")


def with_silent_manager(program, manager):
    with Desktop("clipboard_to_silent_manager") as d:
        d.run(["xsetroot", "-solid", DARK])
        m = subprocess.Popen([manager, "--silent"], env=d.env, stdout=subprocess.PIPE, text=True)
        d.procs.append(m)
        assert line_of(m, 5) == "ready", "the stand-in clipboard manager did not start"
        p = copy_and_close(d, program)
        assert line_of(m, 5) == "asked", "the program did not ask the manager"
        print(f"closing with a manager that never answers took {p.closing:.2f} s")
        # About a second for the manager, then the keeper; far below the
        # toolkit's own wait of 5 s and more.
        assert p.closing < 4, f"closing took {p.closing:.1f} s"
        assert d.wait_for(lambda: paste(d) == COPIED, 5), f"after the program ended the paste gave {paste(d)!r}"
        assert len(keepers(d)) == 1, f"keepers: {keepers(d)}"
        d.screenshot("closed-keeper-holds-text")


def main():
    program, manager = sys.argv[1], sys.argv[2]
    without_manager(program)
    with_manager(program, manager)
    with_silent_manager(program, manager)
    print("clipboard after exit journey passed")


if __name__ == "__main__":
    main()
