"""Runs a command on a throw-away X desktop whose root is tiled with columns
of #AA3311 and #3366AA, 8 pixels wide (x mod 16 < 8 is #AA3311).

    under_x.py [--status-notifier-host SERVICE] COMMAND...

--status-notifier-host: the command gets a session bus of its own with
SERVICE (tests/support/tray_host_service.cpp) on it, a status-notifier tray
and a notification service that click each notification after 200 ms;
MAVISTO_TRAY_HOST_LOG names the service's log."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from bus import Bus  # noqa: E402
from desktop import Desktop  # noqa: E402

command = sys.argv[1:]
host = None
if command[:1] == ["--status-notifier-host"]:
    host, command = command[1], command[2:]

with Desktop("under_x") as d:
    d.root_pattern("#AA3311", "#3366AA")
    env = dict(d.env, MAVISTO_TEST_REAL_DISPLAY="1", MAVISTO_X_SERVER_PID=str(d.procs[0].pid))
    if not host:
        sys.exit(subprocess.run(command, env=env).returncode)
    with Bus() as bus:
        bus.start_portal(host, "--click-after", "200")
        env.update(DBUS_SESSION_BUS_ADDRESS=bus.address, MAVISTO_TRAY_HOST_LOG=bus.log)
        sys.exit(subprocess.run(command, env=env).returncode)
