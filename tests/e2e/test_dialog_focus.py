"""Journey: with always-on-top switched on, the Info dialog opens above the
picker, and when it closes the picker is the active window again and follows
the pointer at once. The palette's dialogs (the clear question, the
description dialog, the save dialog) belong to the palette window: transient
for it, above it, and the focus goes back to it when they close."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from palette import (BUTTON, CLEAR, CONFIRM_TITLE, DESC_CANCEL, DESC_OK, DESC_TITLE, INFO_TITLE,  # noqa: E402
                     SAVE_DIALOG_TITLE, Desktop, Palette, Picker, Window, visible)
from picker import A, B, SWATCH, column_of  # noqa: E402
import wm  # noqa: E402

INFO_CLOSE = (192 + 10, 8 + 6)


def owned_and_above(d, wid, owner, label):
    wid = wm.norm(wid)
    assert wm.transient_for(d, wid) == owner, f"{label}: transient for {wm.transient_for(d, wid)}, want {owner}"
    order = wm.stacking(d)
    assert wid in order and owner in order, f"{label}: not both managed: {order}"
    assert order.index(wid) < order.index(owner), f"{label}: below its owner in {order}"


def gives_focus_back(d, owner, label):
    assert d.wait_for(lambda: wm.active(d) == owner, 3), f"after {label} the active window is {wm.active(d)}, want {owner}"


def main():
    program = sys.argv[1]
    with Desktop("dialog_focus") as d:
        d.root_pattern(A, B)
        p = Picker(d, program)
        picker = wm.norm(p.wid)
        p.activate()
        p.click(BUTTON["recent"])
        pal = Palette(d)
        palette = wm.norm(pal.wid)
        p.activate()
        p.click(BUTTON["ontop"])
        d.move_pointer(column_of(A), 640)
        assert p.wait_swatch(A), "the picker does not follow the pointer"

        # Info, centred over the picker and so covering its swatch with its white ground.
        p.click(BUTTON["info"])
        info = Window(d, INFO_TITLE, 5)
        owned_and_above(d, info.wid, picker, "Info")
        assert d.wait_for(lambda: p.swatch() == "#FFFFFF", 3), f"Info is under the picker: swatch {p.swatch()}"
        d.screenshot("info-over-the-picker")
        info.click(INFO_CLOSE)
        assert info.gone(), "Info did not close"
        gives_focus_back(d, picker, "Info")
        assert "_NET_WM_STATE_ABOVE" in wm.net_wm_state(d, picker), "the picker is no longer always on top"
        d.move_pointer(column_of(B), 640)
        assert p.wait_swatch(B), "the picker does not follow the pointer after Info"
        d.screenshot("info-closed")

        # A pick for the palette, then its dialogs.
        d.key("space")
        assert pal.wait_slot(0, B), "the pick did not land in the palette"
        d.key("space")
        pal.click(CLEAR)
        box = d.window(CONFIRM_TITLE, 5)
        assert box, "no question before clearing"
        owned_and_above(d, box, palette, "the clear question")
        d.key("Escape")
        assert d.wait_for(lambda: not visible(d, CONFIRM_TITLE), 3), "the question stayed"
        gives_focus_back(d, palette, "the clear question")

        pal.open_save_menu()
        pal.choose(["t"])
        desc = Window(d, DESC_TITLE, 5)
        owned_and_above(d, desc.wid, palette, "the description dialog")
        desc.click(DESC_CANCEL)
        assert desc.gone(), "Cancel did not close the description dialog"
        gives_focus_back(d, palette, "the description dialog")

        pal.open_save_menu()
        pal.choose(["t"])
        desc = Window(d, DESC_TITLE, 5)
        desc.click(DESC_OK)
        assert desc.gone(), "the description dialog stayed"
        save = Window(d, SAVE_DIALOG_TITLE, 5)
        owned_and_above(d, save.wid, palette, "the save dialog")
        d.screenshot("save-dialog")
        d.key("Escape")
        assert save.gone(), "Escape did not close the save dialog"
        gives_focus_back(d, palette, "the save dialog")
    print("dialog focus journey passed")


if __name__ == "__main__":
    main()
