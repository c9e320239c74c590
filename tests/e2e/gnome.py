"""A throw-away headless GNOME session for the screen-cast journeys.

Brings up, each in private folders of the journey's own (bus, runtime,
data, configuration and home folders): a D-Bus session bus, PipeWire and its
session manager, mutter as a headless Wayland compositor with virtual
monitors (and, unless native_only, a rootless Xwayland), the permission
store, the GNOME portal backend and the desktop portal. Ends all of it by
process id, never by name.

The journey drives it as a person would, through mutter's own remote
desktop (pointer and keys, on a screen cast of the journey's own), and sees
the screen through that screen cast (cast_grab: native Wayland windows
show too). The portal's question is answered ahead through a permission
store entry: a restore token that the program finds in its settings file.

Needs the system's Python with its GObject bindings (python3-gi); skips
(exit 77 through SKIP) where a part is not installed.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

sys.path.insert(0, os.path.dirname(__file__))
from bus import Bus  # noqa: E402
from desktop import DUE, Desktop, Shot  # noqa: E402

SKIP = 77
PARTS = ["pipewire", "wireplumber", "mutter", "/usr/libexec/xdg-desktop-portal",
         "/usr/libexec/xdg-desktop-portal-gnome", "/usr/libexec/xdg-permission-store", "dbus-daemon", "pw-cli"]

PACE = 0.15  # seconds between the steps of a click

KEYCODE = {"space": 57, "Escape": 1, "Return": 28, "Down": 108}  # evdev codes


def missing():
    for part in PARTS:
        if not shutil.which(part):
            return part + " is not installed"
    try:
        import gi  # noqa: F401
        gi.require_version("Gtk", "4.0")
    except (ImportError, ValueError) as e:
        return "python3-gi with GTK 4 (gir1.2-gtk-4.0) is not installed: " + str(e)
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so"):
        return "Qt's Wayland platform plugin (qt6-wayland) is not installed"
    return None


class Gnome:
    def __init__(self, name, cast_grab, monitors=((1280, 720),), xwayland=True, portal=True):
        self.name = name
        self.cast_grab = cast_grab
        self.monitors = list(monitors)
        self.xwayland = xwayland
        self.portal = portal  # False: the journey brings a portal of its own
        self.tmp = tempfile.mkdtemp(prefix="mavisto-gnome-")
        self.outdir = os.path.join(os.getcwd(), "e2e-out", name)
        shutil.rmtree(self.outdir, ignore_errors=True)
        os.makedirs(self.outdir, exist_ok=True)
        self.procs = []
        self.shots = 0
        self.bus = None
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER",
                            "PIPEWIRE_REMOTE", "DBUS_SESSION_BUS_ADDRESS")}
        for d in ("runtime", "data", "config", "home", "state"):
            os.makedirs(os.path.join(self.tmp, d), mode=0o700, exist_ok=True)
        env.update(XDG_RUNTIME_DIR=os.path.join(self.tmp, "runtime"), XDG_DATA_HOME=os.path.join(self.tmp, "data"),
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"), XDG_STATE_HOME=os.path.join(self.tmp, "state"),
                   HOME=os.path.join(self.tmp, "home"), XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland",
                   GTK_A11Y="none", NO_AT_BRIDGE="1")
        self.env = env
        self.wayland = "wl-mavisto-%d" % os.getpid()

    # ------------------------------------------------------------ lifecycle
    def spawn(self, name, cmd, env=None, **kw):
        log = open(os.path.join(self.outdir, name + ".log"), "a")
        p = subprocess.Popen(cmd, env=env or self.env, stdout=kw.pop("stdout", log), stderr=log, **kw)
        self.procs.append(p)
        return p

    def __enter__(self):
        t0 = time.monotonic()
        self.bus = Bus().__enter__()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        runtime = self.env["XDG_RUNTIME_DIR"]
        self.spawn("pipewire", ["pipewire"])
        self.need(Desktop.wait_for(lambda: os.path.exists(os.path.join(runtime, "pipewire-0")), DUE), "pipewire")
        # Without a logind (a container, a chroot) wireplumber's seat watch
        # fails and the whole session manager ends; nothing here needs it.
        conf = os.path.join(self.env["XDG_CONFIG_HOME"], "wireplumber", "bluetooth.lua.d")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "51-mavisto-no-logind.lua"), "w") as f:
            f.write('bluez_monitor.properties["with-logind"] = false\n')
        self.spawn("wireplumber", ["wireplumber"])
        cmd = ["mutter", "--headless", "--wayland", "--wayland-display", self.wayland]
        if not self.xwayland:
            cmd.append("--no-x11")
        for w, h in self.monitors:
            cmd += ["--virtual-monitor", "%dx%d" % (w, h)]
        self.mutter = self.spawn("mutter", cmd)
        self.need(Desktop.wait_for(lambda: self.owned("org.gnome.Mutter.ScreenCast"), 20), "mutter")
        self.env["WAYLAND_DISPLAY"] = self.wayland
        if self.xwayland:
            display = Desktop.wait_for(self.xwayland_display, 20)
            self.need(display, "Xwayland's display in mutter's log")
            self.x_env = dict(self.env, DISPLAY=display)
            auth = glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*"))
            if auth:
                self.x_env["XAUTHORITY"] = auth[0]
        if self.portal:
            self.start_portal()
        self.start_remote()
        self.bringup = time.monotonic() - t0
        return self

    def start_portal(self):
        self.spawn("permission-store", ["/usr/libexec/xdg-permission-store", "--replace"])
        self.spawn("portal-gnome", ["/usr/libexec/xdg-desktop-portal-gnome", "--replace"],
                   env=dict(self.env, GDK_BACKEND="wayland"))
        self.need(Desktop.wait_for(lambda: self.owned("org.freedesktop.impl.portal.desktop.gnome"), 20),
                  "the GNOME portal backend")
        self.spawn("portal", ["/usr/libexec/xdg-desktop-portal", "--replace"])
        self.need(Desktop.wait_for(lambda: self.owned("org.freedesktop.portal.Desktop"), 20), "the desktop portal")

    def need(self, ok, what):
        if not ok:
            raise RuntimeError(f"{what} did not come up; see {self.outdir}")

    def __exit__(self, *exc):
        self.stop_remote()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        if self.bus:
            self.bus.__exit__(None, None, None)
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def xwayland_display(self):
        try:
            log = open(os.path.join(self.outdir, "mutter.log")).read()
        except FileNotFoundError:
            return None
        m = re.search(r"Using public X11 display (:\d+)", log)
        return m.group(1) if m else None

    # ------------------------------------------------------------ the bus
    def gio(self):
        from gi.repository import Gio
        if not hasattr(self, "_conn"):
            self._conn = Gio.DBusConnection.new_for_address_sync(
                self.bus.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        return self._conn

    def call(self, service, path, interface, method, signature=None, args=(), timeout=10000):
        from gi.repository import GLib
        params = GLib.Variant(signature, tuple(args)) if signature else None
        reply = self.gio().call_sync(service, path, interface, method, params, None, 0, timeout, None)
        return reply.unpack() if reply else ()

    def owned(self, name):
        try:
            return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                             "(s)", (name,))[0]
        except Exception:
            return False

    # ------------------------------------------------------------ the person: pointer, keys, eyes
    def start_remote(self):
        """Mutter's remote desktop on a screen cast of its own, one stream a monitor."""
        from gi.repository import GLib
        rd = "org.gnome.Mutter.RemoteDesktop"
        sc = "org.gnome.Mutter.ScreenCast"
        self.rd_session = self.call(rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession")[0]
        sid = self.call(rd, self.rd_session, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                        (rd + ".Session", "SessionId"))[0]
        sc_session = self.call(sc, "/org/gnome/Mutter/ScreenCast", sc, "CreateSession", "(a{sv})",
                               ({"remote-desktop-session-id": GLib.Variant("s", sid)},))[0]
        self.streams, self.nodes = [], {}
        connectors = self.connectors()
        for i, connector in enumerate(connectors):
            path = self.call(sc, sc_session, sc + ".Session", "RecordMonitor", "(sa{sv})",
                             (connector, {"cursor-mode": GLib.Variant("u", 0)}))[0]  # no pointer in our own pictures
            self.streams.append(path)

            def added(_c, _s, p, _i, _n, params, path=path):
                self.nodes[p] = params.unpack()[0]
            self.gio().signal_subscribe(sc, sc + ".Stream", "PipeWireStreamAdded", path, None, 0, added)
        self.call(rd, self.rd_session, rd + ".Session", "Start")
        ctx = GLib.MainContext.default()

        def all_nodes():
            while ctx.pending():
                ctx.iteration(False)
            return len(self.nodes) == len(self.streams)
        self.need(Desktop.wait_for(all_nodes, DUE), "the journey's own screen cast")
        # NOTE: mutter makes its virtual keyboard at the first key and drops
        # that key: a shift, pressed and let go, makes it before any journey's.
        for down in (True, False):
            self.call(rd, self.rd_session, rd + ".Session", "NotifyKeyboardKeycode", "(ub)", (42, down))

    def stop_remote(self):
        if getattr(self, "rd_session", None):
            try:
                self.call("org.gnome.Mutter.RemoteDesktop", self.rd_session, "org.gnome.Mutter.RemoteDesktop.Session",
                          "Stop")
            except Exception:
                pass
            self.rd_session = None

    def display_state(self):
        return self.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                         "org.gnome.Mutter.DisplayConfig", "GetCurrentState")

    def connectors(self):
        return [m[0][0] for m in self.display_state()[1]]

    def monitor_boxes(self):
        """(x, y, w, h) of each monitor, in the order of connectors()."""
        _, monitors, logical, _ = self.display_state()
        # A monitor is named by (connector, vendor, product, serial).
        place = {ident[0]: (lx, ly) for lx, ly, _s, _t, _p, idents, _props in logical for ident in idents}
        boxes = []
        for ident, modes, _props in monitors:
            mode = next(m for m in modes if m[6].get("is-current"))
            boxes.append(place[ident[0]] + (mode[1], mode[2]))
        return boxes

    def monitor_of(self, x, y):
        for i, (mx, my, mw, mh) in enumerate(self.monitor_boxes()):
            if mx <= x < mx + mw and my <= y < my + mh:
                return i, (mx, my)
        return 0, (0, 0)

    def add_virtual_monitor(self, at):
        """A monitor added while the session runs: mutter's virtual monitor of a screen cast of its own,
        which comes once a consumer takes its stream (cast_grab, holding it). Returns the remover of the
        monitor and the colour the monitor's first picture has at `at` (monitor pixels)."""
        from gi.repository import GLib
        sc = "org.gnome.Mutter.ScreenCast"
        session = self.call(sc, "/org/gnome/Mutter/ScreenCast", sc, "CreateSession", "(a{sv})", ({},))[0]
        path = self.call(sc, session, sc + ".Session", "RecordVirtual", "(a{sv})",
                         ({"cursor-mode": GLib.Variant("u", 0)},))[0]
        node = []
        self.gio().signal_subscribe(sc, sc + ".Stream", "PipeWireStreamAdded", path, None, 0,
                                    lambda _c, _s, _p, _i, _n, params: node.append(params.unpack()[0]))
        self.call(sc, session, sc + ".Session", "Start")
        ctx = GLib.MainContext.default()

        def came():
            while ctx.pending():
                ctx.iteration(False)
            return node
        self.need(Desktop.wait_for(came, DUE), "the virtual monitor's stream")
        before = len(self.monitor_boxes())
        out = os.path.join(self.tmp, "virtual.ppm")
        proc = self.spawn("virtual-monitor", [self.cast_grab, str(node[0]), "1280", "720", str(at[0]), str(at[1]), "1",
                                              "1", out, "--hold"], stdin=subprocess.PIPE)
        whole = len(b"P6\n1 1\n255\n") + 3
        self.need(Desktop.wait_for(lambda: len(self.monitor_boxes()) > before and os.path.exists(out) and
                                   os.path.getsize(out) == whole, DUE), "the virtual monitor")
        data = open(out, "rb").read()

        def remove():
            self.call(sc, session, sc + ".Session", "Stop")
            proc.stdin.close()
            proc.wait(10)
            self.need(Desktop.wait_for(lambda: len(self.monitor_boxes()) == before, DUE), "the virtual monitor's end")
        return remove, "#%02X%02X%02X" % tuple(data[-3:])

    def nudge_pointer(self, dx, dy):
        """Moves the pointer by dx, dy (into a monitor the journey has no stream of its own for)."""
        self.call("org.gnome.Mutter.RemoteDesktop", self.rd_session, "org.gnome.Mutter.RemoteDesktop.Session",
                  "NotifyPointerMotionRelative", "(dd)", (float(dx), float(dy)))

    def move_pointer(self, x, y):
        i, (mx, my) = self.monitor_of(x, y)
        self.call("org.gnome.Mutter.RemoteDesktop", self.rd_session, "org.gnome.Mutter.RemoteDesktop.Session",
                  "NotifyPointerMotionAbsolute", "(sdd)", (self.streams[i], float(x - mx), float(y - my)))

    def key(self, name):
        for down in (True, False):
            self.call("org.gnome.Mutter.RemoteDesktop", self.rd_session, "org.gnome.Mutter.RemoteDesktop.Session",
                      "NotifyKeyboardKeycode", "(ub)", (KEYCODE[name], down))

    def click(self, x, y, button=0x110):  # BTN_LEFT
        # Paced as a hand is: a press that comes with the motion reaches a
        # client before the motion does (the toolkit then presses where the
        # pointer was).
        self.move_pointer(x, y)
        for down in (True, False):
            time.sleep(PACE)
            self.call("org.gnome.Mutter.RemoteDesktop", self.rd_session, "org.gnome.Mutter.RemoteDesktop.Session",
                      "NotifyPointerButton", "(ib)", (button, down))

    def grab(self, x, y, w, h, monitor=0):
        """The pixels of a desktop rectangle on one monitor, as the compositor streams them now."""
        mx, my, mw, mh = self.monitor_boxes()[monitor]
        out = os.path.join(self.tmp, "grab.ppm")
        res = subprocess.run([self.cast_grab, str(self.nodes[self.streams[monitor]]), str(mw), str(mh), str(x - mx),
                              str(y - my), str(w), str(h), out], env=self.env, capture_output=True, text=True,
                             timeout=30)
        if res.returncode != 0:
            raise RuntimeError("cast_grab: " + res.stderr)
        data = open(out, "rb").read()
        header = b"P6\n%d %d\n255\n" % (w, h)
        if not data.startswith(header) or len(data) != len(header) + 3 * w * h:
            raise RuntimeError("cast_grab wrote no picture of %dx%d" % (w, h))
        return Shot(x, y, w, h, data[len(header):])

    def screenshot(self, label, box=None):
        """A PNG of a rectangle (the first monitor by default) in this journey's output folder."""
        self.shots += 1
        x, y, w, h = box or self.monitor_boxes()[0]
        shot = self.grab(x, y, w, h)
        path = os.path.join(self.outdir, "%02d-%s.png" % (self.shots, label))
        ppm = os.path.join(self.tmp, "shot.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h) + shot.data)
        subprocess.run(["convert", ppm, path], check=False, timeout=30)
        return shot

    # ------------------------------------------------------------ the portal's question, answered ahead
    def grant(self, app_id=""):
        """A restore token the desktop takes as the user's "Share" for every monitor: a permission
        store entry of the kind the portal makes itself (persist mode 2)."""
        from gi.repository import GLib
        token = str(uuid.uuid4())
        _, monitors, _, _ = self.display_state()
        streams = [(i, 1, GLib.Variant("s", "%s:%s:%s" % m[0][1:4])) for i, m in enumerate(monitors)]
        data = GLib.Variant("(suv)", ("GNOME", 1, GLib.Variant("(xxa(uuv))", (0, 0, streams))))
        self.call("org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
                  "org.freedesktop.impl.portal.PermissionStore", "Set", "(sbsa{sas}v)",
                  ("screencast", True, token, {app_id: ["yes"]}, data))
        return token

    def settings_file(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "Korvane", "Freeware.ini")

    def keep_token(self, token):
        """The program's settings file, holding the token as the program itself keeps it."""
        os.makedirs(os.path.dirname(self.settings_file()), exist_ok=True)
        with open(self.settings_file(), "w") as f:
            f.write("[Mavisto%%201.5]\nScreen%%20Cast\\RestoreToken=%s\n" % token)

    def kept_token(self):
        try:
            m = re.search(r"RestoreToken=(\S+)", open(self.settings_file()).read())
            return m.group(1) if m else None
        except FileNotFoundError:
            return None

    # ------------------------------------------------------------ programs
    def start_fixture(self, title="stripes"):
        here = os.path.dirname(__file__)
        p = self.spawn("fixture", [sys.executable, os.path.join(here, "stripes_window.py"), title],
                       env=dict(self.env, GDK_BACKEND="wayland"), stdout=subprocess.PIPE, text=True)
        self.need(p.stdout.readline().strip() == "shown", "the fixture window")
        # Up once it fills the monitor (maximised) and holds still.
        from stripes_window import GROUND
        ground = "#%02X%02X%02X" % GROUND
        w, h = self.monitor_boxes()[0][2:]
        last = [None]

        def still():
            shot = self.grab(0, 0, w, h)
            same = shot.data == last[0]
            last[0] = shot.data
            return same and shot(w - 1, h - 1) == ground and shot(0, 0) == ground
        self.need(Desktop.wait_for(still, DUE, 0.2), "the fixture window, filling the monitor")
        # The small window: its middle, wherever the compositor put it.
        from stripes_window import OTHER
        shot = self.grab(0, 0, w, h)
        other = bytes(OTHER)
        hits = [i // 3 for i in range(0, len(shot.data), 3) if shot.data[i:i + 3] == other]
        self.need(hits, "the fixture's small window")
        self.other = ((min(i % w for i in hits) + max(i % w for i in hits)) // 2,
                      (min(i // w for i in hits) + max(i // w for i in hits)) // 2)
        return p

    def start_program(self, program, native=False, extra_env=None):
        env = dict(self.env, QT_QPA_PLATFORM="wayland") if native else dict(self.x_env)
        if not native:
            env.pop("WAYLAND_DISPLAY", None)  # as a GNOME session's X clients see it: DISPLAY, and the session type
        env.update(extra_env or {})
        return self.spawn("program", [program], env=env)

    def program_streams(self):
        """PipeWire nodes of the program's own screen cast (its streams are named after it)."""
        out = subprocess.run(["pw-cli", "ls", "Node"], env=self.env, capture_output=True, text=True, timeout=10).stdout
        return out.count('node.name = "mavisto"')

    def x(self, cmd):
        """An X tool's output on Xwayland (None when it fails)."""
        res = subprocess.run(cmd, env=self.x_env, capture_output=True, text=True, timeout=30)
        return res.stdout if res.returncode == 0 else None
