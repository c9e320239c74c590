#!/usr/bin/env python3
"""Draws every picture of the program into resources/.

    python3 tools/artwork/make_artwork.py            write resources/**.png, **.svg, resources.qrc, README.md
    python3 tools/artwork/make_artwork.py --check    exit 1 when a committed file differs from a fresh run
    python3 tools/artwork/make_artwork.py --mockup out.png   also compose the windows for looking at

The generated files are committed; the build only compiles them in. Edit the
drawing here, run the script, look at the mock-up, commit both.

Design rules, shared by every picture:
- Neutral greys only in the chrome, so nothing tints the colours a designer
  is judging; the one accent (#0861BA, the program's highlight text colour)
  marks hover and "switched on".
- Windows: 1-pixel grey outline with 6-pixel round corners cut by the key
  colour #FF00FF, a soft title band over rows 1..27, white ground everywhere
  labels and panels are painted (an opaque label fills white, so the ground
  under it must be white too).
- Pictures laid over the skin (title icons, padlock, menu images) are 24-bit
  on the key colour with a key-coloured bottom-left pixel: that pixel names
  the transparent colour. Title icons are anti-aliased against the exact
  skin pixels beneath them, so they need no alpha.
- Buttons are opaque: each one is drawn on a copy of its own window's skin
  at its place, so it blends whether or not the button keys anything out.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches

import pngio  # noqa: E402
from buttons import (G_CLOSE, G_DISK, G_MIN, G_PIN, G_PIN_IN, G_TRASH, G_TRAY, check_glyph, cross_glyph,
                     framed_button, grid_glyph, info_glyph, lens_glyph, segment_button, title_button)
from icons import (HAND_HOT, ITEM_ART, MENU_ART, app_drawing, app_icon, greyed, hand_cursor, info_mark, keyed_on,
                   lens_mark, menu_image, note_mark, padlock, palette_mark, symbolic_drawing)
from mockup import mockup
from raster import Image
from skins import card_skin, picker_skins
from style import (BODY, BTN_ABOUT, BTN_CANCEL, BTN_CLEAR, BTN_CLOSE, BTN_MAG, BTN_MIN, BTN_OK, BTN_ONTOP, BTN_REC,
                   BTN_SAVE, BTN_TRAY, DIALOG_H, DIALOG_W, KEY, TITLE_ICON)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))

# ---------------------------------------------------------------- the set

class Picture:
    """One file: where it goes, what it shows, which control uses it.
    keyed: 24-bit with the key colour at the bottom-left (checked on output)."""

    def __init__(self, path, image, control, what, alpha=False, keyed=False):
        self.path, self.image, self.control, self.what = path, image, control, what
        self.alpha, self.keyed = alpha, keyed


STATES = ("normal", "pressed", "hover")

# The device scales the windows paint at besides 1: a window at ratio 2
# paints at 2, one at 1.5 paints at 3 and halves it, so the class library
# finds every picture it paints at exactly its scale. The cursor and the
# tray icon are shown by the desktop at the screen's own ratio, so they come
# at 1.5 too.
SCALES = (2, 3)
CURSOR_SCALES = (1.5, 2, 3)


def scaled_path(path, scale):
    """name.png at scale 1, name@2x.png, name@1.5x.png above (the class library's lookup)."""
    if scale == 1:
        return path
    stem, ext = os.path.splitext(path)
    return "%s@%sx%s" % (stem, ("%g" % scale), ext)


def build(scale=1):
    """Every picture at one device scale (the scale-1 set names the files'
    logical sizes). Above scale 1 the desktop icons are left out: they come
    in sizes of their own."""
    pics = []
    s = scale

    def add(path, image, control, what, **kw):
        pics.append(Picture(scaled_path(path, s), image, control, what, **kw))

    def ground_of(skin, place):
        x, y, w, h = place
        return skin.crop(x, y, w, h)

    def button(prefix, control, hint, skin, place, draw, states=STATES, looks=None):
        """Adds prefix_<state>.png for each state; looks maps a state to the look drawn for it."""
        for state in states:
            look = looks[state] if looks else state
            add("%s_%s.png" % (prefix, state), draw(ground_of(skin, place), look), control,
                "\"%s\", %s" % (hint, state))

    def title_icons(folder, skin, mark, control_grey=True):
        ground = ground_of(skin, TITLE_ICON)
        add(folder + "_colour.png" if control_grey else folder + ".png", keyed_on(mark, ground), "ficoc",
            "title icon" + (", active window" if control_grey else ""), keyed=True)
        if control_grey:
            add(folder + "_grey.png", keyed_on(greyed(mark), ground), "ficog", "title icon, inactive window",
                keyed=True)

    def close_button(prefix, hint, skin):
        button(prefix, "btsisclose", hint, skin, BTN_CLOSE, lambda g, look: title_button(g, G_CLOSE, look, close=True))

    # Picker window.
    lo, hi = picker_skins(s)
    add("picker/skin_lo.png", lo, "FrmShpLo", "compact skin; the window is 124 high, so row 124 (all key) is never "
        "seen", keyed=True)
    add("picker/skin_hi.png", hi, "FrmShpHi", "full skin with the magnifier drawer; its picture shapes the window "
        "in both sizes", keyed=True)
    title_icons("picker/title", lo, lens_mark(16, s))
    button("picker/btn_ontop", "btsisontop1", "Always on Top", lo, BTN_ONTOP,
           lambda g, look: title_button(g, G_PIN, look))
    # Switched on: rests as the other's hover picture, and shows the pin pushed in when touched.
    button("picker/btn_ontop_disable", "btsisontop2", "Disable Always on Top", lo, BTN_ONTOP,
           lambda g, look: title_button(g, G_PIN if look == "normal" else G_PIN_IN, look, active=True))
    button("picker/btn_tray", "btsistray", "Minimize to Tray", lo, BTN_TRAY,
           lambda g, look: title_button(g, G_TRAY, look))
    button("picker/btn_min", "btsismin", "Minimize to Taskbar", lo, BTN_MIN,
           lambda g, look: title_button(g, G_MIN, look))
    close_button("picker/btn_close", "Close Mavisto", lo)

    # The three joined tool buttons; a switched-on toggle rests pressed in
    # (btopmag2's normal picture is btopmag1's pressed one).
    latched = {"normal": "pressed", "pressed": "latched_pressed", "hover": "latched_hover"}
    lens, grid, info = lens_glyph(), grid_glyph(), info_glyph()
    for prefix, control, hint, place, glyph, ends, looks in (
            ("picker/btn_mag_show", "btopmag1", "Show Magnifier", BTN_MAG, lens, (True, False), None),
            ("picker/btn_mag_hide", "btopmag2", "Hide Magnifier", BTN_MAG, lens, (True, False), latched),
            ("picker/btn_recent_show", "btoprec1", "Show Recent Picks", BTN_REC, grid, (False, False), None),
            ("picker/btn_recent_hide", "btoprec2", "Hide Recent Picks", BTN_REC, grid, (False, False), latched),
            ("picker/btn_about", "btopabout", "Info", BTN_ABOUT, info, (False, True), None)):
        button(prefix, control, hint, lo, place,
               lambda g, look, glyph=glyph, ends=ends: segment_button(g, glyph, look, *ends), looks=looks)
    add("picker/padlock.png", padlock(s), "pgembok", "padlock on the swatch while a pick is frozen", keyed=True)

    # Menu images: menimal 0..6 (7 is the swatch icon, built at run time).
    uses = {"0_copy": "copy: every value item and submenu", "1_pick": "pick (spare)", "2_erase": "erase (spare)",
            "3_delete": "delete a clip", "4_save_qcs": "\"Save as QCS Color Scheme\"",
            "5_save_html": "\"Save as HTML Page\"", "6_save_text": "\"Save as Text File\""}
    for name in sorted(MENU_ART):
        add("menu/%s.png" % name, menu_image(name, s), "menimal %s" % name[0], uses[name], keyed=True)
    items = {"save_gpl": ("SaveasGIMPPalette1", "\"Save as GIMP Palette\""),
             "save_css": ("SaveasCSSVariables1", "\"Save as CSS Variables\""),
             "save_json": ("SaveasJSONTokens1", "\"Save as JSON Tokens\"")}
    for name in ITEM_ART:
        add("menu/%s.png" % name, menu_image(name, s), "%s (its own picture)" % items[name][0], items[name][1],
            keyed=True)

    # Recent picks window.
    rskin = card_skin(DIALOG_W, DIALOG_H, s)
    add("recent/skin.png", rskin, "FrmShpHi", "recent picks skin", keyed=True)
    title_icons("recent/title", rskin, palette_mark(s))
    close_button("recent/btn_close", "Hide", rskin)
    states = STATES + ("disabled",)  # both are disabled while the palette is empty
    button("recent/btn_clear", "btclear", "Clear Recent Picks", rskin, BTN_CLEAR,
           lambda g, look: framed_button(g, G_TRASH, look), states=states)
    button("recent/btn_save", "btsave", "Save as ...", rskin, BTN_SAVE,
           lambda g, look: framed_button(g, G_DISK, look), states=states)

    # Add-description dialog.
    dskin = card_skin(DIALOG_W, DIALOG_H, s)
    add("dialogs/desc_skin.png", dskin, "FrmShpHi", "add-description dialog skin", keyed=True)
    title_icons("dialogs/desc_title", dskin, note_mark(s), control_grey=False)
    close_button("dialogs/desc_btn_close", "Cancel", dskin)
    button("dialogs/desc_btn_save", "btOk", "Save", dskin, BTN_OK,
           lambda g, look: framed_button(g, check_glyph(), look, primary=True))
    button("dialogs/desc_btn_cancel", "btCancel", "Cancel", dskin, BTN_CANCEL,
           lambda g, look: framed_button(g, cross_glyph(), look))

    # Info dialog.
    iskin = card_skin(DIALOG_W, DIALOG_H, s)
    add("dialogs/info_skin.png", iskin, "FrmShpHi", "Info dialog skin", keyed=True)
    title_icons("dialogs/info_title", iskin, info_mark(s), control_grey=False)
    close_button("dialogs/info_btn_close", "Hide", iskin)
    logo = Image(32, 32, BODY, scale=s)
    mark = app_icon(32 * s)  # the program icon's own drawing at that many pixels
    mark.s, mark.lw, mark.lh = s, 32, 32
    logo.paste(mark, 0, 0)
    add("dialogs/info_logo.png", logo, "ibog", "program logo, opaque on the dialog's white")

    # Desktop, tray and cursor.
    if s == 1:
        for size in (16, 32, 48, 64, 128, 256):
            add("icons/app%d.png" % size, app_icon(size), "desktop entry", "program icon", alpha=True)
    pics += desktop_shown(s)
    return pics, (lo, hi, rskin, dskin, iskin)


def desktop_shown(scale):
    """What the desktop shows at the screen's own ratio, pixel for pixel: the
    tray icon and the cursor."""
    return [Picture(scaled_path("icons/tray16.png", scale), lens_mark(16, scale), "trayutil (trayiml)",
                    "notification area icon", alpha=True),
            Picture(scaled_path("cursors/hand.png", scale), hand_cursor(scale), "\"ZOHAND\", cursor 5",
                    "hand cursor of the value and zoom labels and the clips; hot spot %d, %d" % HAND_HOT, alpha=True)]


class Vector:
    """One SVG file for the desktop (installed, not compiled in)."""

    def __init__(self, path, drawing, what):
        self.path, self.drawing, self.what = path, drawing, what


def build_vectors():
    # The desktop icon at 64 units: from there up every line of the drawing
    # scales with the grid (the PNGs from 16 to 256 pixels are the same layers).
    return [Vector("icons/mavisto.svg", app_drawing(64), "program icon, scalable: the PNGs' drawing as SVG"),
            Vector("icons/mavisto-symbolic.svg", symbolic_drawing(),
                   "program icon in one ink (#2E3436), for themes that recolour symbolic icons")]


# ------------------------------------------------------------------ output

def check_keyed(pic):
    img = pic.image
    if tuple(int(round(v)) for v in img.rgb(0, img.h - 1)) != KEY:
        raise SystemExit("%s: the bottom-left pixel must be the key colour" % pic.path)


def qrc_text(paths):
    lines = ["<!-- Generated by tools/artwork/make_artwork.py: every picture of the program. -->",
             "<RCC>", '  <qresource prefix="/">']
    lines += ["    <file>%s</file>" % path for path in paths]
    lines += ["  </qresource>", "</RCC>", ""]
    return "\n".join(lines)


README_HEAD = """# Pictures

Every picture of the program, drawn by `tools/artwork/make_artwork.py`
(Python 3 standard library only). To change one, edit the drawing there and
run

    python3 tools/artwork/make_artwork.py --mockup /tmp/mockup.png

which rewrites the pictures, `resources.qrc`, `Artwork.h` and this file, and
composes every window for looking at. Commit the pictures with the script:
the build never runs Python. It compiles the files listed in `resources.qrc`
into the static library `resources`; a program that links it opens them as
`:/<path>`. The test `resources_match_their_generator` fails when the
committed files differ from what the script draws.

- **Key colour** `#FF00FF` (fuchsia, `Artwork::KeyColour`). Skins, title
  icons, the padlock and the menu images are 24-bit; their bottom-left pixel
  is the key, and every pixel of that colour is transparent (cut out of the
  window, for skins). Fuchsia appears nowhere else.
- **Skins**: 1-pixel grey outline, 6-pixel round corners cut by the key, a
  title band over rows 1..27 with a rule at row 28, white from row 29 down:
  labels and panels are painted by the program on that white.
- **The picker's two skins**: the window keeps the tall skin's shape in both
  sizes, clipped by its height, so rows 0..123 of `skin_lo` and `skin_hi` are
  cut exactly alike (the compact card's round bottom corners are in both).
  The magnifier drawer below row 123 is 3 pixels narrower on each side.
- **Buttons** are opaque, each drawn on its own window's skin at its place:
  normal (bare glyph, or a soft frame), pressed (darker, glyph one pixel
  down), hover (accent `#0861BA`; close buttons red). `btn_ontop_disable_normal`
  equals `btn_ontop_hover`; `btn_mag_hide_normal` equals `btn_mag_show_pressed`,
  and likewise for the recent picks toggle. The three tool buttons under the
  swatch overlap by one column; that column is frame in every picture. The
  palette's clear and save buttons also have a disabled picture.
- **Menu images** (`menimal` 0..6, and the pictures the save items for other
  programs carry of their own) hold no pure white, in case an image list
  masks white; image 7, the swatch icon, is built at run time.
- **Alpha**: the tray icon, the desktop icons and the cursor have real alpha.
- **Scalable icons**: the desktop icon and the tray icon's mark are lists of
  shapes (`tools/artwork/vector.py`) that are drawn both into the PNGs and
  into `icons/mavisto.svg`, so the sizes never drift apart;
  `icons/mavisto-symbolic.svg` is the 16-pixel mark in one ink.
- **Hand cursor** hot spot: **%d, %d** (the top of the fingertip;
  `Artwork::HandHotX`, `Artwork::HandHotY`).
- **Device scales**: every picture of the table but the desktop icons also
  comes at 2 and 3 times its size, `name@2x.png` and `name@3x.png`, for
  windows on screens of those ratios (a window at 1.5 paints at 3 and halves
  it); the tray icon and the cursor, which the desktop shows at the
  screen's own ratio, also as `tray16@1.5x.png` (24 x 24) and
  `hand@1.5x.png` (48 x 48, hot spot scaled with it). They are the same
  drawing with more pixels: shapes are drawn at that scale, the glyphs and
  the padlock drawn as pixel art at 1 have shapes of their own above it,
  and the remaining pixel art (menu images, the description dialog's icon)
  is drawn square for square. The info logo is the program icon drawn at
  64 and 96 pixels.

| file (`:/` + path) | size | control | what |
|---|---|---|---|
"""


def header_text():
    return """// Artwork: the facts about the compiled-in pictures that code must agree with.
//
// Generated by tools/artwork/make_artwork.py with the pictures; do not edit.
// The pictures are Qt resources under ":/" (resources/README.md lists every
// file, its size and its control). Skins, title icons, the padlock and the
// menu images are 24-bit with the key colour at their bottom-left pixel; the
// tray icon, desktop icons and cursor carry alpha.
#pragma once

namespace Artwork {

// Transparent colour of the keyed pictures, as a 0x00BBGGRR ColorRef (fuchsia).
constexpr unsigned KeyColour = 0x%08X;

// Hot spot of ":/cursors/hand.png", in pixels from its top-left corner.
constexpr int HandHotX = %d;
constexpr int HandHotY = %d;

// True when the pictures are linked into this program.
bool Linked();

}  // namespace Artwork
""" % ((KEY[2] << 16) | (KEY[1] << 8) | KEY[0], HAND_HOT[0], HAND_HOT[1])


def readme_text(pics, vectors):
    rows = ["| `%s` | %d x %d%s | %s | %s |" % (p.path, p.image.w, p.image.h, ", alpha" if p.alpha else "",
                                            p.control, p.what) for p in pics]
    tail = ["", "Installed beside the program (packaging/CMakeLists.txt), not compiled in:", "",
            "| file | units | what |", "|---|---|---|"]
    tail += ["| `%s` | %d x %d | %s |" % (v.path, v.drawing.size, v.drawing.size, v.what) for v in vectors]
    return README_HEAD % HAND_HOT + "\n".join(rows + tail) + "\n"


def encoded(pics):
    """(path, PNG bytes) of each picture."""
    out = []
    for p in pics:
        if p.keyed:
            check_keyed(p)
        out.append((p.path, pngio.encode(p.image.w, p.image.h, p.image.bytes_rows(p.alpha), p.alpha)))
    return out


def scaled_set(scale):
    """The encoded pictures of one scale above 1 (run in a worker process)."""
    return encoded(build(scale)[0] if scale in SCALES else desktop_shown(scale))


def scaled_sets():
    """Every scale's pictures, in the order of SCALES then the other scales
    of the tray icon and the cursor; the scales are drawn side by side when
    the machine allows."""
    scales = list(SCALES) + [c for c in CURSOR_SCALES if c not in SCALES]
    try:
        import multiprocessing
        with multiprocessing.get_context("fork").Pool(min(len(scales), os.cpu_count() or 1)) as pool:
            return pool.map(scaled_set, scales)
    except (ImportError, ValueError, OSError):
        return [scaled_set(sc) for sc in scales]


def outputs(pics, vectors):
    files = {}
    for v in vectors:
        files[v.path] = v.drawing.svg("Mavisto", prefix=os.path.splitext(os.path.basename(v.path))[0]).encode()
    listed = encoded(pics)
    for group in scaled_sets():
        listed += group
    for path, data in listed:
        files[path] = data
    files["resources.qrc"] = qrc_text([path for path, _ in listed]).encode()
    files["Artwork.h"] = header_text().encode()
    files["README.md"] = readme_text(pics, vectors).encode()
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    parser.add_argument("--mockup", metavar="PNG", help="also write a mock-up of the windows")
    parser.add_argument("--out", default=os.path.join(REPO, "resources"), help="resources folder")
    args = parser.parse_args()

    pics, skins = build()
    files = outputs(pics, build_vectors())
    if args.check:
        stale = []
        for rel, data in sorted(files.items()):
            path = os.path.join(args.out, rel)
            if not os.path.exists(path) or open(path, "rb").read() != data:
                stale.append(rel)
        for rel in stale:
            print("out of date: resources/%s" % rel)
        return 1 if stale else 0
    for rel, data in sorted(files.items()):
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    print("wrote %d pictures to %s" % (len(pics), args.out))
    if args.mockup:
        mockup(pics, skins, args.mockup)
        print("mock-up: %s" % args.mockup)
    return 0


if __name__ == "__main__":
    sys.exit(main())
