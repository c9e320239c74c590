"""Journey: the program on a real AT-SPI bus, as a screen reader sees it.
Over the root's known colours the picker's values read right and follow
the pointer; while it sweeps they are read live and only the swatch
speaks, about once a second; where it rests each value is announced once,
with what it reads there;
"Show Recent Picks" pressed through AT-SPI opens the palette,
a list of 36 clips, the picked colour's clip named by it; a copy menu opened
and one of its items pressed through AT-SPI leaves the item's text on the
clipboard; Escape closes the Info dialog."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from atspi import AtSpi  # noqa: E402
from bus import Bus  # noqa: E402
from palette import INFO_TITLE, RECENT_TITLE, Window  # noqa: E402
from picker import A, B, CLIPBOARD_SENTINEL, DUE, Desktop, Picker, column_of  # noqa: E402

# The root's two colours in the picker's notations.
READINGS = {A: {"RGB": "170,51,17", "HEX": "#AA3311", "HSB": "13,90,67"},
            B: {"RGB": "51,102,170", "HEX": "#3366AA", "HSB": "214,70,67"}}
CAPTIONS = ("RGB", "HEX", "CMYK", "HSB", "Pixel")
# The pick hint's lines take turns on a timer of their own, whatever the
# pointer does.
HINT_LINES = {"press any key", "to pick a color", "to release"}


def value_labels(spi, frame):
    """The value label beside each caption: the label after it in the tree."""
    labels = [c for c in spi.walk(frame) if spi.role(c) == "label"]
    names = [spi.name(c) for c in labels]
    return {cap: labels[names.index(cap) + 1] for cap in CAPTIONS if cap in names}


def reads(spi, frame, colour):
    values = value_labels(spi, frame)
    return all(spi.name(values[cap]) == text for cap, text in READINGS[colour].items()) and \
        spi.find(frame, "image", READINGS[colour]["HEX"]) is not None


def sweep(d, seconds, rest, y=640, x0=560, x1=720):
    """A pointer that keeps moving over the columns, 2 pixels every 10 ms, for
    `seconds`, and then to x `rest`: one xdotool started now, left to run."""
    cmds, x, dx = [], x0, 2
    for _ in range(int(seconds * 100)):
        x += dx
        if not x0 <= x <= x1:
            dx = -dx
            x += 2 * dx
        cmds += ["mousemove", str(x), str(y), "sleep", "0.01"]
    return subprocess.Popen(["xdotool"] + cmds + ["mousemove", str(rest), str(y)], env=d.env)


def main():
    program = sys.argv[1]
    with Bus() as bus, Desktop("accessibility") as d, AtSpi(bus, d) as spi:
        d.root_pattern(A, B)
        p = Picker(d, program)
        p.activate()
        app = d.wait_for(lambda: spi.app(p.proc.pid), DUE)
        assert app, "the program is not on the AT-SPI bus"
        frame = d.wait_for(lambda: spi.window(app, "Mavisto 1.5"), DUE)
        assert frame, f"no picker window among {[spi.name(w) for w in spi.children(app)]}"
        for hint in ("Show Magnifier", "Show Recent Picks", "Info", "Always on Top", "Minimize to Tray",
                     "Minimize to Taskbar", "Close Mavisto"):
            assert spi.find(frame, "push button", hint), f"no button {hint!r}"

        # The values follow the pointer, and where it rests the reading is
        # announced: the swatch and each value that changed.
        heard = []
        spi.pyatspi.Registry.registerEventListener(
            lambda e: heard.append((spi.role(e.source), spi.name(e.source))), "object:property-change:accessible-name")

        def reading_heard():
            return [h for h in heard if h[1] not in HINT_LINES]
        d.move_pointer(column_of(A), 640)
        assert d.wait_for(lambda: reads(spi, frame, A), DUE), "the values do not read the first colour"
        for colour in (B, A, B):
            heard.clear()
            d.move_pointer(column_of(colour), 640)
            assert d.wait_for(lambda: reads(spi, frame, colour), DUE), \
                f"the values do not read {READINGS[colour]}: " \
                f"{ {cap: spi.name(v) for cap, v in value_labels(spi, frame).items()} }"
            want = {("label", READINGS[colour]["RGB"]), ("image", READINGS[colour]["HEX"])}
            assert d.wait_for(lambda: spi.pump() or want <= set(heard), DUE), f"{want} not announced: {heard}"
        d.screenshot("reading")

        # A sweep ending where it rests. Read while the pointer moves, the
        # position is the current one; what is heard meanwhile is the swatch
        # alone, about once a second (every value of every tick would be
        # hundreds); where it rests each value that changed is heard once,
        # with what it reads there, and the swatch at most once.
        # It begins where the swatch last told a third colour (the
        # taskbar's), so that each of its turns to speak finds a new name.
        d.move_pointer(640, d.height - 3)
        swatch = next(c for c in spi.walk(frame) if spi.role(c) == "image" and spi.name(c).startswith("#"))
        third = d.poll(lambda: spi.name(swatch), lambda name: name not in (A, B), DUE)
        assert third.startswith("#") and third not in (A, B), f"the swatch over the taskbar reads {third}"
        assert d.wait_for(lambda: spi.pump() or ("image", third) in heard, DUE), f"{third} not announced: {heard}"
        pixel = value_labels(spi, frame)["Pixel"]
        on_path = {spi.name(pixel)} | {f"{x} x 640" for x in range(560, 721)}
        heard.clear()
        rest, seconds = column_of(A), 3.0
        moving, positions, began = sweep(d, seconds, rest), [], time.monotonic()
        while moving.poll() is None:
            spi.pump()
            positions.append(spi.name(pixel))
            time.sleep(0.05)
        swept = time.monotonic() - began
        spi.pump()
        during = reading_heard()
        heard.clear()
        assert len(set(positions)) >= 5 and set(positions) <= on_path, f"the position read {positions}"
        assert during and all(role == "image" for role, _ in during), f"heard during the sweep: {during}"
        assert len(during) <= swept + 2, f"{len(during)} announcements in a {swept:.1f} s sweep: {during}"
        assert d.wait_for(lambda: reads(spi, frame, A), DUE), "the values do not read where the sweep rests"
        settled = {("label", spi.name(v)) for v in value_labels(spi, frame).values()}
        assert ("label", f"{rest} x 640") in settled, f"the position reads {settled}"
        assert d.wait_for(lambda: spi.pump() or settled <= set(heard), DUE), f"{settled} not announced: {heard}"
        time.sleep(0.5)  # anything more would follow within the settling time
        spi.pump()
        after = reading_heard()
        labels = [h for h in after if h[0] == "label"]
        assert sorted(labels) == sorted(settled), f"where it rests the values were heard as {labels}"
        assert [h for h in after if h[0] == "image"] in ([], [("image", A)]), f"heard {after}"

        # A pick of B, then the palette through AT-SPI.
        d.move_pointer(column_of(B), 640)
        assert d.wait_for(lambda: reads(spi, frame, B), DUE)
        d.key("space")
        assert p.wait_frozen(), "a key did not pick"
        swatch = spi.find(frame, "image", READINGS[B]["HEX"])
        assert swatch and spi.get(lambda: swatch.description) == "frozen"
        assert spi.action(spi.find(frame, "push button", "Show Recent Picks"), "Press")
        palette = d.wait_for(lambda: spi.window(app, RECENT_TITLE), DUE)
        assert palette, "Show Recent Picks pressed through AT-SPI opened no palette"
        Window(d, RECENT_TITLE)  # and it is on the screen
        clips = spi.find(palette, "list")
        items = spi.children(clips) if clips else []
        assert len(items) == 36 and all(spi.role(i) == "list item" for i in items), f"{len(items)} clips"
        names = [spi.name(i) for i in items]
        assert names == [READINGS[B]["HEX"]] + ["empty"] * 35, f"clips named {names}"
        assert spi.find(palette, "label", "1 color"), "no count"
        d.screenshot("palette")

        # The HEX label's copy menu, opened and used through AT-SPI.
        p.activate()
        p.set_clipboard(CLIPBOARD_SENTINEL)
        assert spi.action(value_labels(spi, frame)["HEX"], "ShowMenu")
        menu = d.wait_for(lambda: spi.find(frame, "popup menu"), DUE)
        assert menu, "no copy menu under the picker window"
        entries = [spi.name(c) for c in spi.children(menu)]
        assert entries == ["HEX VALUES", "", "3366AA", "#3366AA", "", "3366aa", "#3366aa"], entries
        d.screenshot("copy-menu")
        assert spi.action(spi.find(menu, "menu item", "3366aa"), "Press")
        got = d.poll(p.clipboard, lambda t: t != CLIPBOARD_SENTINEL, DUE)
        assert got == "3366aa", f"the pressed item copied {got!r}"
        assert d.wait_for(lambda: spi.find(frame, "popup menu") is None, DUE), "the menu stayed open"

        # Info by AT-SPI, closed by Escape.
        assert spi.action(spi.find(frame, "push button", "Info"), "Press")
        info = Window(d, INFO_TITLE)
        dialog = d.wait_for(lambda: spi.window(app, INFO_TITLE), DUE)
        assert dialog and spi.role(dialog) == "dialog", "the Info dialog is not on the bus"
        link = spi.find(dialog, "link")
        assert link and spi.name(link) == "www.mavisto.example", "no link"
        press = spi.get(link.queryAction)
        assert press and press.getDescription(0) == "https://www.mavisto.example/", "the link has no address"
        d.activate(info.wid)
        d.key("Escape")
        assert info.gone(), "Escape did not close the Info dialog"
        assert d.wait_for(lambda: spi.window(app, INFO_TITLE) is None, DUE)
    print("accessibility journey passed")


if __name__ == "__main__":
    main()
