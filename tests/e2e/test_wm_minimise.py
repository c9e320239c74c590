"""Journey: every way the window manager minimises the program does what
its own "Minimize to Taskbar" does: the picker and the recent picks window
both go, the picker's taskbar entry stays, and both come back on restore
with the picker active and following the pointer. The ways: xdotool's
minimise request on the picker and on the recent picks window, the window
manager's keyboard shortcut, and a click on the picker's taskbar button."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import MINIMISE_KEY  # noqa: E402
from palette import BUTTON, Desktop, Palette, Picker  # noqa: E402
from picker import A, B, column_of  # noqa: E402
import wm  # noqa: E402


def main():
    program = sys.argv[1]
    with Desktop("wm_minimise") as d:
        d.root_pattern(A, B)
        p = Picker(d, program)
        picker = wm.norm(p.wid)
        p.activate()
        p.click(BUTTON["recent"])
        palette = wm.norm(Palette(d).wid)
        button = (wm.TASK_WIDTH // 2, d.height - wm.TASKBAR_HEIGHT // 2)  # the picker's task button
        colour = [A]

        def gone(label):
            assert d.wait_for(lambda: wm.wm_state(d, picker) == "Iconic", 3), f"{label}: the picker is not minimised"
            assert d.wait_for(lambda: not wm.viewable(d, palette), 3), f"{label}: the recent picks window stayed"
            assert d.wait_for(lambda: not wm.viewable(d, picker), 3), f"{label}: the picker stayed on screen"
            assert wm.client_list(d) == [picker], f"{label}: the window manager lists {wm.client_list(d)}"
            assert wm.taskbar(d)[0] == 1, f"{label}: the taskbar lost the picker's button"

        def back(label):
            assert d.wait_for(lambda: wm.viewable(d, picker) and wm.viewable(d, palette), 3), \
                f"{label}: the windows did not both come back"
            assert wm.wm_state(d, picker) == "Normal"
            assert "_NET_WM_STATE_SKIP_TASKBAR" in wm.net_wm_state(d, palette), f"{label}: the palette lost its hints"
            assert d.wait_for(lambda: wm.active(d) == picker, 3), f"{label}: the active window is {wm.active(d)}"
            assert d.wait_for(lambda: wm.taskbar(d)[0] == 1, 3), f"{label}: the taskbar shows {wm.taskbar(d)[0]} buttons"
            colour[0] = B if colour[0] == A else A
            d.move_pointer(column_of(colour[0]), 640)
            assert p.wait_swatch(colour[0]), f"{label}: the picker does not follow the pointer"

        d.run(["xdotool", "windowminimize", p.wid])
        gone("xdotool on the picker")
        d.screenshot("minimised")
        d.move_pointer(*button)
        d.click()
        back("taskbar button")
        d.screenshot("restored")

        d.run(["xdotool", "windowminimize", str(palette)])
        gone("xdotool on the recent picks window")
        d.run(["xdotool", "windowactivate", p.wid], check=False)
        back("activation request")

        p.activate()
        d.key(MINIMISE_KEY)
        gone("the window manager's shortcut")
        d.move_pointer(*button)
        d.click()
        back("taskbar button after the shortcut")

        # NOTE: jwm minimises on a click of the active window's own button only
        # while no other window of its layer is above it, and it keeps a
        # transient window (the palette) above its owner: with the palette
        # shown that click raises. Without it, the click minimises; the hidden
        # palette stays hidden on restore.
        p.click(BUTTON["recent"])  # "Hide Recent Picks"
        assert d.wait_for(lambda: not wm.viewable(d, palette), 3), "the recent picks window did not hide"
        p.activate()
        d.move_pointer(*button)
        d.click()
        assert d.wait_for(lambda: wm.wm_state(d, picker) == "Iconic", 3), "taskbar click: the picker is not minimised"
        d.move_pointer(*button)
        d.click()
        assert d.wait_for(lambda: wm.viewable(d, picker), 3), "taskbar click: the picker did not come back"
        assert d.wait_for(lambda: wm.active(d) == picker, 3)
        assert not wm.viewable(d, palette), "the hidden recent picks window came back"
        d.move_pointer(column_of(B if colour[0] == A else A), 640)
        assert p.wait_swatch(B if colour[0] == A else A), "the picker does not follow the pointer"
    print("window manager minimise journey passed")


if __name__ == "__main__":
    main()
