"""Journey: the picker's Info button opens the Info dialog centred over the
picker; its link hands the maker's address to the desktop's URL handler;
the dialog's close button hides it and the picker works on."""
import os
import stat
import sys

sys.path.insert(0, os.path.dirname(__file__))
from palette import BUTTON, DUE, INFO_TITLE, Desktop, Picker, Window, visible  # noqa: E402
from picker import A, B, column_of  # noqa: E402

LINK = (68 + 30, 222 + 6)  # on the link label's text
CLOSE = (192 + 10, 8 + 6)
SITE = "https://www.mavisto.example/"


def fake_url_handler(d):
    """Puts an xdg-open first on PATH that records its arguments instead of
    starting a browser; returns the file it writes."""
    folder = os.path.join(d.tmp, "bin")
    os.makedirs(folder)
    record = os.path.join(d.tmp, "opened.txt")
    script = os.path.join(folder, "xdg-open")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{record}'\n")
    os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)
    d.env["PATH"] = folder + os.pathsep + d.env.get("PATH", "")
    return record


def main():
    with Desktop("info") as d:
        record = fake_url_handler(d)
        d.root_pattern(A, B)
        p = Picker(d, sys.argv[1])
        p.activate()
        p.click(BUTTON["info"])
        info = Window(d, INFO_TITLE)
        # Centred over the compact picker (222 x 124).
        want = (p.x + (p.w - 222) // 2, p.y + (p.h - 256) // 2, 222, 256)
        got = (info.x, info.y, info.w, info.h)
        assert got == want, f"Info dialog at {got}, want {want}"
        d.screenshot("info")

        # Hovering fades the link to its hover colour; a click opens the address.
        link_area = (info.x + 68, info.y + 222, 110, 14)
        before = d.grab(*link_area)
        info.click(LINK)
        data = d.wait_file(record, lambda b: b.endswith(b"\n"), DUE)  # a whole line written
        assert data, "the link opened nothing"
        # A second opening would follow at once: a bounded look for more lines.
        d.stays(lambda: d.read_file(record) == data, 0.3)
        with open(record) as f:
            opened = f.read().split()
        assert opened == [SITE], f"the link opened {opened}"
        after = d.poll(lambda: d.grab(*link_area), lambda g: g.data != before.data, DUE)  # it fades in
        assert after.data != before.data, "the link does not change under the pointer"
        d.screenshot("link-hover")

        info.click(CLOSE)
        assert info.gone(), "the close button did not hide the Info dialog"
        d.screenshot("closed")
        # The modal dialog is over: the picker picks again.
        p.activate()
        d.move_pointer(column_of(A), 640)
        assert p.wait_swatch(A), "the picker does not follow the pointer after the Info dialog"
        assert not visible(d, INFO_TITLE)
    print("info journey passed")


if __name__ == "__main__":
    main()
