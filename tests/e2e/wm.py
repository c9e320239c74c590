"""The window manager's view of the desktop, as xprop and xwininfo read it:
its client and stacking lists, the active window, the properties a window
gives the window manager, and jwm's taskbar in a screenshot."""
import colorsys
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import TASKBAR_HEIGHT  # noqa: E402,F401
from desktop import Grab  # noqa: E402

TASK_WIDTH = 200  # the maxwidth of desktop.JWM_CONFIG's TaskList: one button per slot


def norm(wid):
    """One spelling for window ids: xdotool gives decimals, xprop hexadecimals."""
    return int(wid, 16) if str(wid).startswith("0x") else int(wid)


def prop(d, wid, name):
    """The text of one property ('' when the window has none)."""
    # xprop cuts long values (a 256 x 256 icon) unless told a length.
    out = d.run(["xprop", "-len", "100000000", "-id", str(wid), name], check=False) or ""
    return "" if "not found" in out or "no such atom" in out else out


def windows_of(out):
    return [norm(w) for w in re.findall(r"0x[0-9a-fA-F]+", out.split("#", 1)[-1])] if "#" in out else []


def client_list(d):
    return windows_of(d.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False) or "")


def stacking(d):
    """The managed windows from the top down.
    NOTE: jwm writes _NET_CLIENT_LIST_STACKING top first, where EWMH asks
    for bottom first."""
    return windows_of(d.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False) or "")


def active(d):
    out = (d.run(["xdotool", "getactivewindow"], check=False) or "").strip()
    return norm(out) if out else None


def transient_for(d, wid):
    found = windows_of(prop(d, wid, "WM_TRANSIENT_FOR"))
    return found[0] if found else None


def net_wm_state(d, wid):
    return re.findall(r"_NET_WM_STATE_[A-Z_]+", prop(d, wid, "_NET_WM_STATE"))


def window_types(d, wid):
    return re.findall(r"_NET_WM_WINDOW_TYPE_[A-Z_]+", prop(d, wid, "_NET_WM_WINDOW_TYPE"))


def wm_class(d, wid):
    return re.findall(r'"([^"]*)"', prop(d, wid, "WM_CLASS"))


def text_prop(d, wid, name):
    found = re.findall(r'= "(.*)"', prop(d, wid, name))
    return found[0] if found else None


def icon_sizes(d, wid):
    return [(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", prop(d, wid, "_NET_WM_ICON"))]


def wm_state(d, wid):
    """'Normal' or 'Iconic' as the window manager has it, None while withdrawn."""
    found = re.findall(r"window state: (\w+)", prop(d, wid, "WM_STATE"))
    return found[0] if found else None


def viewable(d, wid):
    return "IsViewable" in (d.run(["xwininfo", "-id", str(wid)], check=False) or "")


def hsv(colour):
    return colorsys.rgb_to_hsv(*(int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5)))


def taskbar(d):
    """(number of task buttons, the first button's icon is the program's) from
    a reading of the taskbar. An empty slot is one flat colour; a button has
    its icon and title. The program's icon has a lens of many hues, jwm's
    stand-in for a window without an icon is black and white."""
    top = d.height - TASKBAR_HEIGHT
    g = Grab(d, 0, top, 4 * TASK_WIDTH, TASKBAR_HEIGHT)
    buttons = 0
    for slot in range(4):
        colours = {g(x, y) for x in range(slot * TASK_WIDTH + 2, (slot + 1) * TASK_WIDTH - 2, 2)
                   for y in range(top + 4, top + TASKBAR_HEIGHT - 4, 2)}
        if len(colours) <= 2:
            break
        buttons += 1
    slot0 = [g(x, y) for x in range(0, TASK_WIDTH) for y in range(top, top + TASKBAR_HEIGHT)]
    ground = hsv(max(set(slot0), key=slot0.count))[0]

    def lens(c):
        h, s, v = hsv(c)
        return s > 0.4 and v > 0.3 and min(abs(h - ground), 1 - abs(h - ground)) > 0.1
    hues = sum(lens(g(x, y)) for x in range(2, 26) for y in range(top + 4, top + TASKBAR_HEIGHT - 4))
    return buttons, hues >= 6
