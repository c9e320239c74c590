"""Journey: the program hides in the tray, always on top, and the window
manager that holds the tray ends normally (SIGTERM), then starts again with
a tray or without one. Whatever comes, the picker ends up where the user can
reach it, on the new window manager's taskbar or as an icon in its tray, and
still always on top. Once more with the window manager held between letting
go of its tray and its end, so that what the program asks of it meanwhile
goes unanswered, as it does on a slow or busy machine. And back by a click
on the icon, also after the window manager restarted in place (the tray and
the icon stay): always on top still."""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from picker import DUE, Desktop, Picker, picker_window, tray_icon  # noqa: E402
from test_clipboard_after_exit import line_of  # noqa: E402
from test_tray_gone import client_list, hide_in_tray, normal  # noqa: E402

# held in its end, a tray in the next window manager
CASES = [(False, True), (False, False), (True, True), (True, False)]
ROUNDS = 2
CLICKS = 6  # a restore that loses the state did so about every other time


def reachable(d):
    """The picker on the window manager's taskbar (listed, shown normal), or its icon in the tray."""
    wid = picker_window(d)
    if wid and hex(int(wid)) in client_list(d) and normal(d, wid):
        return wid
    return tray_icon(d)


def sockets(pid):
    """The sockets a process has open (its X connection among them)."""
    found = set()
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                link = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if link.startswith("socket:"):
                found.add(link)
    except OSError:
        pass
    return found


def end_window_manager(d, held, stopper):
    """Ends the window manager; True when it was held with its connection still open."""
    pid = d.wm.pid
    connection = sockets(pid)
    if held:
        stop = subprocess.Popen([stopper, str(pid)], env=d.env, stdout=subprocess.PIPE, text=True)
        d.procs.append(stop)
        assert line_of(stop, 5) == "ready", "the stopper does not watch the tray"
    d.wm.send_signal(signal.SIGTERM)
    took = False
    if held:
        assert line_of(stop, 5) == "stopped", "the window manager was not held"
        # On a loaded machine it may have closed its connection before the
        # stopper got to it: then nothing holds the program's requests.
        took = bool(connection & sockets(pid))
        if took:
            # A held window manager maps nothing: a bounded look, in which the
            # program hears that its tray is gone and asks to be shown.
            assert Desktop.stays(lambda: not picker_window(d), 1.0), "shown while the window manager was held"
        os.kill(pid, signal.SIGCONT)
    assert Desktop.wait_exit(d.wm, DUE) is not None, "the window manager did not end"
    return took


def main():
    program, stopper = sys.argv[1], sys.argv[2]
    with Desktop("tray_ends") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        p = Picker(d, program)
        p.put_on_top()
        holds = 0
        for round in range(ROUNDS):
            for held, tray in CASES:
                case = f"round {round}, {'held' if held else 'plain'} end, {'a' if tray else 'no'} tray after"
                hide_in_tray(d, p)
                holds += end_window_manager(d, held, stopper)
                # No window manager: nothing hides the picker now.
                assert d.wait_for(lambda: picker_window(d), DUE), f"{case}: the picker did not come back"
                d.start_wm(tray=tray)
                found = d.wait_for(lambda: reachable(d), DUE)
                d.screenshot(f"r{round}-{'held' if held else 'plain'}-{'tray' if tray else 'notray'}")
                assert found, f"{case}: neither on the taskbar nor in the tray"
                p.wid = picker_window(d)
                assert p.wid, f"{case}: the picker is in the tray, not on the taskbar"
                assert d.wait_for(lambda: "ABOVE" in d.wm_state(p.wid), DUE), \
                    f"{case}: no longer always on top ({d.wm_state(p.wid)})"
                p.refresh_geometry()
                if not tray:
                    d.stop_wm()
                    d.start_wm(tray=True)
                    p.wid = d.wait_for(lambda: reachable(d), DUE)
                    p.refresh_geometry()
        print(f"held in its end: {holds} of {ROUNDS * sum(held for held, _ in CASES)} window managers")
        assert holds, "no window manager was held in its end: the journey proved nothing of that case"
        for click in range(CLICKS + 1):
            restart = click == CLICKS  # restarted in place: the tray stays, with the icon in it
            hide_in_tray(d, p)
            if restart:
                panel = d.panel(with_dock=True)
                d.run(["jwm", "-restart"])
                assert d.wait_for(lambda: d.panel(with_dock=True) not in (None, panel), DUE), "jwm did not restart"
            icon = d.wait_for(lambda: tray_icon(d), DUE)
            assert icon and not picker_window(d), f"click {click}: the picker is not in the tray"
            d.move_pointer(*icon[1])
            d.click()
            p.wid = d.wait_for(lambda: picker_window(d), DUE)
            assert p.wid, f"click {click}: a click on the icon did not bring the picker back"
            assert d.wait_for(lambda: "ABOVE" in d.wm_state(p.wid), DUE), \
                f"click {click}{' after a restart' if restart else ''}: no longer always on top"
            p.refresh_geometry()
        assert p.proc.poll() is None, "the program ended"
    print("tray ends journey passed")


if __name__ == "__main__":
    main()
