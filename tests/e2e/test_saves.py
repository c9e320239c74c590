"""Journey: the three saves through the save popup, the description dialog
and the real save dialog write exactly the builders' bytes; Cancel, the
dialog's close button and a cancelled save dialog write nothing.

argv: the program, then the export_reference tool."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from palette import (DESC_CANCEL, DESC_CLOSE, DESC_OK, DUE, SAVE_DIALOG_TITLE, Desktop, Saves,  # noqa: E402
                     palette_with_picks, visible)

PICKS = [(255, 128, 0), (17, 40, 0), (200, 173, 173)]
KINDS = {"q": ("0", "QCS..."), "h": ("1", "Web Page..."), "t": ("2", "Text File...")}


def main():
    program, reference = sys.argv[1], sys.argv[2]
    with Desktop("saves") as d:
        _, pal = palette_with_picks(d, program, PICKS)
        s = Saves(d, pal, reference, PICKS, KINDS)
        folder = s.folder

        def nothing_written(before, why):
            # Nothing to wait for when nothing happens: a bounded look.
            assert d.stays(lambda: not visible(d, SAVE_DIALOG_TITLE), 1), f"{why} opened the save dialog"
            assert sorted(os.listdir(folder)) == before, f"{why} wrote a file"

        # QCS file with a typed description of two lines and characters that
        # are written unescaped.
        dlg = s.describe("q")
        s.type_lines(["Warm & cold; #1 `<b>", "line two"])
        s.shot_once("description")
        s.save(dlg, "q", "my scheme 1.qcs", "Warm & cold; #1 `<b>\r\nline two")
        # The page keeps the last description; the text file replaces it
        # (the dialog selects it all when it shows).
        dlg = s.describe("h")
        s.save(dlg, "h", "my scheme 2.html", "Warm & cold; #1 `<b>\r\nline two")
        dlg = s.describe("t")
        s.type_lines(["Replaced"])
        s.save(dlg, "t", "my scheme 3.txt", "Replaced")
        before = sorted(os.listdir(folder))
        assert len(before) == 3, f"saved files: {before}"

        # Cancel writes nothing and empties the memo.
        dlg = s.describe("q")
        s.type_lines(["dropped"])
        dlg.click(DESC_CANCEL)
        assert dlg.gone(), "Cancel did not close the description dialog"
        nothing_written(before, "Cancel")
        dlg = s.describe("q")
        s.save(dlg, "q", "after cancel.qcs", "")
        before = sorted(os.listdir(folder))

        # The close button at the top writes nothing and keeps the text.
        dlg = s.describe("t")
        s.type_lines(["kept", "text"])
        dlg.click(DESC_CLOSE)
        assert dlg.gone(), "the close button did not close the description dialog"
        nothing_written(before, "the close button")

        # A cancelled save dialog writes nothing; the description stays.
        dlg = s.describe("t")
        dlg.click(DESC_OK)
        assert dlg.gone(), "the description dialog stayed"
        s.save_dialog("t")
        d.key("Escape")
        assert d.window_gone(SAVE_DIALOG_TITLE, DUE), "Escape did not close the save dialog"
        assert sorted(os.listdir(folder)) == before, "a cancelled save dialog wrote a file"
        dlg = s.describe("h")
        s.save(dlg, "h", "after close.html", "kept\r\ntext")
        d.screenshot("saved")
    print("saves journey passed")


if __name__ == "__main__":
    main()
