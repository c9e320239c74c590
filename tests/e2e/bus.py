"""A D-Bus session bus of a journey's own (dbus-daemon with its own
configuration and socket) and the test portal service on it."""
import os
import subprocess
import tempfile

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path={socket}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""


class Bus:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="mavisto-bus-")
        config = os.path.join(self.dir, "bus.conf")
        with open(config, "w") as f:
            f.write(CONFIG.format(socket=os.path.join(self.dir, "socket")))
        self.daemon = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start")
        self.portal = None
        self.log = os.path.join(self.dir, "portal.log")

    def start_portal(self, service, *args):
        """A service of tests/support that logs to --log and says "ready": the
        portal answering as args say (portal_service.cpp), or the tray host
        (tray_host_service.cpp)."""
        self.stop_portal()
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.portal = subprocess.Popen([service, "--log", self.log, *args], env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
        if self.portal.stdout.readline().strip() != "ready":
            raise RuntimeError("the portal service did not start")

    def stop_portal(self):
        if self.portal and self.portal.poll() is None:
            self.portal.terminate()
            self.portal.wait(5)
        self.portal = None

    def logged(self):
        try:
            with open(self.log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop_portal()
        self.daemon.terminate()
        self.daemon.wait(5)
        return False
