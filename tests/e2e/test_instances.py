"""Journey: the window comes back where it was left; a second start while the
first copy is visible hands over and ends without a window; a second start
that cannot reach the first (stopped) says so in an error box and on standard
error; a second start while the first is in the tray shows the "already
running" balloon."""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from picker import BUTTON, CLASS, DUE, TITLE, Desktop, Picker, balloons, tray_icon  # noqa: E402


def windows(d):
    return (d.query(["xdotool", "search", "--onlyvisible", "--name", TITLE]) or "").split()


def main():
    program = sys.argv[1]
    with Desktop("instances") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        p = Picker(d, program)
        assert (p.x, p.y) == (205, 148), f"first start at {(p.x, p.y)}"
        # Drag the window by its skin to a new place.
        d.move_pointer(p.x + 100, p.y + 14)
        d.run(["xdotool", "mousedown", "1"])

        def moved_from(box):
            now = d.geometry(p.wid)
            return now if now and now != box else None
        box = d.geometry(p.wid)
        for step in range(1, 11):
            d.move_pointer(p.x + 100 + 30 * step, p.y + 14 + 20 * step)
            # The next step once the window has followed (should the move begin
            # late, it catches up on a later step).
            box = d.wait_for(lambda: moved_from(box), 2) or box
        d.run(["xdotool", "mouseup", "1"])
        p.refresh_geometry()
        moved = (p.x, p.y)
        assert moved != (205, 148), "the window did not move"
        d.screenshot("moved")

        # A second start hands over and ends; only one window stays.
        second = subprocess.run([program, "a", "b"], env=d.env, timeout=60, capture_output=True)
        assert second.returncode == 0, f"second copy ended with {second.returncode}"
        assert len(windows(d)) == 1, "a second window appeared"

        # A first copy that does not answer: the second start says so and ends.
        os.kill(p.proc.pid, signal.SIGSTOP)
        try:
            second = subprocess.Popen([program, "c"], env=d.env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE, text=True)
            d.procs.append(second)

            def box():
                return [wid for wid, name, _ in d.shown(cls=CLASS)
                        if wid in (d.query(["xdotool", "search", "--pid", str(second.pid)]) or "").split()]
            shown = d.wait_for(box, DUE)
            d.screenshot("does-not-answer")
            assert shown, "no box from a second start that cannot reach the first"
            assert d.window_info(shown[0])["name"] == "Mavisto 1.5", d.window_info(shown[0])
            d.activate(shown[0])
            d.key("Return")
            code = d.wait_exit(second, DUE)
            assert code == 1, f"a second start that reached nothing ended with {code}"
            said = second.stderr.read()
            assert "is already running but does not answer" in said, said
        finally:
            os.kill(p.proc.pid, signal.SIGCONT)

        # In the tray, a second start shows the balloon and the first stays hidden.
        p.activate()
        p.click(BUTTON["tray"])
        assert d.wait_for(lambda: not windows(d), DUE), "did not hide in the tray"
        # The hiding shows a balloon of its own. Each balloon is a new window: the
        # second start's balloon is one that was not there before it.
        first = d.wait_for(lambda: balloons(d), DUE)
        assert first, "no balloon on hiding in the tray"
        subprocess.run([program], env=d.env, timeout=60)
        new = d.wait_for(lambda: balloons(d) - first, DUE)
        d.screenshot("already-running")
        assert not windows(d), "a second start brought the hidden copy back"
        icon = tray_icon(d)
        assert icon, "tray icon gone"
        assert new, "no balloon after the second start"
        d.move_pointer(*icon[1])
        d.click()
        assert d.wait_for(lambda: windows(d), DUE), "tray click did not restore"
        p.wid = windows(d)[0]
        p.refresh_geometry()
        p.activate()
        p.click(BUTTON["close"])
        assert d.wait_exit(p.proc, DUE) is not None, "the close button did not end the program"

        # The next start comes back where the window was left.
        q = Picker(d, program)
        assert (q.x, q.y) == moved, f"restarted at {(q.x, q.y)}, left at {moved}"
        d.screenshot("restarted")
    print("instances journey passed")


if __name__ == "__main__":
    main()
