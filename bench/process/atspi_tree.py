"""The accessible tree of one process on an AT-SPI bus, as a count of its
nodes by role, in JSON: {"total": n, "roles": {"push button": 7, ...}}.
Runs with a Python that sees pyatspi; finds the bus through
AT_SPI_BUS_ADDRESS. Hidden nodes count too (a reader can reach them).

    atspi_tree.py PID
"""
import json
import sys

import pyatspi


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        try:
            if a is not None and a.get_process_id() == pid:
                return a
        except Exception:
            pass
    return None


def count(node, roles):
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
            role = child.getRoleName()
        except Exception:
            continue  # went meanwhile
        roles[role] = roles.get(role, 0) + 1
        count(child, roles)


def main():
    app = app_of(int(sys.argv[1]))
    if app is None:
        print(json.dumps(None))
        return 1
    roles = {}
    count(app, roles)
    print(json.dumps({"total": sum(roles.values()), "roles": roles}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
