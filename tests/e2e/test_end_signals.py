"""Journey: the program ended by a signal (SIGTERM from `kill`, SIGINT from
Ctrl+C, SIGHUP from a terminal that closes), with a dialog open or none,
ends as its close button ends it: the picker's new place is in the settings
file and the value copied last still pastes after the program has gone.
Also when the terminal is a real one that closes: its emulator sends the
hang-up and the kernel sends one more as the terminal goes, so SIGHUP comes
twice. And an X server that goes away under the program still leaves the
picker's last place behind."""
import os
import re
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from palette import INFO_TITLE, RECENT_TITLE, Window  # noqa: E402
from picker import BUTTON, DUE, Desktop, Picker  # noqa: E402
from test_clipboard_after_exit import COPIED, DARK, copy_value, keepers  # noqa: E402

# signal, what is open when it comes, where the picker is moved first
CASES = [
    (signal.SIGTERM, None, (400, 300)),
    (signal.SIGINT, INFO_TITLE, (520, 410)),
    (signal.SIGHUP, RECENT_TITLE, (90, 600)),
]


def settings_file(d):
    return os.path.join(d.env["XDG_CONFIG_HOME"], "Korvane", "Freeware.ini")


def stored_place(d):
    """The picker's (Left, Top) in the settings file, None while there is none."""
    text = (Desktop.read_file(settings_file(d)) or b"").decode("latin-1")
    left = re.search(r"^Main%20Window\\Left=(-?\d+)$", text, re.M)
    top = re.search(r"^Main%20Window\\Top=(-?\d+)$", text, re.M)
    return (int(left.group(1)), int(top.group(1))) if left and top else None


def move(d, p, place):
    d.run(["xdotool", "windowmove", "--sync", p.wid, str(place[0]), str(place[1])])
    assert d.wait_for(lambda: (d.geometry(p.wid) or (0, 0))[:2] == place, DUE), f"the picker is at {d.geometry(p.wid)}"


def hang_up_pending(pid):
    """True while a SIGHUP waits to be delivered to the process."""
    with open(f"/proc/{pid}/status") as f:
        pending = {k: int(v, 16) for k, v in (line.split(":") for line in f if line.startswith(("SigPnd", "ShdPnd")))}
    return any(mask & (1 << (signal.SIGHUP - 1)) for mask in pending.values())


class TerminalDesktop(Desktop):
    """Starts the program as a shell in a terminal does: the leader of a
    session of its own whose controlling terminal is a pty."""

    def start(self, program, *args):
        self.terminal, tty = os.openpty()
        p = subprocess.Popen([program, *args], env=self.env, stdin=tty, stdout=tty, stderr=tty,
                             preexec_fn=lambda: os.login_tty(0))
        os.close(tty)
        self.procs.append(p)
        return p

    def close_terminal(self, p):
        """What a terminal emulator does as its window closes: a hang-up for its
        child, then the pty goes, which the kernel tells the session with
        another hang-up. Two hang-ups still pending merge into one: the pty
        goes once the program has taken the first."""
        p.send_signal(signal.SIGHUP)
        assert self.wait_for(lambda: not hang_up_pending(p.pid), DUE), "the hang-up stayed pending"
        os.close(self.terminal)


def ended_by_signal(program, number, opened, place, desktop=Desktop):
    name = "terminal_closed" if desktop is TerminalDesktop else signal.Signals(number).name
    with desktop(f"end_signals_{name}") as d:
        d.run(["xsetroot", "-solid", DARK])
        p = copy_value(d, program)
        if opened == INFO_TITLE:
            p.click(BUTTON["info"])
            Window(d, INFO_TITLE)
        elif opened == RECENT_TITLE:
            p.click(BUTTON["recent"])
            Window(d, RECENT_TITLE)
        move(d, p, place)
        d.screenshot("before-signal")
        if desktop is TerminalDesktop:
            d.close_terminal(p.proc)
        else:
            p.proc.send_signal(number)
        code = Desktop.wait_exit(p.proc, DUE)
        assert code == 0, f"{name}: the program ended with {code}"
        assert stored_place(d) == place, f"{name}: stored {stored_place(d)}, the picker was at {place}"
        assert d.wait_for(lambda: d.clipboard() == COPIED, 5), f"{name}: after the program ended the paste gave " \
                                                               f"{d.clipboard()!r}"
        assert len(keepers(d)) == 1, f"{name}: keepers {keepers(d)}"


def display_gone(program):
    with Desktop("end_display_gone") as d:
        d.run(["xsetroot", "-solid", DARK])
        p = Picker(d, program)
        place = (333, 222)
        move(d, p, place)
        # Nothing shows when the place is kept: the settings file is what to wait for.
        assert d.wait_for(lambda: stored_place(d) == place, DUE), f"stored {stored_place(d)} while running"
        xvfb = d.procs[0]
        xvfb.kill()
        xvfb.wait(5)
        assert Desktop.wait_exit(p.proc, DUE) is not None, "the program outlived its display"
        assert stored_place(d) == place, f"stored {stored_place(d)} after the display went, the picker was at {place}"


def main():
    program = sys.argv[1]
    for number, opened, place in CASES:
        ended_by_signal(program, number, opened, place)
    ended_by_signal(program, signal.SIGHUP, None, (250, 350), TerminalDesktop)
    display_gone(program)
    print("end signals journey passed")


if __name__ == "__main__":
    main()
