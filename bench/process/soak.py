"""Soak run: the real program for a long stretch of continuous ticks.

Under the end-to-end desktop (Xvfb with jwm), shows the magnifier, keeps
the pointer moving over changing screen content, picks and releases every
few seconds (the palette keeps at most 36 picks, so it fills and then
rotates), and samples the program's memory (PSS and RSS) every 10 s.
Memory must level off after the first minute: the run fails when the
program's private memory (USS), at the end or by its fitted trend, rises
above its level at one minute by more than the margin. PSS is printed too,
but not judged: its share of the Qt and X libraries moves whenever other
processes on the machine map or drop them.

    python3 bench/process/soak.py build-release/src/app/mavisto [--minutes 10] [--margin-mib 2]
"""
import argparse
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from palette import RECENT_TITLE  # noqa: E402
from picker import BUTTON, DUE, Desktop, Picker  # noqa: E402


def memory_kib(pid):
    """(PSS, RSS, USS) of a live process in KiB."""
    pss = rss = uss = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                pss = int(line.split()[1])
            elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                uss += int(line.split()[1])
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    return pss, rss, uss


def motion_script(seconds, step_ms=10):
    """One xdotool call that sweeps the pointer back and forth for `seconds`."""
    cmds = []
    x, y, dx = 500, 600, 3
    for i in range(int(seconds * 1000 / step_ms)):
        x += dx
        if x > 1100 or x < 500:
            dx = -dx
            y = 600 + (i // 50) % 200
        cmds += ["mousemove", str(x), str(y), "sleep", f"{step_ms / 1000:.3f}"]
    return ["xdotool"] + cmds


def slope_kib_per_min(series):
    """Least-squares slope of (seconds, KiB) pairs, in KiB per minute."""
    n = len(series)
    if n < 2:
        return 0.0
    mt = sum(t for t, _ in series) / n
    mv = sum(v for _, v in series) / n
    num = sum((t - mt) * (v - mv) for t, v in series)
    den = sum((t - mt) ** 2 for t, _ in series)
    return 60 * num / den if den else 0.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--margin-mib", type=float, default=2)
    ap.add_argument("--pick-every", type=float, default=3, help="seconds between picks")
    args = ap.parse_args()
    duration = args.minutes * 60
    margin = args.margin_mib * 1024

    with Desktop("soak") as d:
        d.root_pattern("#AA3311", "#3366AA", cell=3)  # every step of the pointer changes the colour
        p = Picker(d, os.path.abspath(args.program))
        p.activate()
        p.click(BUTTON["magnifier"])
        # Shown once the window has grown to hold it (the zoom row is below).
        if not d.wait_for(lambda: (d.geometry(p.wid) or (0, 0, 0, 0))[3] == 255, DUE):
            raise SystemExit(f"magnifier not shown: window is {d.geometry(p.wid)}")
        p.refresh_geometry()

        stop = threading.Event()

        def sweep():
            while not stop.is_set():
                subprocess.run(motion_script(5), env=d.env, capture_output=True)

        mover = threading.Thread(target=sweep, daemon=True)
        mover.start()

        samples, picks, reactivations = [], 0, 0
        t0 = time.monotonic()
        next_sample, next_pick = 0.0, args.pick_every
        try:
            while True:
                now = time.monotonic() - t0
                if p.proc.poll() is not None:
                    raise SystemExit(f"the program ended at {now:.0f} s with code {p.proc.returncode}")
                if now >= next_sample:
                    pss, rss, uss = memory_kib(p.proc.pid)
                    samples.append((now, pss, rss, uss))
                    print(f"{now:6.0f} s  PSS {pss / 1024:7.2f}  RSS {rss / 1024:7.2f}  USS {uss / 1024:7.2f} MiB"
                          f"  picks {picks}", flush=True)
                    next_sample += 10
                    if now >= duration:
                        break
                if now >= next_pick:
                    # Picks only land while the picker window is active.
                    if (d.run(["xdotool", "getactivewindow"], check=False) or "").strip() != p.wid:
                        p.activate()
                        reactivations += 1
                    d.key("space")  # pick
                    time.sleep(0.5)
                    d.key("space")  # release
                    picks += 1
                    next_pick += args.pick_every
                time.sleep(0.05)
        finally:
            stop.set()
            mover.join(10)
        p.click(BUTTON["recent"])
        if not d.window(RECENT_TITLE):
            raise SystemExit("the recent picks window did not open")
        d.screenshot("end")

    def summary(label, column):
        values = [s[column] for s in samples]
        at_1min = next(s[column] for s in samples if s[0] >= 60)
        print(f"{label} start {values[0] / 1024:.2f}, at 1 min {at_1min / 1024:.2f}, min {min(values) / 1024:.2f}, "
              f"max {max(values) / 1024:.2f}, end {values[-1] / 1024:.2f} MiB")

    print()
    print(f"picks {picks}, re-activations {reactivations}, samples {len(samples)}")
    summary("PSS", 1)
    summary("RSS", 2)
    summary("USS", 3)
    settled = [(s[0], s[3]) for s in samples if s[0] >= 60]
    base, end = settled[0][1], settled[-1][1]
    trend = slope_kib_per_min(settled) * (settled[-1][0] - settled[0][0]) / 60
    print(f"USS after 1 min: end {(end - base) / 1024:+.2f} MiB, fitted trend {trend / 1024:+.2f} MiB")
    if end - base > margin or trend > margin:
        print(f"FAIL: private memory grows by more than {args.margin_mib} MiB")
        return 1
    print("memory levels off")
    return 0


if __name__ == "__main__":
    sys.exit(main())
