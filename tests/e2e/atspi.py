"""The desktop's accessibility for journeys: an AT-SPI bus of the journey's
own (at-spi2-core's bus launcher on the journey's private session bus,
which starts the accessibility bus and its registry) and a client on it
(pyatspi, Debian's python3-pyatspi: run the journey with the Python that
sees it, ATSPI_PYTHON in tests/e2e/CMakeLists.txt).

The bus belongs to one desktop (Desktop in desktop.py): it lives in the
desktop's private runtime folder, and programs the desktop starts from then
on put their accessible objects on it (Qt: QT_LINUX_ACCESSIBILITY_ALWAYS_ON,
as a screen reader's session would). Objects come and go as windows do:
every lookup reads the tree afresh and a query about an object that went
answers None."""
import os
import signal
import subprocess
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class AtSpiBus:
    """The bus alone (no client in this process): for a benchmark whose
    assistive tool, if any, is a process of its own."""

    def __init__(self, bus, desktop):
        self.bus = bus
        # The desktop's runtime folder holds the bus's socket: without one the
        # launcher would take a folder of the user's home, shared with others.
        env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=bus.address)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        # Its own process group: the launcher starts the accessibility bus and
        # the registry, which go with it.
        self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL, start_new_session=True)
        self.address = None
        end = time.monotonic() + 10
        while not self.address and time.monotonic() < end:
            out = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                  "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env, capture_output=True,
                                 text=True)
            self.address = out.stdout.strip() if out.returncode == 0 and out.stdout.strip() else None
            if not self.address:
                time.sleep(0.1)
        if not self.address:
            self.close()
            raise RuntimeError("the AT-SPI bus did not start")
        desktop.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def pids(self):
        """The launcher and what it started (the accessibility bus, the registry)."""
        out = subprocess.run(["pgrep", "-g", str(self.launcher.pid)], capture_output=True, text=True).stdout
        return [int(p) for p in out.split()]

    def close(self):
        if self.launcher.poll() is None:
            try:
                os.killpg(self.launcher.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.launcher.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.launcher.pid, signal.SIGKILL)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


class AtSpi(AtSpiBus):
    """The bus and this process as its assistive tool (pyatspi)."""

    def __init__(self, bus, desktop):
        super().__init__(bus, desktop)
        # The client finds the bus here.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        os.environ["AT_SPI_BUS_ADDRESS"] = self.address
        import pyatspi  # noqa: E402 (only once the bus is known)
        self.pyatspi = pyatspi

    # ------------------------------------------------------------ the tree
    def app(self, pid):
        """The application object of a process, None while it has none."""
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = self.get(lambda: desktop.getChildAtIndex(i))
            if a is not None and self.get(a.get_process_id) == pid:
                return a
        return None

    @staticmethod
    def get(read):
        """read(), or None when the object asked went meanwhile."""
        try:
            return read()
        except Exception:  # GLib.Error of a vanished object
            return None

    def children(self, obj):
        n = self.get(lambda: obj.childCount) or 0
        return [c for c in (self.get(lambda i=i: obj.getChildAtIndex(i)) for i in range(n)) if c is not None]

    def walk(self, obj):
        """Every object under obj, depth first."""
        for c in self.children(obj):
            yield c
            yield from self.walk(c)

    def role(self, obj):
        return self.get(obj.getRoleName)

    def name(self, obj):
        return self.get(lambda: obj.name)

    def showing(self, obj):
        states = self.get(obj.getState)
        return bool(states and states.contains(self.pyatspi.STATE_SHOWING))

    def find(self, root, role, name=None, showing=True):
        """The first object of that role name (and name) under root."""
        for c in self.walk(root):
            if self.role(c) == role and (name is None or self.name(c) == name) and (not showing or self.showing(c)):
                return c
        return None

    def window(self, app, name):
        """The application's shown top-level window of that name."""
        for w in self.children(app):
            if self.name(w) == name and self.showing(w):
                return w
        return None

    def action(self, obj, name):
        """Does the named action of obj; False when it has none."""
        a = self.get(obj.queryAction)
        if a is None:
            return False
        for i in range(a.nActions):
            if a.getName(i) == name:
                return bool(a.doAction(i))
        return False

    def pump(self):
        """Hands events that arrived to their listeners."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
