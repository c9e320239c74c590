"""Journey: the program on a screen of another device pixel ratio, as the
user sets it: QT_SCALE_FACTOR 2, 1.5, 1.25 or 1.75, or the X resources'
Xft.dpi (192 is 2), which Qt follows. Every window is shown at its device
pixels and kept as a screenshot; the readout stays exact over 1-pixel
stripes; the magnifier's marker frames the pointer's own pixel; the copy
menu opens at the pointer; the palette opens on the screen; the hand cursor
over a value is its drawing for the ratio; hidden in a tray whose icons are
16 logical pixels, the icon is its drawing for the ratio. At 2 each window's
screenshot holds finer detail than its logical pixels (crispness_tool).

    test_scaled.py PROGRAM CRISPNESS_TOOL RATIO      (QT_SCALE_FACTOR=RATIO)
    test_scaled.py PROGRAM CRISPNESS_TOOL xft:DPI    (Xft.dpi: DPI, ratio DPI / 96)"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import unlike_drawing  # noqa: E402
from palette import DESC_CANCEL, DESC_TITLE, HIDE, INFO_TITLE, RECENT_TITLE, SAVE, Window  # noqa: E402
from picker import (BUTTON, CLIPBOARD_SENTINEL, DUE, MARKER_INSIDE, PADLOCK, SWATCH, VALUE, Desktop,  # noqa: E402
                    Picker, menu_open, tray_icon, untitled)

A, B = "#AA3311", "#3366AA"  # the root's 1-pixel columns: x even is A, odd is B
B_RGB = "51,102,170"
STRIPES_Y = 950  # below the windows at every ratio, above the taskbar
RESOURCES = os.path.join(os.path.dirname(__file__), "..", "..", "resources")

# Least crispness of each window at ratio 2 (tests/app/test_scaled.cpp): the
# palette is mostly square clips on the logical grid, which look the same
# doubled or not.
CRISP = {"picker": 0.25, "magnifier": 0.25, "palette": 0.18, "info": 0.25, "description": 0.25}
# The ratios the tray icon and the cursor are drawn for (at the others they
# are the next larger drawing scaled down).
DRAWN = {1.5: "@1.5x", 2.0: "@2x"}


def premultiplied(argb):
    """#RRGGBB of an opaque ARGB pixel, None of a clear one."""
    alpha = argb >> 24
    return None if alpha == 0 else "#%06X" % (argb & 0xFFFFFF) if alpha == 255 else "partly clear"


def main():
    program, tool, route = sys.argv[1], sys.argv[2], sys.argv[3]
    dpi = int(route[4:]) if route.startswith("xft:") else None
    ratio = dpi / 96 if dpi else float(route)
    # A tray of icons 16 logical pixels big: jwm's icons are 2 pixels less than its panel.
    with Desktop("scaled_" + route.replace(".", "_").replace(":", "_"), taskbar_height=int(16 * ratio + 0.5) + 2) as d:
        if dpi:
            d.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n")
        else:
            d.env["QT_SCALE_FACTOR"] = route
        d.root_pattern(A, B, cell=1)

        def scaled(v):
            return int(v * ratio + 0.5)

        p = Picker(d, program)
        assert (p.w, p.h) == (scaled(222), scaled(124)), f"the window is {p.w} x {p.h} device pixels"

        def at(window, point):
            return window.x + scaled(point[0]), window.y + scaled(point[1])

        def click(window, point):
            d.move_pointer(*at(window, point))
            d.click()

        crisp = []

        def keep(label, box):
            """A screenshot of the window once it shows (a window just mapped
            paints a moment later), and at 2 its crispness within its box."""
            d.settled(box)
            shot = d.screenshot(label)
            if ratio != 2:
                return
            out = subprocess.run([tool, shot] + [str(v) for v in box], capture_output=True, text=True, check=True)
            share = float(out.stdout.split()[0])
            crisp.append(f"{label} {share:.3f}")
            assert share >= CRISP[label], f"{label}: crispness {share:.3f} ({out.stdout.strip()})"

        p.activate()
        # The readout over 1-pixel stripes: each physical pixel, one after the other.
        for x, colour in ((600, A), (601, B), (602, A), (603, B), (604, A)):
            d.move_pointer(x, STRIPES_Y)
            assert d.wait_for(lambda: d.colour_at(*at(p, SWATCH)) == colour, DUE), f"swatch at {x} is not {colour}"
        keep("picker", (p.x, p.y, p.w, p.h))

        # Over a value the hand, drawn for the ratio, its hot spot scaled along.
        d.move_pointer(*at(p, VALUE["rgb"]))
        hand = (scaled(32), scaled(32), scaled(5), 0)
        assert d.wait_for(lambda: d.cursor()[:4] == hand, DUE), f"the hand is {d.cursor()[:4]}, not {hand}"
        if ratio in DRAWN:
            w, _, _, _, pixels = d.cursor()
            unlike = unlike_drawing(lambda x, y: premultiplied(pixels[y * w + x]),
                                    os.path.join(RESOURCES, "cursors", f"hand{DRAWN[ratio]}.png"))
            assert not unlike, f"the hand is not its drawing for {ratio}: {unlike}"

        # Frozen on a B column, the RGB value's copy menu opens at the pointer.
        d.move_pointer(601, STRIPES_Y)
        assert d.wait_for(lambda: d.colour_at(*at(p, SWATCH)) == B, DUE)
        d.key("space")
        assert d.wait_for(lambda: d.colour_at(*at(p, PADLOCK)) != B, DUE), "a key did not freeze the picker"
        p.set_clipboard(CLIPBOARD_SENTINEL)
        pointer = at(p, VALUE["rgb"])
        d.move_pointer(*pointer)
        d.click()
        assert d.wait_for(lambda: menu_open(d), DUE), "no copy menu"
        menus = [box for box in untitled(d) if box[3] > 40]
        mx, my = menus[0][0], menus[0][1]
        assert abs(mx - pointer[0]) <= 1 and abs(my - pointer[1]) <= 1, f"menu at {mx}, {my}, pointer at {pointer}"
        d.screenshot("menu")
        for k in ["Down", "Down", "Return"]:  # the header, then the first entry
            d.key(k)
        text = d.poll(p.clipboard, lambda t: t != CLIPBOARD_SENTINEL, DUE)
        assert text == B_RGB, f"the readout copied {text!r}"
        d.key("space")  # released

        # The magnifier: the pixel inside the marker is the pointer's own.
        click(p, BUTTON["magnifier"])
        assert d.wait_for(lambda: (d.geometry(p.wid) or (0, 0, 0, 0))[3] == scaled(255), DUE), "no magnifier"
        p.refresh_geometry()
        for x, colour in ((600, A), (601, B), (602, A)):
            d.move_pointer(x, STRIPES_Y)
            assert d.wait_for(lambda: d.colour_at(*at(p, MARKER_INSIDE)) == colour, DUE), \
                f"marker at {x} frames {d.colour_at(*at(p, MARKER_INSIDE))}, not {colour}"
        keep("magnifier", (p.x, p.y, p.w, p.h))
        click(p, BUTTON["magnifier"])
        assert d.wait_for(lambda: (d.geometry(p.wid) or (0, 0, 0, 0))[3] == scaled(124), DUE)

        # Near the screen's right edge the palette opens to the left, on the screen.
        logical_width = d.width / ratio
        left = scaled(logical_width - 240)
        d.run(["xdotool", "windowmove", p.wid, str(left), str(p.y)])
        assert d.wait_for(lambda: (d.geometry(p.wid) or (0,))[0] == left, DUE), "the picker did not move"
        p.refresh_geometry()
        click(p, BUTTON["recent"])
        palette = Window(d, RECENT_TITLE)
        assert palette.x >= 0 and palette.x + palette.w <= d.width and palette.y + palette.h <= d.height, \
            f"the palette at {(palette.x, palette.y, palette.w, palette.h)} is not on the screen"
        assert palette.x + palette.w <= p.x, "the palette is not left of the picker"
        d.move_pointer(10, STRIPES_Y)
        keep("palette", (palette.x, palette.y, palette.w, palette.h))

        # The description dialog, through a save.
        click(palette, SAVE)
        assert d.wait_for(lambda: menu_open(d), DUE), "no save popup"
        d.key("t")  # "Save as Text File"
        desc = Window(d, DESC_TITLE)
        d.move_pointer(10, STRIPES_Y)
        keep("description", (desc.x, desc.y, desc.w, desc.h))
        click(desc, DESC_CANCEL)
        assert desc.gone(), "the description dialog stayed"
        click(palette, HIDE)

        # Info.
        click(p, BUTTON["info"])
        info = Window(d, INFO_TITLE)
        d.move_pointer(10, STRIPES_Y)
        keep("info", (info.x, info.y, info.w, info.h))
        click(info, HIDE)
        assert info.gone(), "the Info dialog stayed"

        # Hidden in the tray: the icon fills its slot of 16 logical pixels
        # with the drawing for the ratio, not the one for 1 enlarged.
        click(p, BUTTON["tray"])
        icon = d.wait_for(lambda: tray_icon(d), DUE)
        assert icon, "no tray icon"
        (x, y, w, h), _ = icon
        assert (w, h) == (scaled(16), scaled(16)), f"the tray's slot is {w} x {h}"
        shot = d.screenshot("tray")
        if ratio in DRAWN:
            g = d.grab(x, y, w, h)
            ground = g(x, y)  # the panel, clear of the round mark
            unlike = unlike_drawing(lambda ix, iy: None if g(x + ix, y + iy) == ground else g(x + ix, y + iy),
                                    os.path.join(RESOURCES, "icons", f"tray16{DRAWN[ratio]}.png"))
            assert not unlike, f"the tray icon is not its drawing for {ratio}: {unlike} ({shot})"
    print(f"scaled journey at {route} passed" + (": crispness " + ", ".join(crisp) if crisp else ""))


if __name__ == "__main__":
    main()
