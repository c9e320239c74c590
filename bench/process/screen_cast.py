"""Figures of the live readout through the desktop's screen cast, beside the
X11 path on the same machine. Several rounds (three by default), medians and
spread reported:

- the program's own CPU seconds over 10 s of pointer motion (100 moves a
  second, over a native Wayland window of stripes and fields) and over 10 s
  with the pointer still: on GNOME (mutter, Xwayland, the real portal and
  PipeWire, the program on Xwayland and as a native Wayland client), and on
  X11 (Xvfb and jwm, xdotool moving the pointer over a root tile pattern);
- the compositor's (mutter's, with its Xwayland) and PipeWire's (pipewire,
  wireplumber) CPU over the same windows; the X server's on X11;
- the time from a pointer move to the value shown: the pointer is moved
  between two fields of different colours and the picker's swatch is
  watched in the compositor's own pictures (cast_watch), so the figure is
  what a person sees: the cast's delivery, the program's tick (20 ms) and
  the compositor's next frame;
- the start of the screen cast with a kept restore token, and its stop
  (cast_start).

    python3 bench/process/screen_cast.py BUILD_DIR [--runs 3]

BUILD_DIR holds src/app/mavisto, tests/e2e/cast_grab and bench/process/
cast_watch and cast_start. Needs the system's Python (python3-gi).
"""
import argparse
import os
import statistics
import subprocess
import sys
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "e2e"))
sys.path.insert(0, here)
from cast_picker import CastPicker, field  # noqa: E402
from compare import Window, cpu_seconds, motion_script, threads  # noqa: E402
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


def gnome_round(build, native):
    g = Gnome("bench_cast_" + ("native" if native else "xwayland"), os.path.join(build, "tests/e2e/cast_grab"),
              xwayland=not native)
    with g:
        g.start_fixture()
        g.keep_token(g.grant())
        p = CastPicker(g, os.path.join(build, "src/app/mavisto"), native=native)
        x0, y0, want = field(0)
        g.move_pointer(x0, y0)
        if p.wait_swatch(want) != want:
            raise RuntimeError("the program does not read live")
        runtime = g.env["XDG_RUNTIME_DIR"]
        own = [p.proc.pid]
        compositor = pids_named({"mutter", "Xwayland"}, runtime)
        pipewire = pids_named({"pipewire", "wireplumber"}, runtime)
        out = {}
        # Moving: 100 moves a second over the stripes and the fields.
        xs = list(range(40, 67)) + list(range(60, 500, 7))
        time.sleep(1)
        with Cpu(own + compositor + pipewire) as c:
            end = time.monotonic() + SECONDS
            i = 0
            while time.monotonic() < end:
                x = xs[i % len(xs)]
                g.move_pointer(x, 420 if x < 67 else 560)
                i += 1
                time.sleep(max(0.0, 0.01 - 0.0005))
        out["moves"] = i
        out["own moving"] = c.total(own)
        out["compositor moving"] = c.total(compositor)
        out["pipewire moving"] = c.total(pipewire)
        time.sleep(1)
        with Cpu(own + compositor + pipewire) as c:
            time.sleep(SECONDS)
        out["own still"] = c.total(own)
        out["compositor still"] = c.total(compositor)
        out["pipewire still"] = c.total(pipewire)
        out["latency ms"] = latency(g, p, build)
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
        out = {}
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
        unit = "" if key in ("moves",) or key.endswith("ms") else " s"
        print(f"  {key:22s} {statistics.median(vals):8.3f}{unit}  [{min(vals):.3f}, {max(vals):.3f}]")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    why = missing()
    if why:
        sys.exit("screen_cast.py: " + why)
    x11 = [x11_round(a.build) for _ in range(a.runs)]
    xw = [gnome_round(a.build, native=False) for _ in range(a.runs)]
    nat = [gnome_round(a.build, native=True) for _ in range(a.runs)]
    report("X11 (Xvfb, jwm)", x11)
    report("GNOME, the program on Xwayland, through the screen cast", xw)
    report("GNOME, the program as a native Wayland client, through the screen cast", nat)
    with Gnome("bench_cast_start", os.path.join(a.build, "tests/e2e/cast_grab")) as g:
        token = g.grant()
        res = subprocess.run([os.path.join(a.build, "bench/process/cast_start"), "20", token],
                             env=dict(g.env, QT_QPA_PLATFORM="offscreen"), capture_output=True, text=True, timeout=120)
        print("== screen cast start with a kept token (cast_start)")
        print("  " + "\n  ".join((res.stdout + res.stderr).strip().splitlines()[-3:]))


if __name__ == "__main__":
    main()
