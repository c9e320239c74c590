"""Runs a command on a throw-away X desktop whose root is tiled with columns
of #AA3311 and #3366AA, 8 pixels wide (x mod 16 < 8 is #AA3311)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Desktop  # noqa: E402

with Desktop("under_x") as d:
    d.root_pattern("#AA3311", "#3366AA")
    env = dict(d.env, MAVISTO_TEST_REAL_DISPLAY="1", MAVISTO_X_SERVER_PID=str(d.procs[0].pid))
    sys.exit(subprocess.run(sys.argv[1:], env=env).returncode)
