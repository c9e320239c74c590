"""Whole-process figures of this program beside a peer colour picker.

In one run, under one Xvfb with jwm, for each program in turn: start-up
time to its first window shown, memory (PSS) two seconds after start-up,
CPU seconds used during 10 s of continuous pointer motion over changing
screen content, and during 10 s with the pointer still.

    python3 bench/process/compare.py build-release/src/app/mavisto [--peer gpick] [--magnifier]
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from desktop import DUE, Desktop  # noqa: E402

CLK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK  # utime + stime


def pss_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def motion_script(seconds, step_ms=10):
    """One xdotool call that moves the pointer along a rectangle for `seconds`."""
    cmds = []
    n = int(seconds * 1000 / step_ms)
    x, y, dx = 500, 600, 3
    for i in range(n):
        x += dx
        if x > 1100 or x < 500:
            dx = -dx
            y = 600 + (i // 50) % 200
        cmds += ["mousemove", str(x), str(y), "sleep", f"{step_ms / 1000:.3f}"]
    return ["xdotool"] + cmds


def measure(d, name, argv, title, setup=None):
    t0 = time.monotonic()
    proc = d.start(*argv)
    wid = d.window(title, 30)
    startup = time.monotonic() - t0
    if not wid:
        raise RuntimeError(f"{name}: no window titled {title!r}")
    time.sleep(2)
    pss = pss_kib(proc.pid)
    d.activate(wid)
    if setup:
        setup(d, wid)
    d.move_pointer(800, 700)
    time.sleep(1)
    c0 = cpu_seconds(proc.pid)
    d.run(motion_script(10))
    moving = cpu_seconds(proc.pid) - c0
    c0 = cpu_seconds(proc.pid)
    time.sleep(10)
    still = cpu_seconds(proc.pid) - c0
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
    return {"name": name, "startup_s": startup, "pss_mib": pss / 1024, "cpu_moving_s": moving, "cpu_still_s": still}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--peer", default="gpick")
    ap.add_argument("--magnifier", action="store_true", help="show this program's magnifier first")
    args = ap.parse_args()
    results = []
    with Desktop("bench") as d:
        # Changing content under the pointer: columns of two colours.
        d.root_pattern("#AA3311", "#3366AA", cell=3)

        def show_magnifier(d, wid):
            x, y, _, _ = d.geometry(wid)
            d.move_pointer(x + 142 + 11, y + 98 + 10)  # "Show Magnifier"
            d.click()
            # Shown once the window has grown to hold it (the zoom row is below).
            if not d.wait_for(lambda: (d.geometry(wid) or (0, 0, 0, 0))[3] == 255, DUE):
                raise RuntimeError("the magnifier did not show")

        results.append(measure(d, "mavisto", [os.path.abspath(args.program)], "^Mavisto 1\\.5$",
                               show_magnifier if args.magnifier else None))
        if shutil.which(args.peer):
            results.append(measure(d, args.peer, [args.peer], "Gpick"))
    keys = ["startup_s", "pss_mib", "cpu_moving_s", "cpu_still_s"]
    print(f"{'program':10} " + " ".join(f"{k:>13}" for k in keys))
    for r in results:
        print(f"{r['name']:10} " + " ".join(f"{r[k]:13.3f}" for k in keys))
    if len(results) == 2:
        a, b = results
        print(f"{'ratio':10} " + " ".join(f"{(a[k] / b[k] if b[k] else float('nan')):13.3f}" for k in keys))


if __name__ == "__main__":
    main()
