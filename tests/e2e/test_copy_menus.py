"""Journey: over a known colour the five values read right; frozen, each
value label's menu leaves exactly its text on the clipboard."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from picker import A, B, VALUE, Desktop, Picker, column_of  # noqa: E402

EXPECTED = {  # the pattern colour #AA3311: texts of every entry, in menu order
    "rgb": ["170,51,17", "(170,51,17)", "rgb(170,51,17)", "RGB(170,51,17)", "170", "51", "17"],
    "hex": ["AA3311", "#AA3311", "aa3311", "#aa3311"],
    "cmyk": ["0,70,90,33", "(0,70,90,33)", "cmyk(0,70,90,33)", "CMYK(0,70,90,33)", "0", "70", "90", "33"],
    "hsb": ["13,90,67", "(13,90,67)", "hsb(13,90,67)", "HSB(13,90,67)", "13", "90", "67"],
}


def main():
    with Desktop("copy_menus") as d:
        d.root_pattern(A, B)
        p = Picker(d, sys.argv[1])
        p.activate()
        x, y = column_of(A), 640
        d.move_pointer(x, y)
        assert p.wait_swatch(A)
        d.key("space")  # pick
        assert p.wait_frozen(), "a key did not pick"
        d.screenshot("frozen")
        for label, texts in EXPECTED.items():
            for i, want in enumerate(texts):
                got = p.choose(label, i)
                assert got == want, f"{label} entry {i}: {got!r} != {want!r}"
        pixel = [f"{x}x{y}", f"{x},{y}", str(x), str(y)]
        for i, want in enumerate(pixel):
            got = p.choose("pixel", i)
            assert got == want, f"pixel entry {i}: {got!r} != {want!r}"
        # A second known colour: release, move, pick again.
        d.key("space")
        d.move_pointer(column_of(B), 700)
        assert p.wait_swatch(B)
        d.key("space")
        assert p.wait_frozen(), "a key did not pick the second colour"
        for label, want in (("rgb", "51,102,170"), ("hex", "#3366AA"), ("cmyk", "70,40,0,33"), ("hsb", "214,70,67")):
            got = p.choose(label, 1 if label == "hex" else 0)
            assert got == want, f"second colour {label}: {got!r} != {want!r}"
        p.open_menu(VALUE["rgb"])
        d.screenshot("rgb-menu")
        p.close_menu(["Escape"])
        # Live: a click opens nothing and the clipboard stays.
        d.key("space")
        assert p.wait_frozen(False), "the key did not release"
        p.set_clipboard("unchanged")
        p.click(VALUE["rgb"])
        d.key("Down")
        d.key("Return")
        # Nothing to wait for when nothing happens: a bounded look.
        assert d.stays(lambda: p.clipboard() == "unchanged", 0.5), "a live label opened a menu"
    print("copy menus journey passed")


if __name__ == "__main__":
    main()
