"""What accessibility costs the program while the pointer moves, and its
accessible tree beside the peer's.

One Xvfb with jwm, its root in columns of two colours (--cell pixels wide,
3 by default), compare.py's motion (3 pixels every 10 ms for 10 s, about
100 moves a second) and CPU count (every thread's time on a CPU). With
3-pixel columns a tick (20 ms, two moves) mostly lands on the colour it
left, so the colour changes now and then while the position changes at
every tick; with --cell 2 the colour changes at every tick too. Each round
starts the program once per case:

  off       a session bus without AT-SPI: accessibility off, as on a
            desktop without assistive tools
  on        an AT-SPI bus of its own (at-spi2-core's launcher) and
            accessibility on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, as a
            screen reader's session has it), no tool listening
  listened  the same with a screen reader's stand-in listening
            (atspi_listener.py: the events a reader hears, the source's
            name and role read for each)
  orca      (with --orca) the same with Debian's orca as the listener,
            speech and braille off; not part of the test command

and measures its own CPU over 10 s of motion in the compact window, 10 s
with the pointer still, and 10 s of motion with the magnifier shown; in the
listened case also the listener's and the accessibility bus's CPU, and the
load average (one minute) as each start of the program began. Medians of
the rounds with their range; the last columns are the listening cases over
off. Before the rounds, the tree: the program's nodes by role at start and
with its palette window shown, beside the peer's (gpick) on the same bus.

    python3 bench/process/accessibility.py build-release/src/app/mavisto [--runs 3] [--no-peer] [--cell 3]
        [--orca]

pyatspi runs in helper processes (atspi_listener.py, atspi_tree.py) under
a Python that sees Debian's python3-pyatspi (/usr/bin/python3 where the
Python running this one does not).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from atspi import AtSpiBus  # noqa: E402
from bus import Bus  # noqa: E402
from compare import (MAGNIFIED_HEIGHT, MAGNIFIER_BUTTON, TITLE, WINDOW_SECONDS, Window, cpu_seconds,  # noqa: E402
                     motion_script, settle, stop)
from desktop import DUE, Desktop  # noqa: E402

RECENT_BUTTON = (173, 108)
CASES = ("off", "on", "listened")
ORCA = ["orca", "--disable", "speech", "--disable", "braille", "--disable", "main-window", "--disable",
        "splash-window"]


def atspi_python():
    ok = subprocess.run([sys.executable, "-c", "import pyatspi"], capture_output=True).returncode == 0
    return sys.executable if ok or not os.path.exists("/usr/bin/python3") else "/usr/bin/python3"


class Case:
    """The buses and the listener of one case, for one start of the program."""

    def __init__(self, d, kind, python):
        self.d, self.kind, self.python = d, kind, python

    def __enter__(self):
        self.bus = Bus().__enter__()
        self.spi = None
        self.listener = None
        for var in ("AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            self.d.env.pop(var, None)
        self.d.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        if self.kind != "off":
            self.spi = AtSpiBus(self.bus, self.d)
        env = dict(self.d.env, AT_SPI_BUS_ADDRESS=self.spi.address) if self.spi else None
        if self.kind == "listened":
            self.listener = subprocess.Popen([self.python, os.path.join(HERE, "atspi_listener.py")], env=env,
                                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if self.listener.stdout.readline().strip() != "listening":
                raise RuntimeError("the listener did not start")
        elif self.kind == "orca":
            # Its preferences in the desktop's own folder; it registers its
            # listeners within a few seconds of starting.
            prefs = os.path.join(self.d.tmp, "orca")
            self.listener = subprocess.Popen(ORCA + ["--user-prefs", prefs], env=env, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL, text=True)
            time.sleep(5)
            if self.listener.poll() is not None:
                raise RuntimeError("orca did not start")
        return self

    def helpers(self):
        """Processes the case adds beside the program: the listener, the bus."""
        pids = []
        if self.listener:
            pids.append(("listener", self.listener.pid))
        if self.spi:
            pids += [("bus", p) for p in self.spi.pids()]
        return pids

    def __exit__(self, *exc):
        self.heard = None
        if self.listener:
            self.listener.terminate()
            try:
                out = self.listener.communicate(timeout=5)[0]
                self.heard = int(out.strip() or 0) if self.kind == "listened" else None
            except (subprocess.TimeoutExpired, ValueError):
                self.listener.kill()
                self.listener.wait()
        if self.spi:
            self.spi.close()
        self.bus.__exit__(*exc)
        return False


def start(d, argv, title):
    proc = d.start(*argv)
    wid = d.window(title, 30)
    if not wid:
        raise RuntimeError(f"{argv[0]}: no window titled {title!r}")
    settle(1.0)
    return proc, wid


def click(d, wid, point):
    x, y, _, _ = d.geometry(wid)
    d.move_pointer(x + point[0], y + point[1])
    settle(0.3)
    d.click()
    settle(0.5)


def measure(d, program, case):
    out = {"load": os.getloadavg()[0]}
    proc, wid = start(d, [program], TITLE)
    d.activate(wid)
    d.move_pointer(800, 700)
    settle()
    helpers = case.helpers()
    before = {name + str(pid): cpu_seconds(pid) for name, pid in helpers}
    with Window(proc.pid, d.procs[0].pid) as w:
        d.run(motion_script(WINDOW_SECONDS))
    out["moving"] = w.own
    for name, pid in helpers:
        key = name + "_moving"
        out[key] = out.get(key, 0) + cpu_seconds(pid) - before[name + str(pid)]
    with Window(proc.pid, d.procs[0].pid) as w:
        time.sleep(WINDOW_SECONDS)
    out["still"] = w.own
    click(d, wid, MAGNIFIER_BUTTON)
    if not d.wait_for(lambda: (d.geometry(wid) or (0, 0, 0, 0))[3] == MAGNIFIED_HEIGHT, DUE):
        raise RuntimeError("the magnifier did not show")
    d.move_pointer(800, 700)
    settle()
    with Window(proc.pid, d.procs[0].pid) as w:
        d.run(motion_script(WINDOW_SECONDS))
    out["magnifier"] = w.own
    stop(proc)
    return out


def tree(d, python, argv, title, then=None):
    """Nodes by role of the program's tree once its window shows (and after then())."""
    proc, wid = start(d, argv, title)
    if then:
        then(wid)
    env = dict(d.env)
    got = None
    for _ in range(20):  # the program registers on the bus a moment after its window shows
        out = subprocess.run([python, os.path.join(HERE, "atspi_tree.py"), str(proc.pid)], env=env,
                             capture_output=True, text=True, timeout=60).stdout
        got = json.loads(out or "null")
        if got and got["total"] > 1:
            break
        time.sleep(0.5)
    stop(proc)
    return got


def roles_table(trees):
    names = list(trees)
    roles = sorted(set().union(*(t["roles"] for t in trees.values() if t)))
    print("| role | " + " | ".join(names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for r in roles:
        print(f"| {r} | " + " | ".join(str((trees[n] or {"roles": {}})["roles"].get(r, 0)) for n in names) + " |")
    print("| **total** | " + " | ".join(str((trees[n] or {"total": 0})["total"]) for n in names) + " |")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--peer", default="gpick")
    ap.add_argument("--no-peer", action="store_true")
    ap.add_argument("--no-tree", action="store_true")
    ap.add_argument("--cell", type=int, default=3, help="width of the root's colour columns, pixels")
    ap.add_argument("--orca", action="store_true", help="also with orca listening")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    python = atspi_python()
    peer = None if args.no_peer else shutil.which(args.peer)
    cases = CASES + (("orca",) if args.orca else ())
    if args.orca and not shutil.which(ORCA[0]):
        sys.exit("--orca: no orca on PATH (Debian's orca)")
    rounds = {k: [] for k in cases}
    with Desktop("bench_accessibility") as d:
        d.root_pattern("#AA3311", "#3366AA", cell=args.cell)
        if not args.no_tree:
            trees = {}
            with Case(d, "on", python):
                trees["Mavisto at start"] = tree(d, python, [program], TITLE)
                trees["Mavisto with its palette"] = tree(
                    d, python, [program], TITLE,
                    lambda wid: (d.activate(wid), click(d, wid, RECENT_BUTTON), d.window("^Recent Picks$", DUE)))
                if peer:
                    trees[args.peer] = tree(d, python, [peer], "Gpick")
            print("Accessible tree, nodes by role (hidden ones included):")
            roles_table(trees)
            print()
        for i in range(args.runs):
            for kind in cases:
                with Case(d, kind, python) as case:
                    rounds[kind].append(measure(d, program, case))
                rounds[kind][-1]["heard"] = case.heard
            print(f"round {i + 1} of {args.runs}: " + "; ".join(
                f"{k}: " + ", ".join(f"{key} {v:.3f}" for key, v in sorted(r[-1].items()) if v is not None)
                for k, r in rounds.items()), file=sys.stderr, flush=True)

    def cell(kind, key):
        vals = [r[key] for r in rounds[kind] if r.get(key) is not None]
        if not vals:
            return "-"
        return f"{statistics.median(vals):.3f} ({min(vals):.3f}..{max(vals):.3f})"

    listening = [k for k in cases if k not in ("off", "on")]
    print(f"Own CPU in seconds per {WINDOW_SECONDS} s, medians of {args.runs} rounds (range), {os.cpu_count()} cores, "
          f"columns of {args.cell} pixels")
    print("| case | " + " | ".join(cases) + " | on / off | " + " | ".join(f"{k} / off" for k in listening) + " |")
    print("|---" * (len(cases) + 2 + len(listening)) + "|")
    for key, label in (("moving", "motion, compact"), ("magnifier", "motion, magnifier"), ("still", "pointer still")):
        med = {k: statistics.median(r[key] for r in rounds[k]) for k in cases}
        print(f"| {label} | " + " | ".join(cell(k, key) for k in cases) + f" | {med['on'] / med['off']:.2f} | " +
              " | ".join(f"{med[k] / med['off']:.2f}" for k in listening) + " |")
    # The load of a shared machine moves every figure by more than the cost
    # looked for; the rounds' own ratios, each of starts a minute apart,
    # move less.
    for key, label in (("moving", "motion, compact"), ("magnifier", "motion, magnifier")):
        ratios = {k: [r[key] / o[key] for r, o in zip(rounds[k], rounds["off"])] for k in cases if k != "off"}
        print(f"| {label}, each round over its off | | " + " | ".join(
            f"{statistics.median(v):.2f} ({min(v):.2f}..{max(v):.2f})" for v in ratios.values()) + " | |" +
            " |" * len(listening))
    blank = " |" * (1 + len(listening))
    print("| listener's CPU, motion compact | - | - | " + " | ".join(cell(k, "listener_moving") for k in listening) +
          " |" + blank)
    print(f"| AT-SPI bus's CPU, motion compact | - | {cell('on', 'bus_moving')} | " +
          " | ".join(cell(k, "bus_moving") for k in listening) + " |" + blank)
    print("| load average at start | " + " | ".join(cell(k, "load") for k in cases) + " |" + blank)
    heard = [r["heard"] for r in rounds["listened"] if r.get("heard") is not None]
    if heard:
        print(f"Events the listener heard over a whole start (40 s): median {statistics.median(heard):.0f}")


if __name__ == "__main__":
    main()
