"""Journey under xfwm4 and xfce4-panel, whose tray takes the program's icon
as a status notifier from the session bus. Hidden there, always on top: the
icon is the program's own from the first moment (no attention icon), the
balloon comes as a desktop notification, and a click on the icon in the
panel brings the picker back, always on top. Then the panel ends while the
program hides in it, by SIGTERM and by SIGKILL: each time the picker comes
back by itself, listed on the desktop and always on top still, the balloon
that points at the icon goes with the icon, whatever
comes next: the panel again (and the icon goes into its tray), another kind
of tray (trayer, an X tray alone) or nothing."""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from other_desktops import XfceDesktop  # noqa: E402
from picker import BUTTON, DUE, Desktop, Picker, picker_window, tray_icon  # noqa: E402
import wm  # noqa: E402

# how the panel ends, what starts after it
CASES = [(signal.SIGTERM, "panel"), (signal.SIGKILL, "trayer"), (signal.SIGTERM, None)]


def hide_in_tray(d, p):
    p.activate()
    p.click(BUTTON["tray"])
    assert d.wait_for(lambda: not picker_window(d), DUE), "the picker did not hide in the tray"
    assert d.wait_for(lambda: d.status_items(), DUE), "no status notifier in the panel's tray"
    assert d.wait_for(lambda: d.panel_icon(), DUE), "the panel shows no icon"
    assert not tray_icon(d), "an icon window of the program's own beside the status notifier"


def listed_above(d):
    """The shown picker, listed by the window manager as a normal window, always on top; else None."""
    wid = picker_window(d)
    if wid and wm.norm(wid) in wm.client_list(d) and wm.wm_state(d, wid) == "Normal" and \
            "ABOVE" in d.wm_state(wid):
        return wid
    return None


def main():
    program = sys.argv[1]
    with XfceDesktop("status_notifier_tray") as d:
        d.run(["xsetroot", "-solid", "#3366AA"])
        p = Picker(d, program)
        p.put_on_top()

        hide_in_tray(d, p)
        item = d.status_items()[0]
        for name, bad in (("Status", "NeedsAttention"), ("AttentionIconName", "dialog-information")):
            assert bad not in d.item_property(item, name), f"{name}: {d.item_property(item, name)}"
        assert d.wait_for(lambda: d.notifications(), DUE), "the balloon did not come as a notification"
        d.screenshot("hidden-notified")
        d.move_pointer(*d.panel_icon())
        d.click()
        p.wid = d.wait_for(lambda: listed_above(d), DUE)
        assert p.wid, f"a click on the icon did not bring the picker back always on top ({picker_window(d)})"
        p.refresh_geometry()

        for number, after in CASES:
            case = f"{signal.Signals(number).name}, then {after or 'nothing'}"
            hide_in_tray(d, p)
            d.end_panel(number)
            p.wid = d.wait_for(lambda: listed_above(d), DUE)
            d.screenshot(f"panel-ended-{signal.Signals(number).name}")
            assert p.wid, f"{case}: the picker did not come back always on top ({picker_window(d)})"
            # It would time out by itself 10 s after the hiding.
            assert d.wait_for(lambda: not d.notifications(), 3), f"{case}: the balloon stays, for an icon now gone"
            if after == "panel":
                d.start_panel()
            elif after == "trayer":
                trayer = subprocess.Popen(["trayer", "--edge", "top", "--SetDockType", "true"], env=d.env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                d.procs.append(trayer)
            assert Desktop.stays(lambda: listed_above(d) == p.wid, 1.0), f"{case}: the picker went away again"
            if after == "trayer":
                trayer.terminate()
                trayer.wait(DUE)
            if after != "panel":
                d.start_panel()
            p.refresh_geometry()
        assert p.proc.poll() is None, "the program ended"
    print("status notifier tray journey passed")


if __name__ == "__main__":
    main()
