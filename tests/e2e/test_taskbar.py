"""Journey: the program has one taskbar entry, the picker's, titled with the
application title and showing the program's icon; the recent picks window,
the Info dialog and the description dialog are transient for the window
that opens them and stay off the taskbar. Seen through the window manager:
its client list, the windows' properties, and the taskbar in a screenshot."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from palette import BUTTON, DESC_CANCEL, DESC_TITLE, INFO_TITLE, Desktop, Palette, Picker, Window  # noqa: E402
from picker import A, B, column_of  # noqa: E402
import wm  # noqa: E402

SIZES = [(16, 16), (32, 32), (48, 48), (64, 64), (128, 128), (256, 256)]
CLASS = ["mavisto", "Mavisto"]  # instance and class, matching the desktop entry's StartupWMClass


def check_owned(d, wid, owner, kind, label):
    wid = wm.norm(wid)
    assert wid in wm.client_list(d), f"{label}: not managed"
    assert wm.transient_for(d, wid) == owner, f"{label}: transient for {wm.transient_for(d, wid)}, want {owner}"
    assert "_NET_WM_STATE_SKIP_TASKBAR" in wm.net_wm_state(d, wid), f"{label}: {wm.net_wm_state(d, wid)}"
    assert kind in wm.window_types(d, wid), f"{label}: types {wm.window_types(d, wid)}"
    assert wm.wm_class(d, wid) == CLASS, f"{label}: WM_CLASS {wm.wm_class(d, wid)}"


def one_button(d, label):
    seen = d.wait_for(lambda: wm.taskbar(d) == (1, True), 3)
    assert seen, f"{label}: taskbar shows {wm.taskbar(d)} (buttons, program icon)"


def main():
    program = sys.argv[1]
    with Desktop("taskbar") as d:
        d.root_pattern(A, B)
        p = Picker(d, program)
        picker = wm.norm(p.wid)
        assert wm.text_prop(d, picker, "_NET_WM_NAME") == "Mavisto 1.5"
        assert wm.text_prop(d, picker, "_NET_WM_ICON_NAME") == "Mavisto 1.5"
        assert wm.wm_class(d, picker) == CLASS, f"WM_CLASS {wm.wm_class(d, picker)}"
        assert wm.icon_sizes(d, picker) == SIZES, f"icon sizes {wm.icon_sizes(d, picker)}"
        assert wm.transient_for(d, picker) is None
        assert "_NET_WM_STATE_SKIP_TASKBAR" not in wm.net_wm_state(d, picker)
        one_button(d, "picker alone")

        p.activate()
        p.click(BUTTON["recent"])
        pal = Palette(d)
        check_owned(d, pal.wid, picker, "_NET_WM_WINDOW_TYPE_UTILITY", "recent picks")
        assert wm.icon_sizes(d, pal.wid) == SIZES
        one_button(d, "with the recent picks")

        p.activate()
        p.click(BUTTON["info"])
        info = Window(d, INFO_TITLE, 5)
        check_owned(d, info.wid, picker, "_NET_WM_WINDOW_TYPE_DIALOG", "Info")
        one_button(d, "with Info")
        d.screenshot("info")
        info.click((192 + 10, 8 + 6))
        assert info.gone(), "Info did not close"

        # A pick, so that the palette can be saved: the description dialog.
        p.activate()
        d.move_pointer(column_of(A), 640)
        assert p.wait_swatch(A)
        d.key("space")
        assert pal.wait_slot(0, A), "the pick did not land in the palette"
        pal.open_save_menu()
        pal.choose(["q"])
        desc = Window(d, DESC_TITLE, 5)
        check_owned(d, desc.wid, wm.norm(pal.wid), "_NET_WM_WINDOW_TYPE_DIALOG", "description")
        one_button(d, "with the description dialog")
        shot = d.screenshot("description")
        desc.click(DESC_CANCEL)
        assert desc.gone(), "the description dialog did not close"
        # The task button itself, large, for the eye.
        d.run(["convert", shot, "-crop", f"{wm.TASK_WIDTH * 2}x{wm.TASKBAR_HEIGHT}+0+{d.height - wm.TASKBAR_HEIGHT}",
               "-scale", "300%", os.path.join(d.outdir, "taskbar-button.png")])
    print("taskbar journey passed")


if __name__ == "__main__":
    main()
