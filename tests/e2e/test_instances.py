"""Journey: the window comes back where it was left; a second start while the
first copy is visible hands over and ends without a window; a second start
while the first is in the tray shows the "already running" balloon."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from picker import BUTTON, TITLE, Desktop, Picker  # noqa: E402
from test_window_chrome import tray_icon  # noqa: E402


def windows(d):
    out = d.run(["xdotool", "search", "--onlyvisible", "--name", TITLE], check=False) or ""
    return out.split()


def main():
    program = sys.argv[1]
    with Desktop("instances") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        p = Picker(d, program)
        assert (p.x, p.y) == (205, 148), f"first start at {(p.x, p.y)}"
        # Drag the window by its skin to a new place.
        d.move_pointer(p.x + 100, p.y + 14)
        d.run(["xdotool", "mousedown", "1"])
        for step in range(1, 11):
            d.move_pointer(p.x + 100 + 30 * step, p.y + 14 + 20 * step)
            time.sleep(0.05)
        d.run(["xdotool", "mouseup", "1"])
        time.sleep(0.5)
        p.refresh_geometry()
        moved = (p.x, p.y)
        assert moved != (205, 148), "the window did not move"
        d.screenshot("moved")

        # A second start hands over and ends; only one window stays.
        second = subprocess.run([program, "a", "b"], env=d.env, timeout=20, capture_output=True)
        assert second.returncode == 0, f"second copy ended with {second.returncode}"
        assert len(windows(d)) == 1, "a second window appeared"

        # In the tray, a second start shows the balloon and the first stays hidden.
        p.activate()
        p.click(BUTTON["tray"])
        assert d.wait_for(lambda: not windows(d), 3), "did not hide in the tray"
        time.sleep(11)  # let the first balloon go
        subprocess.run([program], env=d.env, timeout=20)
        time.sleep(0.8)
        shot = d.screenshot("already-running")
        assert not windows(d), "a second start brought the hidden copy back"
        icon = tray_icon(d)
        assert icon, "tray icon gone"
        balloons = [w for w in (d.run(["xdotool", "search", "--onlyvisible", "--class", "mavisto"], check=False) or "").split()
                    if d.geometry(w)[2] > 100]
        assert balloons, "no balloon after the second start"
        d.move_pointer(*icon[1])
        time.sleep(0.2)
        d.click()
        assert d.wait_for(lambda: windows(d), 3), "tray click did not restore"
        p.wid = windows(d)[0]
        p.refresh_geometry()
        p.activate()
        p.click(BUTTON["close"])
        p.proc.wait(5)

        # The next start comes back where the window was left.
        q = Picker(d, program)
        assert (q.x, q.y) == moved, f"restarted at {(q.x, q.y)}, left at {moved}"
        d.screenshot("restarted")
    print("instances journey passed")


if __name__ == "__main__":
    main()
