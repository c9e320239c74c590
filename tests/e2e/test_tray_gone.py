"""Journey: the program hides in the tray and the panel with the tray goes
away (the window manager that holds it crashes): the picker comes back and
works, and the next window manager, one without a tray, lists it on its
taskbar. Hidden once more, with the tray gone a second time and a second
start right after it: the hidden copy shows, and no other."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from picker import A, B, BUTTON, TITLE, Desktop, Picker, column_of, picker_window  # noqa: E402
from test_window_chrome import tray_icon  # noqa: E402


def shown(d):
    return picker_window(d)


def client_list(d):
    out = d.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False) or ""
    return [hex(int(w, 16)) for w in out.split("#")[-1].replace(",", " ").split()] if "#" in out else []


def normal(d, wid):
    """Shown as a normal window by the window manager now running, not iconic."""
    out = d.run(["xprop", "-id", wid, "WM_STATE"], check=False) or ""
    return "window state: Normal" in out and "IsViewable" in (d.run(["xwininfo", "-id", wid], check=False) or "")


def hide_in_tray(d, p):
    p.activate()
    p.click(BUTTON["tray"])
    assert d.wait_for(lambda: not shown(d), 3), "the picker did not hide in the tray"
    assert d.wait_for(lambda: tray_icon(d), 5), "no tray icon"


def main():
    program = sys.argv[1]
    with Desktop("tray_gone") as d:
        d.root_pattern(A, B)
        p = Picker(d, program)
        hide_in_tray(d, p)
        d.screenshot("in-tray")

        d.stop_wm()
        wid = d.wait_for(lambda: shown(d), 5)
        assert wid, "the picker stayed hidden when the tray went away"
        d.screenshot("tray-gone")

        d.start_wm(tray=False)
        assert d.wait_for(lambda: hex(int(wid)) in client_list(d), 5), "the new window manager does not list the picker"
        assert d.wait_for(lambda: normal(d, wid), 3), "the new window manager keeps the picker iconic"
        assert tray_icon(d) is None, "a tray icon is left over"
        p.wid = wid
        p.refresh_geometry()
        p.activate()
        d.move_pointer(column_of(A), 640)
        assert p.wait_swatch(A), "the picker does not follow the pointer after coming back"
        d.screenshot("on-the-taskbar")

        # Once more, and a second start while the tray is missing.
        d.stop_wm()
        d.start_wm(tray=True)
        p.refresh_geometry()
        hide_in_tray(d, p)
        d.stop_wm()
        second = subprocess.run([program], env=d.env, timeout=20, capture_output=True)
        assert second.returncode == 0, f"second copy ended with {second.returncode}"
        assert d.wait_for(lambda: shown(d), 5), "the hidden copy did not show"
        out = d.run(["xdotool", "search", "--onlyvisible", "--name", TITLE], check=False) or ""
        assert len(out.split()) == 1, "more than one picker window"
        d.start_wm(tray=False)
        assert d.wait_for(lambda: normal(d, wid), 3), "the new window manager keeps the picker iconic"
        d.screenshot("second-start")
        assert p.proc.poll() is None, "the first copy ended"
    print("tray gone journey passed")


if __name__ == "__main__":
    main()
