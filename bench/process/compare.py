"""Whole-process figures of this program beside a peer colour picker.

In one run, under one Xvfb with jwm, each program in turn, several rounds
(three by default), medians reported:

- start-up time to its first window shown, memory (PSS) two seconds later;
- CPU seconds of the program and of the X server (the time every thread
  spent on a CPU, from /proc/PID/task/*/schedstat: the exact figure that
  utime + stime round to the kernel's tick) during 10 s of pointer motion beside the window (about 100 moves a second
  over changing screen content), and during 10 s with the pointer still;
- the X server's CPU for the same motion with no picker running, for scale;
- the same while the picker is not the active window (another window is),
  while it is minimised, and while it is in the tray (this program only:
  the peer has no such button).

This program runs twice a round: compact, and with the magnifier shown at
its initial zoom 25. The peer runs with its main window. A bare Qt Widgets
window (bench/process/bare_window, built with the benchmarks) gives the
toolkit's own share of start-up and memory, for scale.

    python3 bench/process/compare.py build-release/src/app/mavisto [--peer gpick] [--runs 3]
"""
import argparse
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from desktop import DUE, Desktop  # noqa: E402

CLK = os.sysconf("SC_CLK_TCK")
TITLE = "^Mavisto 1\\.5$"
# Buttons in the picker window's coordinates (centres).
MAGNIFIER_BUTTON = (153, 108)
MIN_BUTTON = (181, 14)
TRAY_BUTTON = (160, 14)
MAGNIFIED_HEIGHT = 255  # the window's height with the magnifier and its zoom row shown
WINDOW_SECONDS = 10


def ticks(path):
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def threads(pid):
    try:
        return set(os.listdir(f"/proc/{pid}/task"))
    except FileNotFoundError:
        return set()


def cpu_seconds(pid, exact=True):
    """Time on a CPU of every thread of the process, in seconds. utime and
    stime come in whole ticks of 10 ms, too coarse for an idle program, so
    the scheduler's own count (schedstat, nanoseconds) of the live threads is
    taken; exact=False gives utime + stime of the whole process instead,
    ended threads included."""
    if not exact:
        return ticks(f"/proc/{pid}/stat") / CLK
    total = 0
    for tid in threads(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # ended in between: the caller sees it in the thread set
    return total / 1e9


def memory_kib(pid):
    """PSS and private (USS) memory. PSS shares library pages among every
    process of the machine that maps them, so it moves with what else runs."""
    out = {"Pss": 0, "Private_Clean": 0, "Private_Dirty": 0}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            key = line.split(":")[0]
            if key in out:
                out[key] = int(line.split()[1])
    return out["Pss"], out["Private_Clean"] + out["Private_Dirty"]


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


class Window:
    """CPU of the program and of the X server over one measuring window: the
    exact figure, unless a thread ended during the window (its time would be
    lost), then utime + stime."""

    def __init__(self, pid, xpid):
        self.pid, self.xpid = pid, xpid

    def __enter__(self):
        self.tids = threads(self.pid), threads(self.xpid)
        self.start = [(cpu_seconds(p), cpu_seconds(p, exact=False)) for p in (self.pid, self.xpid)]
        return self

    def __exit__(self, *exc):
        deltas = []
        for p, tids, (exact0, ticks0) in zip((self.pid, self.xpid), self.tids, self.start):
            if tids <= threads(p):
                deltas.append(cpu_seconds(p) - exact0)
            else:
                deltas.append(cpu_seconds(p, exact=False) - ticks0)
        self.own, self.x = deltas
        return False


class ClientList:
    """When a window first joins the window manager's list of managed
    windows (_NET_CLIENT_LIST), read from one xprop that reports each change
    as it comes: polling with a process a probe would load the X server while
    the program starts and would round the time to the probe's period."""

    def __init__(self, d):
        self.d = d

    def __enter__(self):
        self.spy = subprocess.Popen(["stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_CLIENT_LIST"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=self.d.env)
        self.lines = queue.Queue()
        threading.Thread(target=self.read, daemon=True).start()
        self.known = set(self.next_ids(5) or [])  # the list as it stands
        return self

    def __exit__(self, *exc):
        self.spy.kill()
        self.spy.wait()
        return False

    def read(self):
        for line in self.spy.stdout:
            self.lines.put((time.monotonic(), line))

    def next_ids(self, seconds):
        try:
            when, line = self.lines.get(timeout=seconds)
        except queue.Empty:
            return None
        self.when = when
        return re.findall(r"0x[0-9a-f]+", line.split(":", 1)[-1])

    def first(self, title, seconds):
        """(window id, time it joined) of the first new window whose name matches."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ids = self.next_ids(max(0.0, end - time.monotonic()))
            if ids is None:
                return None
            for wid in ids:
                if wid in self.known:
                    continue
                self.known.add(wid)
                name = self.d.query(["xdotool", "getwindowname", str(int(wid, 16))]) or ""
                if re.search(title, name.strip()):
                    return int(wid, 16), self.when
        return None


def settle(seconds=1.0):
    time.sleep(seconds)


def expect(d, state, what):
    """Waits for the state a click brings; a figure measured without it would be of another case."""
    if not d.wait_for(state, DUE):
        raise RuntimeError(f"{what} did not happen")


def magnifier_shown(d, wid):
    return (d.geometry(wid) or (0, 0, 0, 0))[3] == MAGNIFIED_HEIGHT


def measure(d, name, argv, title, kind, other):
    """One round of one program. kind: "peer", "compact" or "magnifier"."""
    xpid = d.procs[0].pid
    out = {}
    with ClientList(d) as clients:
        t0 = time.monotonic()
        proc = d.start(*argv)
        shown = clients.first(title, 30)
    if not shown:
        raise RuntimeError(f"{name}: no window titled {title!r}")
    out["startup_s"] = shown[1] - t0
    wid = str(shown[0])
    time.sleep(2)
    pss, uss = memory_kib(proc.pid)
    out["pss_mib"], out["uss_mib"] = pss / 1024, uss / 1024
    if kind == "bare":
        stop(proc)
        return out
    d.activate(wid)
    x, y, _, _ = d.geometry(wid)

    def click(point):
        d.move_pointer(x + point[0], y + point[1])
        settle(0.3)
        d.click()
        settle(0.5)

    if kind == "magnifier":
        click(MAGNIFIER_BUTTON)
        expect(d, lambda: magnifier_shown(d, wid), "showing the magnifier")
    d.move_pointer(800, 700)
    settle()
    with Window(proc.pid, xpid) as w:
        d.run(motion_script(WINDOW_SECONDS))
    out["moving_own_s"], out["moving_x_s"] = w.own, w.x
    with Window(proc.pid, xpid) as w:
        time.sleep(WINDOW_SECONDS)
    out["still_own_s"], out["still_x_s"] = w.own, w.x

    if kind != "magnifier":
        # Another window active: the picker stays on screen, not in front.
        d.activate(other)
        settle()
        with Window(proc.pid, xpid) as w:
            d.run(motion_script(WINDOW_SECONDS))
        out["inactive_own_s"], out["inactive_x_s"] = w.own, w.x

        d.activate(wid)
        settle()
        if kind == "peer":
            d.run(["xdotool", "windowminimize", "--sync", wid], check=False)
        else:
            click(MIN_BUTTON)
        expect(d, lambda: d.geometry(wid) is None, "minimising")
        settle()
        with Window(proc.pid, xpid) as w:
            d.run(motion_script(WINDOW_SECONDS))
        out["minimised_own_s"], out["minimised_x_s"] = w.own, w.x

        if kind == "compact":
            d.activate(wid)  # restores it from the taskbar
            d.wait_for(lambda: d.window(title, 1), 5)
            settle()
            x, y, _, _ = d.geometry(wid)
            click(TRAY_BUTTON)
            expect(d, lambda: d.geometry(wid) is None, "hiding in the tray")
            settle()
            with Window(proc.pid, xpid) as w:
                d.run(motion_script(WINDOW_SECONDS))
            out["tray_own_s"], out["tray_x_s"] = w.own, w.x

    stop(proc)
    return out


def stop(proc):
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()


ROWS = [
    # key, label
    ("startup_s", "start-up to first window shown, s"),
    ("pss_mib", "memory (PSS) after start-up, MiB"),
    ("uss_mib", "private memory (USS) after start-up, MiB"),
    ("moving_own_s", "own CPU, 10 s of pointer motion"),
    ("moving_x_s", "X server CPU, 10 s of pointer motion"),
    ("moving_sum_s", "own + X server CPU, 10 s of pointer motion"),
    ("still_own_s", "own CPU, 10 s with the pointer still"),
    ("still_x_s", "X server CPU, 10 s with the pointer still"),
    ("inactive_own_s", "own CPU, 10 s of motion, another window active"),
    ("minimised_own_s", "own CPU, 10 s of motion, minimised"),
    ("tray_own_s", "own CPU, 10 s of motion, in the tray"),
]


def medians(rounds):
    keys = set().union(*(r.keys() for r in rounds))
    for r in rounds:
        if "moving_own_s" in r:
            r["moving_sum_s"] = r["moving_own_s"] + r["moving_x_s"]
    keys.add("moving_sum_s")
    return {k: statistics.median(r[k] for r in rounds if k in r) for k in keys if any(k in r for r in rounds)}


def fmt(v, key):
    if v is None:
        return "-"
    return f"{v:.1f}" if key.endswith("_mib") else f"{v:.3f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--peer", default="gpick")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--no-peer", action="store_true")
    ap.add_argument("--only", choices=["compact", "magnifier"], help="run only this configuration of the program")
    ap.add_argument("--title", default=TITLE, help="pattern of the picker window's title (older builds differ)")
    ap.add_argument("--bare", help="the bare Qt window (default: bench/process/bare_window of the program's build)")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    bare = args.bare or os.path.join(os.path.dirname(program), "..", "..", "bench", "process", "bare_window")
    bare = os.path.abspath(bare) if os.access(bare, os.X_OK) else None
    peer = None if args.no_peer else shutil.which(args.peer)
    kinds = [args.only] if args.only else ["compact", "magnifier"]
    rounds = {k: [] for k in ["peer"] + kinds + ["bare"]}
    with Desktop("bench") as d:
        # Changing content under the pointer: columns of two colours.
        d.root_pattern("#AA3311", "#3366AA", cell=3)
        # The window that takes the focus in the inactive case, away from the motion.
        d.start("xmessage", "-geometry", "+40+500", "-name", "bench-other", "another window")
        other = d.window("bench-other", 10) or d.window("xmessage", 10)
        for i in range(args.runs):
            # What the motion itself costs the server, with no picker running.
            with Window(os.getpid(), d.procs[0].pid) as w:
                d.run(motion_script(WINDOW_SECONDS))
            rounds.setdefault("desktop", []).append({"moving_x_s": w.x})
            if peer:
                rounds["peer"].append(measure(d, args.peer, [peer], "Gpick", "peer", other))
            for k in kinds:
                rounds[k].append(measure(d, "mavisto", [program], args.title, k, other))
            if bare:
                rounds["bare"].append(measure(d, "bare_window", [bare], "^Bare Qt window$", "bare", other))
            print(f"round {i + 1} of {args.runs}:", file=sys.stderr)
            for k, v in rounds.items():
                if v:
                    print(f"  {k}: " + ", ".join(f"{key} {val:.3f}" for key, val in sorted(v[-1].items())),
                          file=sys.stderr, flush=True)
    desktop = rounds.pop("desktop")
    med = {k: medians(v) for k, v in rounds.items() if v}
    cols = [k for k in ["peer"] + kinds + ["bare"] if k in med]
    names = {"peer": args.peer, "compact": "Mavisto compact", "magnifier": "Mavisto magnifier",
             "bare": "bare Qt window"}
    heads = [names[c] for c in cols]
    if "peer" in med:
        heads += [f"{names[c]} / {args.peer}" for c in kinds]
    print(f"Medians of {args.runs} rounds, {os.cpu_count()} cores, CPU in seconds per {WINDOW_SECONDS} s window")
    print("| figure | " + " | ".join(heads) + " |")
    print("|---" * (len(heads) + 1) + "|")
    for key, label in ROWS:
        cells = [fmt(med[c].get(key), key) for c in cols]
        if "peer" in med:
            for c in kinds:
                a, b = med[c].get(key), med["peer"].get(key)
                cells.append("-" if a is None or not b else f"{a / b:.2f}")
        print(f"| {label} | " + " | ".join(cells) + " |")
    x_alone = statistics.median(r["moving_x_s"] for r in desktop)
    print(f"X server CPU for the same 10 s of motion with no picker running: {x_alone:.3f} s (median)")


if __name__ == "__main__":
    main()
