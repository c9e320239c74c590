"""Whole-process figures of this program beside a peer colour picker.

In one run, under one Xvfb with jwm per scale and round, each program in
turn, several rounds (three by default); the table gives each figure's
median and the rounds' spread (min-max), and the ratios to the peer, taken
round by round (the peer and this program measured within a minute of each
other) with their spread:

- start-up time to the first window shown, memory (PSS, and the private
  USS) two seconds later;
- CPU seconds of the program and of the X server (the time every thread
  spent on a CPU, from /proc/PID/task/*/schedstat: the exact figure that
  utime + stime round to the kernel's tick; read every quarter second, so a
  thread that ends within a window, as Qt's pooled threads do half a minute
  after their last job, counts up to its last reading) during 10 s of pointer motion
  beside the window, about 100 moves a second, for each motion pattern and
  backdrop (scenes.py), and during 10 s with the pointer still;
- the X server's CPU for the same motion with no picker running, for scale;
- at scale 1 over the checkerboard, the same while the picker is not the
  active window (another window is), while it is minimised, and while it is
  in the tray (this program only: the peer has no such button).

Scales: 1 on a 1920 x 1080 screen, 2 on a 3840 x 2160 one, with this
program under QT_SCALE_FACTOR=2 and the peer under GDK_SCALE=2; the rows
"scale 2 / scale 1" compare start-up and private memory of each program.

This program runs twice a case: compact, and with the magnifier shown at
its initial zoom 25. The peer runs with its main window. Every window is
placed at the top left, left of the motion. A bare Qt Widgets window
(bench/process/bare_window, built with the benchmarks) gives the toolkit's
own share of start-up and memory, for scale.

The 1-minute load average of the machine is noted at every measuring
window; a round measured under a changing load should be run again.

    python3 bench/process/compare.py build-release/src/app/mavisto [--runs 3] [--no-peer]
        [--only compact|magnifier] [--pattern sweep|lissajous] [--backdrop checkerboard|gradient|noise]
        [--scale 1|2] [--no-extras] [--split]

--pattern, --backdrop and --scale may each be given more than once; left
out, every one is measured.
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
sys.path.insert(0, os.path.dirname(__file__))
from desktop import DUE, Desktop  # noqa: E402
import scenes  # noqa: E402

TITLE = "^Mavisto 1\\.5$"
# Buttons in the picker window's logical coordinates (centres).
MAGNIFIER_BUTTON = (153, 108)
MIN_BUTTON = (181, 14)
TRAY_BUTTON = (160, 14)
MAGNIFIED_HEIGHT = 255  # the window's logical height with the magnifier and its zoom row shown
WINDOW_SECONDS = 10
PLACE = (40, 40)  # logical top-left of every measured window


def motion_script(seconds):
    """The sweep at its place of old (500..1100 across, from row 600), left of
    which the other benchmarks' windows sit on their 1280 x 1024 screens."""
    return scenes.motion_script(seconds, "sweep", origin=(500, 600))


def threads(pid):
    try:
        return set(os.listdir(f"/proc/{pid}/task"))
    except FileNotFoundError:
        return set()


def memory_kib(pid):
    """PSS, private (USS) and private written memory. PSS shares library
    pages among every process of the machine that maps them, so it moves
    with what else runs; so does USS, whose clean part counts the library
    pages no other process maps at the moment. The written (dirty) pages,
    heap and rasters among them, are the program's own whatever else runs."""
    out = {"Pss": 0, "Private_Clean": 0, "Private_Dirty": 0}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            key = line.split(":")[0]
            if key in out:
                out[key] = int(line.split()[1])
    return out["Pss"], out["Private_Clean"] + out["Private_Dirty"], out["Private_Dirty"]


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


LOADS = []  # the 1-minute load average at each measuring window of the run


def thread_times(pid):
    """{thread id: seconds on a CPU} of every live thread of the process."""
    out = {}
    for tid in threads(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                out[tid] = int(f.read().split()[0]) / 1e9
        except (FileNotFoundError, ProcessLookupError):
            pass  # ended in between
    return out


def cpu_seconds(pid):
    """Time on a CPU of every live thread of the process, in seconds."""
    return sum(thread_times(pid).values())


class Window:
    """CPU of the program and of the X server over one measuring window, from
    the scheduler's count of every thread. Threads come and go (Qt's pooled
    threads end half a minute after their last job), and an ended thread's
    count is gone with it: each thread's count is read every quarter of a
    second, and one that ends counts up to its last reading."""

    POLL = 0.25

    def __init__(self, pid, xpid):
        self.pid, self.xpid = pid, xpid

    def __enter__(self):
        LOADS.append(load_average())
        self.first = [thread_times(p) for p in (self.pid, self.xpid)]
        self.last = [dict(f) for f in self.first]
        self.done = threading.Event()
        self.poller = threading.Thread(target=self.poll, daemon=True)
        self.poller.start()
        return self

    def poll(self):
        while not self.done.wait(self.POLL):
            self.read()

    def read(self):
        for p, last in zip((self.pid, self.xpid), self.last):
            last.update(thread_times(p))

    def __exit__(self, *exc):
        self.done.set()
        self.poller.join()
        self.read()
        self.own, self.x = (sum(t - first.get(tid, 0.0) for tid, t in last.items())
                            for first, last in zip(self.first, self.last))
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


def magnifier_shown(d, wid, scale=1):
    return (d.geometry(wid) or (0, 0, 0, 0))[3] == MAGNIFIED_HEIGHT * scale


def scale_env(kind, scale):
    if scale == 1:
        return {}
    return {"GDK_SCALE": str(scale)} if kind == "peer" else {"QT_SCALE_FACTOR": str(scale)}


def place(d, wid, scale):
    """Moves the window to the top left, clear of every motion."""
    px, py = PLACE[0] * scale, PLACE[1] * scale

    def there():
        d.run(["xdotool", "windowmove", wid, str(px), str(py)], check=False)
        box = d.geometry(wid)
        return box and abs(box[0] - px) <= 12 * scale and abs(box[1] - py) <= 40 * scale and box
    box = d.wait_for(there, DUE, 0.3)
    if not box:
        raise RuntimeError(f"the window did not move to {px}, {py}: {d.geometry(wid)}")
    return box


def fresh_settings(d):
    """Every start from the program's defaults: the stored placement of a
    window left in the tray by the case before would start it minimised."""
    shutil.rmtree(os.path.join(d.env["XDG_CONFIG_HOME"], "Korvane"), ignore_errors=True)


def measure(d, name, argv, title, kind, scale, patterns, other, extras):
    """One round of one program over the backdrop now shown. kind: "peer",
    "compact", "magnifier" or "bare"."""
    xpid = d.procs[0].pid
    out = {}
    if kind != "peer":
        fresh_settings(d)
    with ClientList(d) as clients:
        t0 = time.monotonic()
        proc = d.start(*argv, extra_env=scale_env(kind, scale))
        shown = clients.first(title, 30)
    if not shown:
        raise RuntimeError(f"{name}: no window titled {title!r}")
    out["startup_s"] = shown[1] - t0
    wid = str(shown[0])
    time.sleep(2)
    pss, uss, dirty = memory_kib(proc.pid)
    out["pss_mib"], out["uss_mib"], out["dirty_mib"] = pss / 1024, uss / 1024, dirty / 1024
    if kind == "bare":
        stop(proc)
        return out
    place(d, wid, scale)
    d.activate(wid)

    def click(point):
        x, y, _, _ = d.geometry(wid)
        d.move_pointer(x + point[0] * scale, y + point[1] * scale)
        settle(0.3)
        d.click()
        settle(0.5)

    if kind == "magnifier":
        click(MAGNIFIER_BUTTON)
        expect(d, lambda: magnifier_shown(d, wid, scale), "showing the magnifier")
    x, y, w, h = d.geometry(wid)
    if x + w >= scenes.motion_left(scale) - 20:
        raise RuntimeError(f"{name}'s window ({x}, {y}, {w} x {h}) reaches into the motion")
    for pattern in patterns:
        first = scenes.motion_script(0.01, pattern, scale)
        d.move_pointer(int(first[2]), int(first[3]))
        settle()
        with Window(proc.pid, xpid) as m:
            d.run(scenes.motion_script(WINDOW_SECONDS, pattern, scale))
        out[f"moving_{pattern}_own_s"], out[f"moving_{pattern}_x_s"] = m.own, m.x
    d.move_pointer(*scenes.still_point(scale))
    settle()
    with Window(proc.pid, xpid) as m:
        time.sleep(WINDOW_SECONDS)
    out["still_own_s"], out["still_x_s"] = m.own, m.x

    if extras and kind != "magnifier":
        # Another window active: the picker stays on screen, not in front.
        d.activate(other)
        settle()
        with Window(proc.pid, xpid) as m:
            d.run(motion_script(WINDOW_SECONDS))
        out["inactive_own_s"], out["inactive_x_s"] = m.own, m.x

        d.activate(wid)
        settle()
        if kind == "peer":
            d.run(["xdotool", "windowminimize", "--sync", wid], check=False)
        else:
            click(MIN_BUTTON)
        expect(d, lambda: d.geometry(wid) is None, "minimising")
        settle()
        with Window(proc.pid, xpid) as m:
            d.run(motion_script(WINDOW_SECONDS))
        out["minimised_own_s"], out["minimised_x_s"] = m.own, m.x

        if kind == "compact":
            d.activate(wid)  # restores it from the taskbar
            d.wait_for(lambda: d.window(title, 1), 5)
            settle()
            click(TRAY_BUTTON)
            expect(d, lambda: d.geometry(wid) is None, "hiding in the tray")
            settle()
            with Window(proc.pid, xpid) as m:
                d.run(motion_script(WINDOW_SECONDS))
            out["tray_own_s"], out["tray_x_s"] = m.own, m.x

    stop(proc)
    for pattern in patterns:
        out[f"moving_{pattern}_sum_s"] = out[f"moving_{pattern}_own_s"] + out[f"moving_{pattern}_x_s"]
    out["still_sum_s"] = out["still_own_s"] + out["still_x_s"]
    return out


def stop(proc):
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()


# ---------------------------------------------------------------- the table

def cell(values, key=""):
    """Median and the rounds' spread of a list of figures."""
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    digits = 1 if key.endswith("_mib") else 2 if key == "ratio" else 3
    med = f"{statistics.median(values):.{digits}f}"
    if len(values) == 1:
        return med
    return f"{med} ({min(values):.{digits}f}–{max(values):.{digits}f})"


class Results:
    """Figures by (scale, backdrop, kind), one dict per round."""

    def __init__(self, runs):
        self.runs = runs
        self.by = {}

    def add(self, rnd, scale, backdrop, kind, figures):
        self.by.setdefault((scale, backdrop, kind), {})[rnd] = figures

    def per_round(self, kind, key, scale, backdrops):
        """One figure a round: the median over the given backdrops' cases."""
        out = []
        for rnd in range(self.runs):
            vals = [self.by.get((scale, b, kind), {}).get(rnd, {}).get(key) for b in backdrops]
            vals = [v for v in vals if v is not None]
            out.append(statistics.median(vals) if vals else None)
        return out


def ratios(a, b):
    return [x / y if x is not None and y else None for x, y in zip(a, b)]


def print_table(res, args, kinds, scales, patterns, backdrops):
    cols = [k for k in ["peer"] + kinds + ["bare"] if any(k == key[2] for key in res.by)]
    names = {"peer": args.peer, "compact": "Mavisto compact", "magnifier": "Mavisto magnifier",
             "bare": "bare Qt window"}
    heads = [names[c] for c in cols]
    with_peer = "peer" in cols
    if with_peer:
        heads += [f"{names[c]} / {args.peer}" for c in kinds]
    print(f"Medians of {args.runs} rounds (min–max), {os.cpu_count()} cores, "
          f"CPU in seconds per {WINDOW_SECONDS} s window")
    print("| figure | " + " | ".join(heads) + " |")
    print("|---" * (len(heads) + 1) + "|")

    def row(label, key, scale, bds):
        series = {c: res.per_round(c, key, scale, bds) for c in cols}
        cells = [cell(series[c], key) for c in cols]
        if with_peer:
            for c in kinds:
                r = ratios(series[c], series["peer"])
                cells.append(cell(r, "ratio"))
        if any(c != "-" for c in cells):
            print(f"| {label} | " + " | ".join(cells) + " |")

    for scale in scales:
        row(f"scale {scale}: start-up to first window shown, s", "startup_s", scale, backdrops)
        row(f"scale {scale}: memory (PSS) after start-up, MiB", "pss_mib", scale, backdrops)
        row(f"scale {scale}: private memory (USS) after start-up, MiB", "uss_mib", scale, backdrops)
        row(f"scale {scale}: of it written (private dirty), MiB", "dirty_mib", scale, backdrops)
    for scale in scales:
        for pattern in patterns:
            for b in backdrops:
                row(f"scale {scale}: own + X server CPU, {pattern} over {b}", f"moving_{pattern}_sum_s", scale, [b])
                if args.split:
                    row(f"scale {scale}: own CPU, {pattern} over {b}", f"moving_{pattern}_own_s", scale, [b])
                    row(f"scale {scale}: X server CPU, {pattern} over {b}", f"moving_{pattern}_x_s", scale, [b])
        for b in backdrops:
            row(f"scale {scale}: own + X server CPU, pointer still over {b}", "still_sum_s", scale, [b])
            if args.split:
                row(f"scale {scale}: own CPU, pointer still over {b}", "still_own_s", scale, [b])
                row(f"scale {scale}: X server CPU, pointer still over {b}", "still_x_s", scale, [b])
    if 1 in scales and "checkerboard" in backdrops:
        row("scale 1: own CPU, motion, another window active", "inactive_own_s", 1, ["checkerboard"])
        row("scale 1: own CPU, motion, minimised", "minimised_own_s", 1, ["checkerboard"])
        row("scale 1: own CPU, motion, in the tray", "tray_own_s", 1, ["checkerboard"])
    if 1 in scales and 2 in scales:
        for key, label in (("startup_s", "start-up"), ("uss_mib", "private memory (USS)"),
                           ("dirty_mib", "private dirty memory")):
            cells = [cell(ratios(res.per_round(c, key, 2, backdrops), res.per_round(c, key, 1, backdrops)), "ratio")
                     for c in cols]
            cells += ["-"] * (len(heads) - len(cells))
            print(f"| {label}, scale 2 / scale 1 | " + " | ".join(cells) + " |")
    for scale in scales:
        for pattern in patterns:
            alone = res.per_round("desktop", f"moving_{pattern}_x_s", scale, ["-"])
            print(f"X server CPU for 10 s of the {pattern} at scale {scale} with no picker running: {cell(alone)} s")
    if LOADS:
        print(f"Load average (1 min) at the measuring windows: {min(LOADS):.1f}–{max(LOADS):.1f}, "
              f"median {statistics.median(LOADS):.1f}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--peer", default="gpick")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--no-peer", action="store_true")
    ap.add_argument("--only", choices=["compact", "magnifier"], help="run only this configuration of the program")
    ap.add_argument("--pattern", action="append", choices=scenes.PATTERNS, help="motion pattern (default: all)")
    ap.add_argument("--backdrop", action="append", choices=scenes.BACKDROPS, help="screen backdrop (default: all)")
    ap.add_argument("--scale", action="append", type=int, choices=[1, 2], help="device scale (default: both)")
    ap.add_argument("--no-extras", action="store_true", help="leave out the inactive, minimised and tray cases")
    ap.add_argument("--split", action="store_true", help="also rows of own and X server CPU apart")
    ap.add_argument("--title", default=TITLE, help="pattern of the picker window's title (older builds differ)")
    ap.add_argument("--bare", help="the bare Qt window (default: bench/process/bare_window of the program's build)")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    bare = args.bare or os.path.join(os.path.dirname(program), "..", "..", "bench", "process", "bare_window")
    bare = os.path.abspath(bare) if os.access(bare, os.X_OK) else None
    peer = None if args.no_peer else shutil.which(args.peer)
    kinds = [args.only] if args.only else ["compact", "magnifier"]
    patterns = args.pattern or list(scenes.PATTERNS)
    backdrops = args.backdrop or list(scenes.BACKDROPS)
    scales = sorted(set(args.scale or [1, 2]))
    res = Results(args.runs)
    for rnd in range(args.runs):
        for scale in scales:
            width, height = scenes.screen_size(scale)
            with Desktop("bench", width=width, height=height) as d:
                # The window that takes the focus in the inactive case, away from the motion.
                d.start("xmessage", "-geometry", f"+40+{height - 200}", "-name", "bench-other", "another window")
                other = d.window("bench-other", 10) or d.window("xmessage", 10)
                for b in backdrops:
                    scenes.set_backdrop(d, b)
                    extras = not args.no_extras and scale == 1 and b == "checkerboard"
                    if b == backdrops[0]:
                        # What the motion itself costs the server, with no picker running.
                        alone = {}
                        for pattern in patterns:
                            with Window(os.getpid(), d.procs[0].pid) as m:
                                d.run(scenes.motion_script(WINDOW_SECONDS, pattern, scale))
                            alone[f"moving_{pattern}_x_s"] = m.x
                        res.add(rnd, scale, "-", "desktop", alone)
                    runs = [("peer", args.peer, [peer], "Gpick")] if peer else []
                    runs += [(k, "mavisto", [program], args.title) for k in kinds]
                    for kind, name, argv, title in runs:
                        load0 = load_average()
                        figures = measure(d, name, argv, title, kind, scale, patterns, other, extras)
                        res.add(rnd, scale, b, kind, figures)
                        print(f"round {rnd + 1} of {args.runs}, scale {scale}, {b}, {name} {kind} "
                              f"(load {load0:.1f}–{load_average():.1f}): " +
                              ", ".join(f"{k} {v:.3f}" for k, v in sorted(figures.items())),
                              file=sys.stderr, flush=True)
                if bare:
                    res.add(rnd, scale, backdrops[-1], "bare",
                            measure(d, "bare_window", [bare], "^Bare Qt window$", "bare", scale, [], other, False))
    print_table(res, args, kinds, scales, patterns, backdrops)


if __name__ == "__main__":
    main()
