"""Desktops other than jwm's, for the journeys whose fault shows only there,
each on the Xvfb of desktop.Desktop:

XfceDesktop  xfwm4 and xfce4-panel, the panel with a task list and its tray
             (an X tray that also takes status notifiers from the session
             bus: the program's icon goes there as a status notifier), and
             the notification service xfce4-notifyd; on a session bus of the
             journey's own, with the settings service xfconfd the two read
             their settings from.
OpenboxDesktop  openbox alone: no panel, no tray.
IcewmDesktop    icewm with its taskbar.
MetacityDesktop  metacity alone.

stop_wm ends the window manager and its panel as a crash does; start_wm
starts them again (tray=False: without the panel)."""
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bus import Bus  # noqa: E402
from desktop import DUE, Desktop  # noqa: E402
import wm  # noqa: E402

PANEL_HEIGHT = 28

# One panel along the bottom: the tray at its left, then the task list. No
# first-start question: the panel finds its settings already there.
XFCE_PANEL = f"""<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{PANEL_HEIGHT}"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
    <property name="plugin-2" type="string" value="tasklist"/>
  </property>
</channel>
"""

WATCHER = "org.kde.StatusNotifierWatcher"


def xfce_program(name):
    """A helper program of Xfce's that lives outside the search path."""
    found = sorted(glob.glob(f"/usr/lib/*/xfce4/*/{name}"))
    if not found:
        raise RuntimeError(f"{name} is not installed")
    return found[0]


class XfceDesktop(Desktop):
    def __init__(self, name, **kw):
        super().__init__(name, **kw)
        self.panel = None
        self.services = []

    def __enter__(self):
        self.bus = Bus()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        channels = os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channels)
        with open(os.path.join(channels, "xfce4-panel.xml"), "w") as f:
            f.write(XFCE_PANEL)
        try:
            super().__enter__()
            self.services.append(self.spawn([xfce_program("xfce4-notifyd")], "xfce4-notifyd"))
            if not self.wait_for(lambda: "org.freedesktop.Notifications" in self.bus_names(), 30):
                raise RuntimeError("the notification service did not start")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        super().__exit__(*exc)
        self.bus.__exit__(*exc)
        return False

    def spawn(self, cmd, name):
        log = open(os.path.join(self.outdir, name + ".log"), "a")
        p = subprocess.Popen(cmd, env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    def start_wm(self, tray=True):
        if not self.services:
            self.services.append(self.spawn([xfce_program("xfconfd")], "xfconfd"))
        before = self.wm_window()
        self.wm = self.spawn(["xfwm4", "--compositor=off", "--sm-client-disable"], "xfwm4")
        if not self.wait_for(lambda: self.wm.poll() is not None or self.wm_window() not in (None, before), 30):
            raise RuntimeError("xfwm4 did not start")
        if tray:
            self.start_panel()

    def stop_wm(self):
        if self.panel and self.panel.poll() is None:
            self.end_panel(9)
        self.wm.kill()
        self.wm.wait(5)

    def start_panel(self):
        """Up once its tray takes status notifiers (the watcher has its host)."""
        self.panel = self.spawn(["xfce4-panel", "--disable-wm-check"], "xfce4-panel")
        if not self.wait_for(lambda: self.panel.poll() is not None or self.tray_host(), 30) or self.panel.poll():
            raise RuntimeError(f"xfce4-panel did not start (ended {self.panel.poll()})")

    def end_panel(self, number):
        self.panel.send_signal(number)
        self.panel.wait(DUE)

    # ------------------------------------------------------------ the session bus
    def bus_call(self, dest, path, method, *args):
        return self.query(["dbus-send", "--session", "--print-reply", f"--dest={dest}", path, method, *args]) or ""

    def bus_names(self):
        out = self.bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames")
        return re.findall(r'string "([^"]*)"', out)

    def watcher_property(self, name):
        return self.bus_call(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                             f"string:{WATCHER}", f"string:{name}")

    def tray_host(self):
        return "boolean true" in self.watcher_property("IsStatusNotifierHostRegistered")

    def status_items(self):
        """The status notifiers the panel's tray lists (bus name/object path)."""
        return re.findall(r'string "([^"]*)"', self.watcher_property("RegisteredStatusNotifierItems"))

    def item_property(self, item, name):
        service, _, path = item.partition("/")
        return self.bus_call(service, "/" + path, "org.freedesktop.DBus.Properties.Get",
                             "string:org.kde.StatusNotifierItem", f"string:{name}")

    # ------------------------------------------------------------ the screen
    def panel_icon(self):
        """The centre of the first icon shown in the panel's tray (a picture of
        many colours on the grey panel), None when there is none."""
        top = self.height - PANEL_HEIGHT
        g = self.grab(0, top, 120, PANEL_HEIGHT)
        coloured = [(x, y) for x in range(120) for y in range(top, self.height)
                    if (lambda h, s, v: s > 0.4 and v > 0.3)(*wm.hsv(g(x, y)))]
        if len(coloured) < 12:
            return None
        xs, ys = [x for x, _ in coloured], [y for _, y in coloured]
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2

    def notifications(self):
        """Boxes of the notifications shown now."""
        return [box for _, _, box in self.shown(cls="xfce4-notifyd")]


class LoneWmDesktop(Desktop):
    """A window manager alone, started by its COMMAND."""
    COMMAND = []

    def start_wm(self, tray=False):
        before = self.wm_window()
        name = self.COMMAND[0]
        log = open(os.path.join(self.outdir, f"{name}.log"), "a")
        self.wm = subprocess.Popen(self.COMMAND, env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(self.wm)
        if not self.wait_for(lambda: self.wm.poll() is not None or self.wm_window() not in (None, before), 30):
            raise RuntimeError(f"{name} did not start")


class OpenboxDesktop(LoneWmDesktop):
    COMMAND = ["openbox", "--sm-disable"]


class IcewmDesktop(LoneWmDesktop):
    COMMAND = ["icewm"]  # with its own taskbar


class MetacityDesktop(LoneWmDesktop):
    COMMAND = ["metacity", "--sm-disable"]
