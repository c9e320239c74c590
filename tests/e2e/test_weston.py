"""Journey under a real Wayland compositor: weston with its X11 backend (a
window on the throw-away Xvfb desktop, so its output can be photographed)
and Xwayland.

1. Started with no X display, it runs as a native Wayland client and shows
   no reading that looks real: a white swatch and "n/a" captions, never a
   black swatch or numbers.
2. Started with only Xwayland's DISPLAY (no Wayland variables at all), the
   program comes up as an X client, knows Xwayland by its outputs, and its
   Info dialog carries the session's note.

Skips (exit code 77) only where weston, Xwayland or Qt's Wayland plugin is
not installed."""
import glob
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bus import Bus  # noqa: E402
from desktop import Grab  # noqa: E402
from picker import BUTTON, DUE, TITLE, Desktop  # noqa: E402

PROGRAM = sys.argv[1]
SKIP = 77
SOCKET = "wayland-mavisto"
SWATCH = (145 + 3 + 20, 31 + 3 + 20)
VALUE_LEFT, VALUE_TOPS = 58, (36, 53, 70, 87, 103)


def missing():
    if not shutil.which("weston"):
        return "weston is not installed"
    if not shutil.which("Xwayland"):
        return "Xwayland is not installed"
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so"):
        return "Qt's Wayland platform plugin (qt6-wayland) is not installed"
    return None


def start_weston(d):
    runtime = os.path.join(d.tmp, "weston-runtime")
    os.makedirs(runtime, mode=0o700)
    log = os.path.join(d.tmp, "weston.log")
    env = dict(d.env, XDG_RUNTIME_DIR=runtime)
    d.procs.append(subprocess.Popen(
        ["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", "--socket=" + SOCKET,
         "--width=1000", "--height=700", "--log=" + log], env=env, stdout=subprocess.DEVNULL,
        stderr=subprocess.STDOUT))

    def xwayland_display():
        if not os.path.exists(log):
            return None
        for line in open(log):
            if "xserver listening on display" in line:
                return line.rsplit(" ", 1)[1].strip()
        return None
    display = d.wait_for(xwayland_display, 15)
    assert display, "weston did not start Xwayland: " + (open(log).read() if os.path.exists(log) else "no log")
    # Found by its class: it names itself in _NET_WM_NAME only, which a search by name does not read.
    shown = d.wait_for(lambda: d.shown(cls="^Weston Compositor$"), 10)
    assert shown, "weston's window did not appear"
    assert d.settled(shown[0][2]), "weston's output does not settle"
    return env, display


def ink(grab, x, y, w, h):
    """Pixels of a box darker than the light grey of the window's ground."""
    return sum(1 for yy in range(y, y + h) for xx in range(x, x + w)
               if sum(int(grab(xx, yy)[i:i + 2], 16) for i in (1, 3, 5)) < 3 * 0xB0)


def main():
    reason = missing()
    if reason:
        print("skipped:", reason)
        sys.exit(SKIP)
    with Bus() as bus, Desktop("weston") as d:
        env, xdisplay = start_weston(d)
        d.screenshot("weston")

        xenv = {k: v for k, v in env.items() if k not in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE")}
        xenv.update(DISPLAY=xdisplay, DBUS_SESSION_BUS_ADDRESS=bus.address)
        x = dict(xenv)

        def xrun(cmd, check=False):
            res = subprocess.run(cmd, env=x, capture_output=True, text=True, timeout=30)
            return res.stdout if res.returncode == 0 else None

        # 1. No X display: a native Wayland client.
        wenv = dict(env, WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland", DBUS_SESSION_BUS_ADDRESS=bus.address)
        wenv.pop("DISPLAY", None)
        d.move_pointer(d.width - 5, d.height - 60)  # off weston's output: its cursor stays out of the shots
        # Wait until weston's output holds still.
        shots = [d.screenshot("before-native")]

        def still():
            shots.append(d.screenshot("before-native"))
            return subprocess.run(["compare", "-metric", "AE", shots[-2], shots[-1], "null:"],
                                  capture_output=True, text=True).stderr.strip() == "0"
        assert d.wait_for(still, 10, 0.3), "weston's output does not hold still"
        before = shots[-1]
        log = open(os.path.join(d.outdir, "native-program.log"), "w")
        prog = subprocess.Popen([PROGRAM], env=wenv, stdout=log, stderr=subprocess.STDOUT)
        d.procs.append(prog)

        def window_box():
            after = d.screenshot("native")
            # Below weston's panel (its clock changes), inside its output.
            box = subprocess.run(["convert", before, after, "-compose", "difference", "-composite",
                                  "-crop", "1000x600+0+120", "-threshold", "0", "-format", "%@", "info:"],
                                 capture_output=True, text=True).stdout.strip()
            if not box or box.startswith("0x0"):
                return None
            size, _, pos = box.partition("+")
            w, h = (int(v) for v in size.split("x"))
            left, top = (int(v) for v in pos.split("+"))
            # Whole once weston's opening animation is over.
            return (left, top + 120, w, h) if (w, h) == (222, 124) else None
        box = d.wait_for(window_box, 15, 0.5)
        assert box, "the native Wayland window did not show"
        assert not xrun(["xdotool", "search", "--onlyvisible", "--name", TITLE]), "it ran as an X client"
        assert d.settled(box), "the native Wayland window keeps changing"
        d.screenshot("native-picker")
        left, top = box[0], box[1]
        g = Grab(d, left, top, 222, 124)
        assert g(left + SWATCH[0], top + SWATCH[1]) == "#FFFFFF", f"the swatch shows a colour it cannot have read ({box})"
        # One short caption in all five labels: the same ink each, less than the
        # shortest reading ("0,0,0" has 55 pixels of it, "n/a" 32).
        inks = [ink(g, left + VALUE_LEFT, top + t, 60, 13) for t in VALUE_TOPS]
        assert len(set(inks)) == 1 and 0 < inks[0] < 45, f"the value labels look like a reading ({inks} pixels of ink)"
        print("value ink", inks, "window at", box)
        prog.terminate()
        prog.wait(5)
        # 2. Xwayland, told of nothing but the display.
        log = open(os.path.join(d.outdir, "xwayland-program.log"), "w")
        prog = subprocess.Popen([PROGRAM], env=xenv, stdout=log, stderr=subprocess.STDOUT)
        d.procs.append(prog)
        wid = d.wait_for(lambda: (xrun(["xdotool", "search", "--onlyvisible", "--name", TITLE]) or "").split(), 15)
        assert wid, "under Xwayland the program did not come up as an X client"
        wid = wid[0]
        d.screenshot("xwayland-picker")
        # The Info dialog's note: clicked through Xwayland's own input.
        xrun(["xdotool", "mousemove", "--window", wid, str(BUTTON["info"][0]), str(BUTTON["info"][1]), "click", "1"])
        info = d.wait_for(lambda: (xrun(["xdotool", "search", "--onlyvisible", "--name", "^Info$"]) or "").split(), 5)
        assert info, "the Info dialog did not open under Xwayland"
        shot = os.path.join(d.outdir, "xwayland-info-window.png")

        def note_ink():
            """Pixels of ink where the note goes, in a photograph of the dialog itself; None without one."""
            if xrun(["import", "-window", info[0], shot]) is None:
                return None
            out = subprocess.run(["convert", shot, "-crop", "190x26+16+99", "+repage", "-fill", "black", "+opaque",
                                  "white", "-format", "%[fx:int(w*h*(1-mean)+0.5)]", "info:"],
                                 capture_output=True, text=True).stdout.strip()
            return int(out) if out.isdigit() else None
        note = d.poll(note_ink, lambda n: n is not None and n > 200, DUE)
        d.screenshot("xwayland-info")
        assert note is not None, "cannot photograph the Info dialog"
        assert note > 200, f"no session note in the Info dialog under Xwayland ({note} pixels)"
    print("weston journey passed")


if __name__ == "__main__":
    main()
