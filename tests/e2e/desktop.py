"""A throw-away X desktop for end-to-end journeys.

Starts Xvfb on a free display, the jwm window manager with a system tray,
and the program with fresh settings and runtime folders; drives it with
xdotool, reads pixels from screenshots (ImageMagick) and the clipboard with
xclip. Every journey leaves its screenshots in its own output folder.

Journeys wait for what they check through wait_for (poll, wait_file and
wait_exit are built on it), never for a fixed time; what must not happen gets
a short bounded look, stays(). Windows come and go as they please: a query
about one that has closed answers None, not an error.
"""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import tempfile
import time

# Seconds to wait for a state that is due. Generous: other builds and journeys
# may load the machine, and a wait that is met returns at once.
DUE = 10

TASKBAR_HEIGHT = 28  # jwm's panel (its Tray) along the bottom: the taskbar, with the system tray in its dock

JWM_CONFIG = """<?xml version="1.0"?>
<JWM>
  <Tray x="0" y="-1" height="{height}" autohide="off">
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
    def __init__(self, name, width=1280, height=1024, outdir=None, taskbar_height=TASKBAR_HEIGHT):
        """taskbar_height: of jwm's panel; the icons in its tray are 2 pixels less."""
        self.name = name
        self.width, self.height = width, height
        self.taskbar_height = taskbar_height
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
        # -noreset: a server resets when its last client leaves and drops a client that
        # connects meanwhile; our first queries come and go while the window manager
        # connects, which then ended with "could not open display" now and then.
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp",
             "-noreset"],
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
        return self

    # ------------------------------------------------------------ window manager
    def start_wm(self, tray=True):
        """Starts jwm with its taskbar, and with a system tray (its dock) when tray is set."""
        config = os.path.join(self.tmp, "jwmrc")
        with open(config, "w") as f:
            f.write(JWM_CONFIG.format(dock="<Dock/>" if tray else "", height=self.taskbar_height))
        before = self.wm_window()
        wm_log = open(os.path.join(self.outdir, "jwm.log"), "a")
        self.wm = subprocess.Popen(["jwm", "-f", config], env=self.env, stdout=wm_log, stderr=subprocess.STDOUT)
        self.procs.append(self.wm)
        # Up when its check window is new and its panel shows, with the dock
        # (the system tray) inside when there is one: the program needs both
        # from its first window on.
        up = self.wait_for(lambda: self.wm.poll() is not None or
                           (self.wm_window() not in (None, before) and self.panel(with_dock=tray)), 30)
        if self.wm.poll() is not None or not up:
            raise RuntimeError(f"the window manager did not start: ended {self.wm.poll()}, check window "
                               f"{self.wm_window()} (was {before}), panel {self.panel(with_dock=False)}, "
                               f"dock {self.panel(with_dock=True)}; see {wm_log.name}")

    def stop_wm(self):
        """Ends the window manager, and its taskbar and tray with it, as a crash does."""
        self.wm.kill()
        self.wm.wait(5)

    def panel(self, with_dock):
        """jwm's panel window (it has no name), if shown: with a child, its dock, when with_dock."""
        for line in (self.query(["xwininfo", "-root", "-children"]) or "").splitlines():
            fields = line.split()
            if not fields or not fields[0].startswith("0x"):
                continue
            info = self.window_info(fields[0])
            if info and info["box"] == (0, self.height - self.taskbar_height, self.width, self.taskbar_height):
                children = self.query(["xwininfo", "-id", fields[0], "-children"]) or ""
                if not with_dock or "1 child" in children or " children:" in children:
                    return fields[0]
        return None

    def wm_window(self):
        """The running window manager's check window (EWMH), None while none runs."""
        out = self.query(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]) or ""
        wid = out.split("#")[-1].strip() if "#" in out else None
        if not wid or self.query(["xwininfo", "-id", wid]) is None:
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

    def query(self, cmd):
        """Output of a query, or None when it fails (the window asked about may
        have closed meanwhile: an ordinary event on a desktop)."""
        return self.run(cmd, check=False)

    def start(self, program, *args, extra_env=None):
        """Starts a program on this desktop; extra_env adds to (or overrides) its environment."""
        log = open(os.path.join(self.outdir, "program.log"), "w")
        env = dict(self.env, **(extra_env or {}))
        p = subprocess.Popen([program, *args], env=env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    # ------------------------------------------------------------ waiting
    @staticmethod
    def wait_for(pred, seconds, step=0.05):
        """The first true value of pred() within seconds, else None."""
        end = time.monotonic() + seconds
        while True:
            value = pred()
            if value:
                return value
            if time.monotonic() >= end:
                return None
            time.sleep(step)

    @classmethod
    def poll(cls, read, ok, seconds, step=0.05):
        """Reads until ok(reading) or the deadline; returns the last reading, for
        the caller's assertion to report."""
        last = []

        def met():
            last[:] = [read()]
            return ok(last[0])
        cls.wait_for(met, seconds, step)
        return last[0]

    @classmethod
    def stays(cls, pred, seconds, step=0.05):
        """True if pred() holds at every look for seconds. Only for what must NOT
        happen, where the program shows nothing to wait for: a bounded look."""
        return not cls.wait_for(lambda: not pred(), seconds, step)

    @classmethod
    def wait_exit(cls, proc, seconds):
        """The exit code of proc once it ends within seconds, else None."""
        cls.wait_for(lambda: proc.poll() is not None, seconds)
        return proc.poll()

    @staticmethod
    def read_file(path):
        """The bytes of a file, None while there is none."""
        try:
            with open(path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    @classmethod
    def wait_file(cls, path, ok, seconds):
        """The file's bytes once ok(bytes) holds, else the last bytes read (None:
        no file): a file written in place grows while it is written."""
        return cls.poll(lambda: cls.read_file(path), lambda b: b is not None and ok(b), seconds)

    # ------------------------------------------------------------ windows
    def window_info(self, wid):
        """{"name", "box": (x, y, w, h)} of a viewable window, None once it is
        unmapped or gone."""
        out = self.query(["xwininfo", "-id", str(wid)])
        if not out:
            return None
        vals, name = {}, ""
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("xwininfo: Window id:"):
                first, last = line.find('"'), line.rfind('"')
                name = line[first + 1:last] if 0 <= first < last else ""
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height", "Map State"):
                if line.startswith(key + ":"):
                    vals[key] = line.split(":", 1)[1].strip()
        if vals.get("Map State") != "IsViewable":
            return None
        box = tuple(int(vals[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        return {"name": name, "box": box}

    def shown(self, *, name=None, cls=None):
        """(wid, name, box) of each viewable window matching the title pattern or
        WM class; windows that close while they are listed are left out."""
        cmd = ["xdotool", "search", "--onlyvisible"] + (["--name", name] if name is not None else ["--class", cls])
        found = []
        for wid in (self.query(cmd) or "").split():
            info = self.window_info(wid)
            if info:
                found.append((wid, info["name"], info["box"]))
        return found

    def window(self, title, seconds=DUE):
        """The id of a shown window with that title (a pattern), waiting for it."""
        def find():
            out = self.query(["xdotool", "search", "--onlyvisible", "--name", title])
            return out.split()[0] if out else None
        return self.wait_for(find, seconds)

    def window_gone(self, title, seconds=DUE):
        """True once no window with that title shows."""
        return bool(self.wait_for(lambda: not self.query(["xdotool", "search", "--onlyvisible", "--name", title]),
                                  seconds))

    def geometry(self, wid):
        """(x, y, w, h) of a shown window; None once it is unmapped or gone."""
        info = self.window_info(wid)
        return info["box"] if info else None

    def wm_state(self, wid):
        """The window manager's _NET_WM_STATE words of a window ("ABOVE", ...)."""
        out = self.query(["xprop", "-id", str(wid), "_NET_WM_STATE"]) or ""
        return {w.strip().removeprefix("_NET_WM_STATE_") for w in out.partition("=")[2].split(",") if w.strip()}

    def activate(self, wid):
        self.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        self.wait_for(lambda: (self.query(["xdotool", "getactivewindow"]) or "").strip() == wid, DUE)

    def move_pointer(self, x, y):
        # xdotool's own --sync waits for ever when the pointer is already there.
        self.run(["xdotool", "mousemove", str(x), str(y)])
        at = f"x:{min(max(x, 0), self.width - 1)} y:{min(max(y, 0), self.height - 1)} "
        self.wait_for(lambda: (self.query(["xdotool", "getmouselocation"]) or "").startswith(at), DUE)

    def key(self, name):
        self.run(["xdotool", "key", name])

    def click(self, button=1):
        self.run(["xdotool", "click", str(button)])

    def clipboard(self):
        return self.query(["xclip", "-selection", "clipboard", "-o"])

    def set_clipboard(self, text, seconds=DUE):
        """Owns the clipboard with text (an xclip left behind serves it) until it reads back."""
        p = subprocess.Popen(["xclip", "-selection", "clipboard"], env=self.env, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # no pipes for it to hold
        p.communicate(text.encode(), timeout=10)
        if not self.wait_for(lambda: self.clipboard() == text, seconds):
            raise RuntimeError(f"the clipboard did not take {text!r}")

    def grab(self, x, y, w, h):
        """The screen's pixels in a rectangle, read now."""
        return Grab(self, x, y, w, h)

    def settled(self, box, seconds=DUE, step=0.25):
        """True once the area (x, y, w, h) shows the same pixels at two looks in
        a row: a fade, an opening animation or a menu is done."""
        last = [None]

        def same():
            now = self.grab(*box).data
            done = now == last[0]
            last[0] = now
            return done
        return bool(self.wait_for(same, seconds, step))

    def colour_at(self, x, y):
        """#RRGGBB of one screen pixel, read now."""
        return Grab(self, x, y, 1, 1)(x, y)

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
        def took():
            # jwm may still paint the root as it settles: set until it shows.
            self.run(["xsetroot", "-bitmap", path, "-fg", colour_a, "-bg", colour_b])
            g = self.grab(0, 0, 2 * cell, 1)
            return g(0, 0) == colour_a.upper() and g(cell, 0) == colour_b.upper()
        if not self.wait_for(took, DUE, 0.2):
            raise RuntimeError("root pattern did not take")

    def screenshot(self, label):
        self.shots += 1
        path = os.path.join(self.outdir, f"{self.shots:02d}-{label}.png")
        self.run(["import", "-window", "root", path])
        return path

    def cursor(self):
        """The cursor the X server shows now (XFixes): (width, height, hot x,
        hot y, pixels), the pixels #AARRGGBB by row, alpha premultiplied."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        dpy = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        if not dpy:
            raise RuntimeError("no display for the cursor")
        try:
            ptr = xfixes.XFixesGetCursorImage(dpy)
            img = ptr.contents
            pixels = [img.pixels[i] & 0xFFFFFFFF for i in range(img.width * img.height)]
            out = (img.width, img.height, img.xhot, img.yhot, pixels)
            x11.XFree(ptr)
            return out
        finally:
            x11.XCloseDisplay(dpy)

    def pixel(self, shot, x, y):
        """#RRGGBB of one pixel of a screenshot."""
        out = self.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"])
        for line in out.splitlines():
            if line.startswith("0,0:"):
                return "#" + line.split("#")[1][:6].upper()
        raise RuntimeError(out)


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def drawing(path):
    """(width, height, pixels) of a PNG, the pixels (r, g, b, a) by row."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    w, h = (int(v) for v in size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    return w, h, [tuple(raw[i:i + 4]) for i in range(0, w * h * 4, 4)]


def unlike_drawing(shown, path):
    """Where shown(x, y) -> #RRGGBB, or None for a clear pixel, differs from
    the drawing at path: every opaque pixel of the drawing must show its
    colour and every clear one must be clear. The first few differences, as text."""
    w, h, pixels = drawing(path)
    out = []
    for y in range(h):
        for x in range(w):
            r, g, b, a = pixels[y * w + x]
            want = "#%02X%02X%02X" % (r, g, b) if a == 255 else None if a == 0 else False
            got = shown(x, y)
            if want is not False and got != want:
                out.append(f"{x},{y}: {got} for {want}")
    return out[:5]


class Shot:
    """Pixels of a rectangle of the screen, looked up by screen coordinates."""

    def __init__(self, x, y, w, h, data):
        self.x, self.y, self.w, self.h, self.data = x, y, w, h, data

    def __call__(self, x, y):
        i = ((y - self.y) * self.w + (x - self.x)) * 3
        return "#%02X%02X%02X" % tuple(self.data[i:i + 3])


class Grab(Shot):
    """One reading of a screen area, taken from the X server now."""

    def __init__(self, d, x, y, w, h):
        res = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "ppm:-"],
                             env=d.env, capture_output=True, timeout=30, check=True)
        data = res.stdout
        fields, pos = [], 0
        while len(fields) < 4:  # P6, width, height, maximum
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        super().__init__(x, y, int(fields[1]), int(fields[2]), data[pos + 1:])
