"""Journey: the three saves through the save popup, the description dialog
and the real save dialog write exactly the builders' bytes; Cancel, the
dialog's close button and a cancelled save dialog write nothing.

argv: the program, then the export_reference tool."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from palette import (BUTTON, DESC_CANCEL, DESC_CLOSE, DESC_OK, DESC_TITLE, DUE, SAVE, SAVE_DIALOG_TITLE,  # noqa: E402
                     Desktop, Palette, Picker, Window, hexcolour, menu_open, show_cells, visible)

GENERATOR = "Mavisto 1.5"
PICKS = [(255, 128, 0), (17, 40, 0), (200, 173, 173)]
KINDS = {"q": ("0", "QCS..."), "h": ("1", "Web Page..."), "t": ("2", "Text File...")}


def main():
    program, reference = sys.argv[1], sys.argv[2]
    with Desktop("saves") as d:
        folder = os.path.join(d.tmp, "saved schemes")
        os.makedirs(folder)
        cells = show_cells(d, PICKS)
        p = Picker(d, program)
        p.activate()
        p.click(BUTTON["recent"])
        pal = Palette(d)
        for k, rgb in enumerate(PICKS):
            if k:
                d.key("space")
            d.move_pointer(*cells[k])
            d.key("space")
            assert pal.wait_slot(k, hexcolour(rgb)), f"pick {k + 1} not in the palette"
        shots = set()

        def shot_once(label):
            if label not in shots:
                shots.add(label)
                d.screenshot(label)

        def describe(key):
            """Save popup, then the item of that access key: the description dialog."""
            pal.click(SAVE)
            assert d.wait_for(lambda: menu_open(d), DUE), "no save popup"
            shot_once("save-popup")
            d.key(key)
            dlg = Window(d, DESC_TITLE)
            assert (dlg.x, dlg.y) == (pal.x + 15, pal.y + 15), f"description dialog at {(dlg.x, dlg.y)}"
            d.activate(dlg.wid)
            return dlg

        def type_lines(lines):
            # The keys reach the dialog before any later key or click of the journey:
            # nothing to wait for.
            for i, line in enumerate(lines):
                if i:
                    d.key("Return")
                d.run(["xdotool", "type", "--delay", "15", line])

        def save_dialog(key):
            title = SAVE_DIALOG_TITLE + " " + KINDS[key][1]
            box = Window(d, title)
            d.activate(box.wid)
            return box

        def save(key, name, description):
            """Confirms the description and saves under name; compares the file."""
            dlg.click(DESC_OK)
            assert dlg.gone(), "the description dialog stayed"
            save_dialog(key)
            path = os.path.join(folder, name)
            want = subprocess.run([reference, KINDS[key][0], GENERATOR, path, description] +
                                  [hexcolour(c) for c in PICKS], capture_output=True, check=True).stdout
            d.run(["xdotool", "type", "--delay", "5", path])
            shot_once("save-dialog")
            d.key("Return")
            got = d.wait_file(path, lambda b: b == want, DUE)
            assert got is not None, f"{name} was not written"
            assert d.window_gone(SAVE_DIALOG_TITLE, DUE), "the save dialog stayed"
            if got != want:
                at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
                raise AssertionError(f"{name} differs from the builder at byte {at} (sizes {len(got)}, {len(want)}):"
                                     f"\n got {got[max(0, at - 40):at + 40]!r}\nwant {want[max(0, at - 40):at + 40]!r}")

        def nothing_written(before, why):
            # Nothing to wait for when nothing happens: a bounded look.
            assert d.stays(lambda: not visible(d, SAVE_DIALOG_TITLE), 1), f"{why} opened the save dialog"
            assert sorted(os.listdir(folder)) == before, f"{why} wrote a file"

        # QCS file with a typed description of two lines and characters that
        # are written unescaped.
        dlg = describe("q")
        type_lines(["Warm & cold; #1 `<b>", "line two"])
        shot_once("description")
        save("q", "my scheme 1.qcs", "Warm & cold; #1 `<b>\r\nline two")
        # The page keeps the last description; the text file replaces it
        # (the dialog selects it all when it shows).
        dlg = describe("h")
        save("h", "my scheme 2.html", "Warm & cold; #1 `<b>\r\nline two")
        dlg = describe("t")
        type_lines(["Replaced"])
        save("t", "my scheme 3.txt", "Replaced")
        before = sorted(os.listdir(folder))
        assert len(before) == 3, f"saved files: {before}"

        # Cancel writes nothing and empties the memo.
        dlg = describe("q")
        type_lines(["dropped"])
        dlg.click(DESC_CANCEL)
        assert dlg.gone(), "Cancel did not close the description dialog"
        nothing_written(before, "Cancel")
        dlg = describe("q")
        save("q", "after cancel.qcs", "")
        before = sorted(os.listdir(folder))

        # The close button at the top writes nothing and keeps the text.
        dlg = describe("t")
        type_lines(["kept", "text"])
        dlg.click(DESC_CLOSE)
        assert dlg.gone(), "the close button did not close the description dialog"
        nothing_written(before, "the close button")

        # A cancelled save dialog writes nothing; the description stays.
        dlg = describe("t")
        dlg.click(DESC_OK)
        assert dlg.gone(), "the description dialog stayed"
        save_dialog("t")
        d.key("Escape")
        assert d.window_gone(SAVE_DIALOG_TITLE, DUE), "Escape did not close the save dialog"
        assert sorted(os.listdir(folder)) == before, "a cancelled save dialog wrote a file"
        dlg = describe("h")
        save("h", "after close.html", "kept\r\ntext")
        d.screenshot("saved")
    print("saves journey passed")


if __name__ == "__main__":
    main()
