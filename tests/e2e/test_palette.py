"""Journey: the palette window opens beside the picker; 37 picks of known
colours fill it and drop the first; hovering rounds a clip's frame; a clip's
popup copies each of its values and deletes it; clearing asks first."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from palette import (BUTTON, CLEAR, CONFIRM_TITLE, DUE, Desktop, Palette, Picker, clip_origin, clip_centre,  # noqa: E402
                     hexcolour, hint_boxes, show_cells, visible)


def colours():
    """37 distinct pick colours; a few from the notation tables sit where the
    journey reads them back (pick k lands in slot k - 1 once the first is dropped)."""
    fixed = {0: (186, 183, 255), 4: (17, 40, 0), 8: (255, 128, 0), 21: (200, 173, 173), 36: (234, 255, 183)}
    made, k = [], 0
    while len(made) < 37 - len(fixed):
        c = ((53 * k + 30) % 256, (97 * k + 200) % 256, (151 * k + 10) % 256)
        k += 1
        if c not in made and c not in fixed.values() and max(c) - min(c) > 40:
            made.append(c)
    return [fixed[i] if i in fixed else made.pop(0) for i in range(37)]


# Every value item of the clip of (255, 128, 0): (submenu access key, texts in menu order).
ORANGE_ITEMS = [
    ("r", ["255,128,0", "(255,128,0)", "rgb(255,128,0)", "RGB(255,128,0)", "255", "128", "0"]),
    ("h", ["FF8000", "#FF8000", "ff8000", "#ff8000"]),
    ("c", ["0,50,100,0", "(0,50,100,0)", "cmyk(0,50,100,0)", "CMYK(0,50,100,0)", "0", "50", "100", "0"]),
    ("b", ["30,100,100", "(30,100,100)", "hsb(30,100,100)", "HSB(30,100,100)", "30", "100", "100"]),
]
# A few items of three more clips: (slot, submenu key, item index, text).
OTHER_ITEMS = [(3, "c", 0, "58,0,100,84"), (3, "b", 3, "HSB(94,100,16)"), (3, "h", 3, "#112800"),
               (20, "b", 0, "0,13,78"), (20, "r", 5, "173"), (35, "b", 2, "hsb(78,28,100)")]


def main():
    picks = colours()
    with Desktop("palette") as d:
        cells = show_cells(d, picks)
        p = Picker(d, sys.argv[1])
        p.activate()
        p.click(BUTTON["recent"])
        pal = Palette(d)
        assert (pal.x, pal.y, pal.w, pal.h) == (205 + 222 + 5, 148, 222, 256), \
            f"palette window at {(pal.x, pal.y, pal.w, pal.h)}"
        empty = pal.slots()
        no_status = pal.status()
        assert not set(empty) & {hexcolour(c) for c in picks}, "an empty slot shows a pick colour"
        d.screenshot("empty")

        # 37 picks: each lands in the next slot, the 37th drops the first.
        for k, rgb in enumerate(picks):
            if k:
                d.key("space")  # release
            d.move_pointer(*cells[k])
            d.key("space")  # pick
            slot = min(k, 35)
            assert pal.wait_slot(slot, hexcolour(rgb)), f"pick {k + 1} not shown in slot {slot}"
            if k == 0:
                assert d.wait_for(lambda: pal.status() != no_status, DUE), "no status text after the first pick"
            if k == 35:
                assert pal.slots() == [hexcolour(c) for c in picks[:36]], "36 picks not in pick order"
                status_36 = pal.status()
        full = pal.slots()
        assert full == [hexcolour(c) for c in picks[1:]], "after 37 picks the slots are not picks 2..37"
        assert pal.status() == status_36, "the status text changed with the 37th pick"
        d.screenshot("37-picks")

        # Hover: the clip under the pointer alone has a rounded frame, which
        # leaves its corner pixel to the ground.
        def corner(g, i):
            return g(*pal.at(clip_origin(i)))

        def rounded(g):
            hints = hint_boxes(d)  # a clip's hint may lie over other clips' corners

            def hidden(i):
                x, y = pal.at(clip_origin(i))
                return any(bx <= x < bx + bw and by <= y < by + bh for bx, by, bw, bh in hints)
            return [i for i in range(36) if corner(g, i) != corner(square, i) and not hidden(i)]

        square = pal.grab()
        d.move_pointer(*pal.at(clip_centre(7)))
        assert d.wait_for(lambda: rounded(pal.grab()) == [7], DUE), "hovered clip 7 is not the one rounded clip"
        d.screenshot("hover-7")
        d.move_pointer(*pal.at(clip_centre(8)))
        assert d.wait_for(lambda: rounded(pal.grab()) == [8], DUE), "moving to clip 8 did not move the rounding"
        gap_x, gap_y = pal.at(clip_origin(9))
        d.move_pointer(gap_x - 2, gap_y + 14)  # between clips 8 and 9: the frame
        assert d.wait_for(lambda: rounded(pal.grab()) == [], DUE), "entering the frame between clips left clip 8 rounded"

        # The clip popup copies exactly each value item's text.
        previous = None
        for key, texts in ORANGE_ITEMS:
            for index, want in enumerate(texts):
                if want == previous:
                    p.set_clipboard("-")
                pal.open_clip_menu(7)
                if key == "h" and index == 0:
                    d.screenshot("clip-menu")
                pal.choose([key] + ["Down"] * index + ["Return"])
                assert d.wait_for(lambda: p.clipboard() == want, DUE), \
                    f"slot 7 {key}{index}: clipboard {p.clipboard()!r}, want {want!r}"
                previous = want
        for slot, key, index, want in OTHER_ITEMS:
            pal.open_clip_menu(slot)
            pal.choose([key] + ["Down"] * index + ["Return"])
            assert d.wait_for(lambda: p.clipboard() == want, DUE), \
                f"slot {slot} {key}{index}: clipboard {p.clipboard()!r}, want {want!r}"

        # Delete "Color 8": the later colours move down one slot, the last slot empties.
        pal.open_clip_menu(7)
        d.screenshot("delete-item")
        pal.choose(["d"])
        pal.park()
        want = full[:7] + full[8:] + [empty[35]]
        assert d.wait_for(lambda: pal.slots() == want, DUE), "deleting slot 7 did not move the later slots"
        assert pal.status() not in (status_36, no_status), "the status text did not follow the deletion"
        d.screenshot("deleted-8")

        # Clear: No keeps the palette, Yes empties it.
        pal.click(CLEAR)
        assert d.window(CONFIRM_TITLE, DUE), "no confirmation before clearing"
        d.screenshot("clear-question")
        d.key("Escape")
        assert d.wait_for(lambda: not visible(d, CONFIRM_TITLE), DUE), "the question stayed after Escape"
        pal.park()
        # Nothing to wait for when nothing happens: a bounded look.
        assert d.stays(lambda: pal.slots() == want, 0.3), "answering No changed the palette"
        pal.click(CLEAR)
        assert d.window(CONFIRM_TITLE, DUE), "no confirmation before clearing"
        d.key("Return")  # Yes is the default answer
        pal.park()
        assert d.wait_for(lambda: pal.slots() == empty, DUE), "answering Yes did not empty the palette"
        assert d.wait_for(lambda: pal.status() == no_status, DUE), "a status text is left after clearing"
        assert d.wait_for(lambda: not visible(d, CONFIRM_TITLE), DUE), "the question stayed after Return"
        d.screenshot("cleared")
        # Nothing left to clear: the button is off.
        pal.click(CLEAR)
        # Nothing to wait for when nothing happens: a bounded look.
        assert d.stays(lambda: not visible(d, CONFIRM_TITLE), 1), "the clear button asks with an empty palette"
    print("palette journey passed")


if __name__ == "__main__":
    main()
