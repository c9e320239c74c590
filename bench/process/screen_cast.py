"""Figures of the live readout through the desktop's screen cast, beside the
X11 path on the same machine. Several rounds (three by default), medians and
spread reported:

- the program's own CPU seconds over 10 s of pointer motion (100 moves a
  second, over a native Wayland window of stripes and fields) and over 10 s
  with the pointer still: on GNOME (mutter, Xwayland, the real portal and
  PipeWire, the program on Xwayland and as a native Wayland client), and on
  X11 (Xvfb and jwm, xdotool moving the pointer over a root tile pattern);
- the compositor's (mutter's, with its Xwayland) and PipeWire's (pipewire,
  wireplumber) CPU over the same windows, and the compositor's over the same
  motion before the program starts (what the program's cast adds); the X
  server's on X11; the program's CPU by thread (the UI thread, the cast's
  stream thread, the rest);
- the pointer is moved by a helper thread on a D-Bus connection of its own,
  each move sent without waiting for its reply, on a 10 ms schedule;
- the time from a pointer move to the value shown, two ways, in a second
  start of the program with MAVISTO_CAST_TRACE=1 (ScreenCastReader.h):
  inside the program, from the pointer's position arriving at the stream
  thread to the value painted and sent to the window (the trace's lines,
  while the pointer moves at 100 moves a second); and end to end: the
  pointer is moved between two fields of different colours and the
  picker's swatch is watched in the compositor's own pictures (cast_watch),
  what a person sees: the cast's delivery, the program, the compositor's
  next frame;
- the start of the screen cast with a kept restore token, and its stop
  (cast_start).

    python3 bench/process/screen_cast.py BUILD_DIR [--runs 3]

BUILD_DIR holds src/app/mavisto, tests/e2e/cast_grab and bench/process/
cast_watch and cast_start. Needs the system's Python (python3-gi).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "e2e"))
sys.path.insert(0, here)
from cast_picker import CastPicker, field  # noqa: E402
from compare import Window, cpu_seconds, motion_script, thread_times  # noqa: E402
from desktop import DUE, Desktop  # noqa: E402
from gnome import Gnome, missing  # noqa: E402
from picker import A, B, Picker  # noqa: E402

SECONDS = 10


def pids_named(names, env_runtime):
    """Process ids of our own session's daemons, by the runtime folder in their environment."""
    out = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            comm = open(f"/proc/{pid}/comm").read().strip()
            if comm not in names:
                continue
            environ = open(f"/proc/{pid}/environ", "rb").read()
        except (FileNotFoundError, PermissionError, ProcessLookupError):
            continue
        if b"XDG_RUNTIME_DIR=" + env_runtime.encode() + b"\0" in environ:
            out.append(int(pid))
    return out


class Cpu:
    """CPU seconds of several processes over a window (every live thread)."""

    def __init__(self, pids):
        self.pids = pids

    def __enter__(self):
        self.start = {p: cpu_seconds(p) for p in self.pids}
        return self

    def __exit__(self, *exc):
        self.used = {p: cpu_seconds(p) - self.start[p] for p in self.pids}
        return False

    def total(self, pids):
        return sum(self.used[p] for p in pids)


class Mover:
    """Moves the pointer through mutter's remote desktop on a 10 ms schedule: each move is sent without
    waiting for its reply (they stay in order), on the connection that owns the remote desktop session
    (mutter takes calls from it only)."""

    def __init__(self, g, points):
        self.g, self.points = g, points
        self.conn = g.gio()
        self.sent = []  # (steady clock ns, x, y) of each move of the last run

    def run(self, seconds, step=0.01):
        from gi.repository import GLib
        rd = "org.gnome.Mutter.RemoteDesktop"
        boxes = self.g.monitor_boxes()
        ctx = GLib.MainContext.default()
        failed = []

        def answered(conn, result, _data):
            try:
                conn.call_finish(result)
            except GLib.Error as e:
                failed.append(e.message)
        t0 = time.monotonic()
        n = 0
        self.sent = []
        while True:
            due = t0 + n * step
            now = time.monotonic()
            if due - t0 >= seconds:
                break
            if due > now:
                time.sleep(due - now)
            x, y = self.points[n % len(self.points)]
            self.sent.append((time.monotonic_ns(), x, y))
            i, (mx, my) = next(((i, b[:2]) for i, b in enumerate(boxes) if b[0] <= x < b[0] + b[2]), (0, (0, 0)))
            self.conn.call(rd, self.g.rd_session, rd + ".Session", "NotifyPointerMotionAbsolute",
                           GLib.Variant("(sdd)", (self.g.streams[i], float(x - mx), float(y - my))), None, 0, -1,
                           None, answered, None)
            n += 1
            while ctx.pending():
                ctx.iteration(False)
        self.conn.flush_sync(None)
        if failed:
            raise RuntimeError("a move was refused: " + failed[0])
        return n


def by_thread(pid):
    """CPU seconds of each live thread of a process, by its name."""
    out = {}
    for tid, seconds in thread_times(pid).items():
        try:
            name = open(f"/proc/{pid}/task/{tid}/comm").read().strip()
        except (FileNotFoundError, ProcessLookupError):
            continue
        out[name] = out.get(name, 0) + seconds
    return out


POINTS = [(x, 420 if x < 67 else 560) for x in list(range(40, 67)) + list(range(60, 500, 7))]


def gnome_round(build, native):
    g = Gnome("bench_cast_" + ("native" if native else "xwayland"), os.path.join(build, "tests/e2e/cast_grab"),
              xwayland=not native)
    with g:
        g.start_fixture()
        g.keep_token(g.grant())
        runtime = g.env["XDG_RUNTIME_DIR"]
        compositor = pids_named({"mutter", "Xwayland"}, runtime)
        pipewire = pids_named({"pipewire", "wireplumber"}, runtime)
        out = {"load": os.getloadavg()[0]}
        mover = Mover(g, POINTS)
        # The same motion before the program runs: what the compositor spends without its cast.
        time.sleep(1)
        with Cpu(compositor) as c:
            mover.run(SECONDS)
        out["compositor moving, no program"] = c.total(compositor)
        p = CastPicker(g, os.path.join(build, "src/app/mavisto"), native=native)
        x0, y0, want = field(0)
        g.move_pointer(x0, y0)
        if p.wait_swatch(want) != want:
            raise RuntimeError("the program does not read live")
        own = [p.proc.pid]
        time.sleep(1)
        before = by_thread(p.proc.pid)
        with Cpu(own + compositor + pipewire) as c:
            out["moves"] = mover.run(SECONDS)
        after = by_thread(p.proc.pid)
        out["own moving"] = c.total(own)
        ui = "mavisto"
        out["  of it the UI thread"] = after.get(ui, 0) - before.get(ui, 0)
        out["  of it the stream thread"] = after.get("mavisto-cast", 0) - before.get("mavisto-cast", 0)
        out["compositor moving"] = c.total(compositor)
        out["pipewire moving"] = c.total(pipewire)
        time.sleep(1)
        before = by_thread(p.proc.pid)
        with Cpu(own + compositor + pipewire) as c:
            time.sleep(SECONDS)
        after = by_thread(p.proc.pid)
        out["own still"] = c.total(own)
        out["  of it the UI thread "] = after.get(ui, 0) - before.get(ui, 0)
        out["  of it the stream thread "] = after.get("mavisto-cast", 0) - before.get("mavisto-cast", 0)
        out["compositor still"] = c.total(compositor)
        out["pipewire still"] = c.total(pipewire)
        out["latency end to end ms"] = latency(g, p, build)
        p.proc.terminate()
        p.proc.wait(10)
        # Once more with the trace: inside the program, from the pointer's arrival to the value shown.
        log = os.path.join(g.outdir, "program.log")
        start = os.path.getsize(log) if os.path.exists(log) else 0
        p = CastPicker(g, os.path.join(build, "src/app/mavisto"), native=native,
                       extra_env={"MAVISTO_CAST_TRACE": "1"})
        g.move_pointer(x0, y0)
        p.wait_swatch(want)
        mover.run(5)
        p.proc.terminate()
        p.proc.wait(10)
        with open(log) as f:
            f.seek(start)
            shown = [(int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4)))
                     for m in re.finditer(r"mavisto-trace shown pointer=(\d+) shown=(\d+) at=(-?\d+),(-?\d+)", f.read())]
        gaps = [(t_shown - t_pointer) / 1e6 for t_pointer, t_shown, _, _ in shown]
        out["latency inside ms"] = statistics.median(gaps) if gaps else float("nan")
        out["latency inside p90 ms"] = sorted(gaps)[int(len(gaps) * 0.9)] if gaps else float("nan")
        # Before that: from the move's call to its position at the program's stream thread (the
        # compositor and PipeWire), matched by position to the last move there before it came.
        arrivals = []
        for t_pointer, _, x, y in shown:
            sent = [t for t, sx, sy in mover.sent if (sx, sy) == (x, y) and t <= t_pointer]
            if sent:
                arrivals.append((t_pointer - sent[-1]) / 1e6)
        out["move to the stream thread ms"] = statistics.median(arrivals) if arrivals else float("nan")
        return out


def latency(g, p, build, trials=30):
    """Milliseconds from a pointer move to the swatch showing the new field, on the screen."""
    sx, sy = p.at((145 + 3 + 20, 31 + 3 + 20))
    mw, mh = g.monitor_boxes()[0][2:]
    watch = subprocess.Popen([os.path.join(build, "bench/process/cast_watch"), str(g.nodes[g.streams[0]]), str(mw),
                              str(mh), str(sx), str(sy)], env=g.env, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True)
    lines = []
    threading.Thread(target=lambda: [lines.append(line.split()) for line in watch.stdout], daemon=True).start()
    Desktop.wait_for(lambda: lines, DUE)
    out = []
    for t in range(trials):
        x, y, want = field(t % 2 == 0 and 1 or 0)
        seen = len(lines)
        t0 = time.monotonic_ns()
        g.move_pointer(x, y)
        got = Desktop.wait_for(lambda: next((ln for ln in lines[seen:] if ln[1] == want), None), DUE, 0.001)
        if got:
            out.append((int(got[0]) - t0) / 1e6)
        time.sleep(0.1)
    watch.stdin.close()
    watch.wait(5)
    return statistics.median(out) if out else float("nan")


def x11_round(build):
    with Desktop("bench_cast_x11") as d:
        d.root_pattern(A, B)
        p = Picker(d, os.path.join(build, "src/app/mavisto"))
        p.activate()
        d.move_pointer(600, 600)
        if not p.wait_swatch(A) and not p.wait_swatch(B):
            raise RuntimeError("the program does not read live on X11")
        xpid = d.procs[0].pid
        out = {"load": os.getloadavg()[0]}
        time.sleep(1)
        with Window(p.proc.pid, xpid) as w:
            subprocess.run(motion_script(SECONDS), env=d.env, check=False)
        out["own moving"], out["x server moving"] = w.own, w.x
        time.sleep(1)
        with Window(p.proc.pid, xpid) as w:
            time.sleep(SECONDS)
        out["own still"], out["x server still"] = w.own, w.x
        return out


def report(name, rounds):
    print(f"== {name} ({len(rounds)} rounds: median [min, max])")
    for key in rounds[0]:
        vals = [r[key] for r in rounds]
        unit = "" if key in ("moves", "load") or key.endswith("ms") else " s"
        print(f"  {key:22s} {statistics.median(vals):8.3f}{unit}  [{min(vals):.3f}, {max(vals):.3f}]")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    why = missing()
    if why:
        sys.exit("screen_cast.py: " + why)
    # Round by round, the X11 row beside the others: the machine's load moves.
    x11, xw, nat = [], [], []
    for _ in range(a.runs):
        x11.append(x11_round(a.build))
        xw.append(gnome_round(a.build, native=False))
        nat.append(gnome_round(a.build, native=True))
    report("X11 (Xvfb, jwm)", x11)
    report("GNOME, the program on Xwayland, through the screen cast", xw)
    report("GNOME, the program as a native Wayland client, through the screen cast", nat)
    with Gnome("bench_cast_start", os.path.join(a.build, "tests/e2e/cast_grab")) as g:
        token = g.grant()
        res = subprocess.run([os.path.join(a.build, "bench/process/cast_start"), "20", token],
                             env=dict(g.env, QT_QPA_PLATFORM="offscreen"), capture_output=True, text=True, timeout=120)
        print("== screen cast start with a kept token (cast_start)")
        lines = (res.stdout + res.stderr).strip().splitlines()
        at = next((i for i, line in enumerate(lines) if line.startswith("median over")), max(0, len(lines) - 3))
        print("  " + "\n  ".join(lines[at:]))


if __name__ == "__main__":
    main()
