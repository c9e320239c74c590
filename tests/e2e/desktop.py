"""A throw-away X desktop for end-to-end journeys.

Starts Xvfb on a free display, the jwm window manager with a system tray,
and the program with fresh settings and runtime folders; drives it with
xdotool, reads pixels from screenshots (ImageMagick) and the clipboard with
xclip. Every journey leaves its screenshots in its own output folder.
"""
import os
import shutil
import subprocess
import tempfile
import time

TASKBAR_HEIGHT = 28  # jwm's panel (its Tray) along the bottom: the taskbar, with the system tray in its dock
JWM_CONFIG = """<?xml version="1.0"?>
<JWM>
  <Tray x="0" y="-1" height="28" autohide="off">
    <TaskList maxwidth="200"/>
    {dock}
  </Tray>
  <FocusModel>click</FocusModel>
  <Key key="F9">minimize</Key>
</JWM>
"""
# The window manager's shortcut that minimises the active window. Without a
# modifier: a modifier's own press would reach the picker, and any key picks.
MINIMISE_KEY = "F9"


class Desktop:
    def __init__(self, name, width=1280, height=1024, outdir=None):
        self.name = name
        self.width, self.height = width, height
        self.tmp = tempfile.mkdtemp(prefix="mavisto-e2e-")
        self.outdir = outdir or os.path.join(os.getcwd(), "e2e-out", name)
        shutil.rmtree(self.outdir, ignore_errors=True)  # this run's screenshots only
        os.makedirs(self.outdir, exist_ok=True)
        self.procs = []
        self.shots = 0
        self.env = dict(os.environ)
        for var in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            self.env.pop(var, None)
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "config")
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.tmp, "runtime")
        self.env["HOME"] = os.path.join(self.tmp, "home")
        for d in ("config", "runtime", "home"):
            os.makedirs(os.path.join(self.tmp, d), mode=0o700, exist_ok=True)

    # ------------------------------------------------------------ lifecycle
    def __enter__(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(xvfb)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(r)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.start_wm()
        time.sleep(0.3)
        return self

    # ------------------------------------------------------------ window manager
    def start_wm(self, tray=True):
        """Starts jwm with its taskbar, and with a system tray (its dock) when tray is set."""
        config = os.path.join(self.tmp, "jwmrc")
        with open(config, "w") as f:
            f.write(JWM_CONFIG.format(dock="<Dock/>" if tray else ""))
        before = self.wm_window()
        self.wm = subprocess.Popen(["jwm", "-f", config], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.wm)
        # Up when its check window is new and its panel shows, with the dock
        # (the system tray) inside when there is one.
        up = self.wait_for(lambda: self.wm_window() not in (None, before) and self.panel(with_dock=tray), 20)
        if not up:
            raise RuntimeError(f"the window manager did not start: ended {self.wm.poll()}, check window "
                               f"{self.wm_window()} (was {before}), panel {self.panel(with_dock=False)}, "
                               f"dock {self.panel(with_dock=True)}")

    def stop_wm(self):
        """Ends the window manager, and its taskbar and tray with it, as a crash does."""
        self.wm.kill()
        self.wm.wait(5)

    def panel(self, with_dock):
        """jwm's panel window (it has no name), if shown: with a child, its dock, when with_dock."""
        out = self.run(["xwininfo", "-root", "-children"], check=False) or ""
        place = f"x{TASKBAR_HEIGHT}+0+{self.height - TASKBAR_HEIGHT}"
        for line in out.splitlines():
            fields = line.split()
            if fields and fields[0].startswith("0x") and place in line:
                children = self.run(["xwininfo", "-id", fields[0], "-children"], check=False) or ""
                if not with_dock or "1 child" in children or " children:" in children:
                    return fields[0]
        return None

    def wm_window(self):
        """The running window manager's check window (EWMH), None while none runs."""
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False) or ""
        wid = out.split("#")[-1].strip() if "#" in out else None
        if not wid or self.run(["xwininfo", "-id", wid], check=False) is None:
            return None
        return wid

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(3)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    # ------------------------------------------------------------ commands
    def run(self, cmd, check=True, input=None):
        res = subprocess.run(cmd, env=self.env, capture_output=True, text=input is None or isinstance(input, str),
                             input=input, timeout=30)
        if res.returncode != 0:
            if check:
                raise RuntimeError(f"{cmd} failed: {res.stderr}")
            return None
        return res.stdout

    def start(self, program, *args):
        log = open(os.path.join(self.outdir, "program.log"), "w")
        p = subprocess.Popen([program, *args], env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    @staticmethod
    def wait_for(pred, seconds, step=0.05):
        end = time.time() + seconds
        while time.time() < end:
            value = pred()
            if value:
                return value
            time.sleep(step)
        return None

    def window(self, title, seconds=10):
        def find():
            out = self.run(["xdotool", "search", "--onlyvisible", "--name", title], check=False)
            return out.split()[0] if out else None
        return self.wait_for(find, seconds)

    def geometry(self, wid):
        out = self.run(["xwininfo", "-id", wid])
        vals = {}
        for line in out.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    vals[key] = int(line.split(":")[1])
        return (vals["Absolute upper-left X"], vals["Absolute upper-left Y"], vals["Width"], vals["Height"])

    def activate(self, wid):
        self.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        self.wait_for(lambda: (self.run(["xdotool", "getactivewindow"], check=False) or "").strip() == wid, 3)

    def move_pointer(self, x, y):
        self.run(["xdotool", "mousemove", str(x), str(y)])

    def key(self, name):
        self.run(["xdotool", "key", name])

    def click(self, button=1):
        self.run(["xdotool", "click", str(button)])

    def root_pattern(self, colour_a, colour_b, cell=8):
        """Tiles the root window: columns of colour_a and colour_b, cell pixels wide."""
        path = os.path.join(self.tmp, "tile.xbm")
        width = 2 * cell
        row_bits = "".join("1" * cell + "0" * cell)
        bytes_per_row = (width + 7) // 8
        data = []
        for _ in range(width):
            for b in range(bytes_per_row):
                bits = row_bits[b * 8:(b + 1) * 8]
                data.append(sum(1 << i for i, c in enumerate(bits) if c == "1"))
        with open(path, "w") as f:
            f.write(f"#define tile_width {width}\n#define tile_height {width}\n")
            f.write("static char tile_bits[] = {\n  " + ", ".join(f"0x{v:02X}" for v in data) + " };\n")
        # jwm may still paint the root as it settles: set until it shows.
        for _ in range(20):
            self.run(["xsetroot", "-bitmap", path, "-fg", colour_a, "-bg", colour_b])
            shot = os.path.join(self.tmp, "root.png")
            self.run(["import", "-window", "root", "-crop", f"{2 * cell}x1+0+0", shot])
            if self.pixel(shot, 0, 0) == colour_a.upper() and self.pixel(shot, cell, 0) == colour_b.upper():
                return
            time.sleep(0.2)
        raise RuntimeError("root pattern did not take")

    def screenshot(self, label):
        self.shots += 1
        path = os.path.join(self.outdir, f"{self.shots:02d}-{label}.png")
        self.run(["import", "-window", "root", path])
        return path

    def pixel(self, shot, x, y):
        """#RRGGBB of one pixel of a screenshot."""
        out = self.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"])
        for line in out.splitlines():
            if line.startswith("0,0:"):
                return "#" + line.split("#")[1][:6].upper()
        raise RuntimeError(out)
