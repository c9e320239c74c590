"""System calls of the running program while it follows a moving pointer.

Under one Xvfb with jwm: starts the program, makes it the active window
(optionally shows the magnifier), moves the pointer beside it and counts
the system calls of all its threads with `strace -f -c` over 5 s; prints
the counts per 20 ms tick (5 s hold 250 ticks). strace slows every call,
so the figures count work, they do not time it.

    python3 bench/process/syscalls.py build/src/app/mavisto [--magnifier] [--still] [--inactive]
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from compare import DUE, MAGNIFIER_BUTTON, TITLE, Desktop, expect, magnifier_shown, motion_script, place  # noqa: E402
import scenes  # noqa: E402

SECONDS = 5
TICKS = SECONDS * 1000 // 20


def traced(pid):
    """True when every thread of the process has a tracer."""
    try:
        threads = os.listdir(f"/proc/{pid}/task")
        for tid in threads:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                if not any(line.startswith("TracerPid:") and line.split()[1] != "0" for line in f):
                    return False
    except FileNotFoundError:
        return False
    return bool(threads)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--magnifier", action="store_true")
    ap.add_argument("--still", action="store_true", help="keep the pointer still")
    ap.add_argument("--inactive", action="store_true", help="another window is active")
    ap.add_argument("--title", default=TITLE, help="pattern of the picker window's title (older builds differ)")
    args = ap.parse_args()
    with Desktop("syscalls", *scenes.screen_size(1)) as d:
        d.root_pattern("#AA3311", "#3366AA", cell=3)
        proc = d.start(os.path.abspath(args.program))
        wid = d.window(args.title, 30)
        place(d, wid, 1)  # left of the motion
        d.activate(wid)
        x, y, _, _ = d.geometry(wid)
        if args.magnifier:
            d.move_pointer(x + MAGNIFIER_BUTTON[0], y + MAGNIFIER_BUTTON[1])
            time.sleep(0.3)
            d.click()
            expect(d, lambda: magnifier_shown(d, wid), "showing the magnifier")
        if args.inactive:
            d.start("xmessage", "-geometry", "+40+500", "-name", "bench-other", "another window")
            d.activate(d.window("bench-other", 10))
        d.move_pointer(*scenes.still_point(1))
        time.sleep(1)
        out = os.path.join(d.tmp, "strace.txt")
        tracer = subprocess.Popen(["strace", "-f", "-c", "-o", out, "-p", str(proc.pid)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Counting once strace has attached to every thread of the program.
        if not d.wait_for(lambda: tracer.poll() is not None or traced(proc.pid), DUE) or tracer.poll() is not None:
            raise RuntimeError("strace did not attach")
        if args.still:
            time.sleep(SECONDS)
        else:
            d.run(motion_script(SECONDS))
        tracer.send_signal(2)
        tracer.wait(10)
        proc.terminate()
        total = 0
        rows = []
        with open(out) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 5 and parts[0][0].isdigit() and parts[-1] != "total":
                    calls = int(parts[3])
                    rows.append((calls, parts[-1]))
                    total += calls
        rows.sort(reverse=True)
        print(f"system calls per tick ({TICKS} ticks in {SECONDS} s): {total / TICKS:.1f}")
        for calls, name in rows:
            if calls / TICKS >= 0.05:
                print(f"  {name:16} {calls / TICKS:7.2f}")


if __name__ == "__main__":
    main()
