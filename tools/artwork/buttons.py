"""Button glyphs and the three button families (title, joined tool buttons, framed)."""

from raster import (circle, hexc, intersect, mask_art, mix, polygon, polyline, ring, rrect, segment, shape_mask,
                    stamp, subtract, union)
from style import (ACCENT, BUTTON_BOTTOM, BUTTON_TOP, CLOSE_HOVER, CLOSE_PRESS, FRAME_BOTTOM, FRAME_TOP, GLYPH,
                   GLYPH_DARK, GLYPH_OFF, HOVER_EDGE, HOVER_FILL, PRESS_EDGE, PRESS_FILL)


def centred(glyph, w, h, dy=0):
    return (w - glyph.w) // 2, (h - glyph.h) // 2 + dy


G_CLOSE = mask_art([
    "#o...o#",
    "o#o.o#o",
    ".o#o#o.",
    "..o#o..",
    ".o#o#o.",
    "o#o.o#o",
    "#o...o#",
], shape=union(segment(0.55, 0.55, 6.45, 6.45, 1.45), segment(6.45, 0.55, 0.55, 6.45, 1.45)))
G_MIN = mask_art([
    "#######",
    "#######",
], shape=rrect(0, 0, 7, 2))
G_TRAY = mask_art([
    "...#...",
    "...#...",
    ".+###+.",
    "..+#+..",
    "#.....#",
    "#######",
], shape=union(rrect(3, 0, 4, 2.4), polygon([(1.0, 2.0), (6.0, 2.0), (3.5, 4.4)]),
               rrect(0, 4, 1, 6), rrect(6, 4, 7, 6), rrect(0, 5, 7, 6)))
G_PIN = mask_art([
    "..###..",
    "..###..",
    "..###..",
    ".#####.",
    "#######",
    "...#...",
    "...#...",
    "...+...",
], shape=union(rrect(2, 0, 5, 3, 0.4), rrect(1, 3, 6, 4), rrect(0, 4, 7, 5, 0.4),
               polygon([(3.0, 5.0), (4.0, 5.0), (3.8, 7.2), (3.5, 8.0), (3.2, 7.2)])))
G_PIN_IN = mask_art([       # pushed in: shorter needle
    "..###..",
    "..###..",
    ".#####.",
    "#######",
    "...#...",
], shape=union(rrect(2, 0, 5, 2, 0.4), rrect(1, 2, 6, 3), rrect(0, 3, 7, 4, 0.4),
               polygon([(3.0, 4.0), (4.0, 4.0), (3.5, 5.0)])))


def lens_glyph():
    return shape_mask(12, 12, union(ring(4.9, 4.9, 3.6, 1.5), segment(7.7, 7.7, 10.6, 10.6, 2.1)))


def grid_glyph():
    rows = []
    for j in range(11):
        rows.append("".join("#" if (i % 4 != 3 and j % 4 != 3) else "." for i in range(11)))
    return mask_art(rows)


def info_glyph():
    return shape_mask(12, 12, union(
        subtract(circle(6, 6, 5.6), circle(6, 6, 4.3)),
        rrect(5.3, 5.0, 6.7, 9.2), circle(6, 3.4, 0.85)))


G_TRASH = mask_art([
    "...####...",
    "##########",
    "..........",
    ".########.",
    ".#.#..#.#.",
    ".#.#..#.#.",
    ".#.#..#.#.",
    ".#.#..#.#.",
    ".#.#..#.#.",
    ".#......#.",
    "..######..",
], shape=union(rrect(3, 0, 7, 1.4, 0.5), rrect(0, 1, 10, 2, 0.5),
               subtract(rrect(1, 3, 9, 11, corners=(0, 0, 1.6, 1.6)), rrect(2, 3, 8, 10, corners=(0, 0, 0.8, 0.8))),
               rrect(3, 4.2, 4, 8.8, 0.5), rrect(6, 4.2, 7, 8.8, 0.5)))
G_DISK = mask_art([
    "#########.",
    "#.#####.##",
    "#.#####..#",
    "#.#####..#",
    "#........#",
    "#.######.#",
    "#.#....#.#",
    "#.#....#.#",
    "#.#....#.#",
    "##########",
], shape=union(subtract(polygon([(0, 0), (8.6, 0), (10, 1.4), (10, 10), (0, 10)]),
                        polygon([(1, 1), (8.2, 1), (9, 1.8), (9, 9), (1, 9)])),
               rrect(2, 1, 7, 4, corners=(0, 0, 0.6, 0.6)),
               subtract(rrect(2, 5, 8, 10, corners=(0.6, 0.6, 0, 0)), rrect(3, 6, 7, 10))))


def check_glyph():
    return shape_mask(12, 10, polyline([(1.6, 5.2), (4.6, 8.2), (10.6, 1.8)], 2.0))


def cross_glyph():
    return shape_mask(10, 10, union(segment(1.5, 1.5, 8.5, 8.5, 1.8), segment(8.5, 1.5, 1.5, 8.5, 1.8)))


# ---------------------------------------------------------------- buttons

def title_button(ground, glyph, state, close=False, active=False):
    """21 x 13 title buttons: a bare glyph at rest, a soft pill under the
    pointer. An active (switched-on) button rests in the hover look, so its
    own hover is a shade deeper and its pressed glyph stays accent."""
    img = ground.copy()
    w, h = img.lw, img.lh
    pill = rrect(1, 0, w - 1, h, 3)
    pill_in = rrect(2, 1, w - 2, h - 1, 2)
    look = "hover" if active and state == "normal" else state
    colour, dy = GLYPH, 0
    if look == "hover" and close:
        img.paint(pill, CLOSE_HOVER)
        colour = hexc("FFFFFF")
    elif look == "hover":
        deeper = active and state == "hover"
        img.paint(pill, hexc("98B9E0") if deeper else HOVER_EDGE)
        img.paint(pill_in, hexc("CADCF2") if deeper else HOVER_FILL)
        colour = ACCENT
    elif look == "pressed":
        img.paint(pill, CLOSE_PRESS if close else PRESS_EDGE)
        if not close:
            img.paint(pill_in, PRESS_FILL)
        colour = hexc("FFFFFF") if close else (ACCENT if active else GLYPH_DARK)
        dy = 1
    x, y = centred(glyph, w, h, dy)
    stamp(img, glyph, x, y, colour)
    return img


def border_colour(row, h):
    return mix(FRAME_TOP, FRAME_BOTTOM, row / float(h - 1))


def segment_button(ground, glyph, state, left_end, right_end):
    """One of the three joined tool buttons under the swatch. Neighbours
    overlap by one column, so both outer columns are frame in every state:
    whichever is drawn last, the shared column looks the same."""
    img = ground.copy()
    w, h = img.lw, img.lh
    rl, rr = (3 if left_end else 0), (3 if right_end else 0)
    img.paint(rrect(0, 0, w, h, corners=(rl, rr, rr, rl)), lambda x, y: border_colour(y, h))
    inner = rrect(1, 1, w - 1, h - 1, corners=(max(0, rl - 1), max(0, rr - 1), max(0, rr - 1), max(0, rl - 1)))
    fills = {
        "normal": (BUTTON_TOP, BUTTON_BOTTOM),
        "hover": (hexc("F2F7FD"), hexc("DCE9F8")),
        "pressed": (hexc("D6D6D6"), hexc("E6E6E6")),
        "latched_hover": (hexc("D3DDE8"), hexc("E1E9F3")),
        "latched_pressed": (hexc("C9C9C9"), hexc("DADADA")),
    }
    top, bottom = fills[state]
    img.paint(inner, lambda x, y: mix(top, bottom, (y - 1) / float(h - 3)))
    colour, dy = GLYPH, 0
    if state == "hover":
        colour = ACCENT
    elif state == "pressed" or state == "latched_pressed":
        colour, dy = GLYPH_DARK, 1
        # inset: a shadow line under the top frame
        img.paint(intersect(inner, rrect(1, 1, w - 1, 2)), hexc("BDBDBD"), 0.8)
    elif state == "latched_hover":
        colour, dy = ACCENT, 1
        img.paint(intersect(inner, rrect(1, 1, w - 1, 2)), hexc("AFC3DA"), 0.8)
    x, y = centred(glyph, w, h, dy)
    stamp(img, glyph, x, y, colour)
    return img


def framed_button(ground, glyph, state, primary=False):
    """Free-standing buttons (palette and dialog): a rounded frame with a soft fill."""
    img = ground.copy()
    w, h = img.lw, img.lh
    outer = rrect(0, 0, w, h, 3)
    inner = rrect(1, 1, w - 1, h - 1, 2)
    colour, dy = GLYPH, 0
    if primary:
        frame = {"normal": ("1B63AE", "0A4C92"), "hover": ("2C78C6", "1460AC"),
                 "pressed": ("0A4C92", "083F7A"), "disabled": ("A9C3DE", "9AB4CF")}[state]
        fill = {"normal": ("3B8BDB", "0F66BE"), "hover": ("58A0E6", "2A7BCD"),
                "pressed": ("0B5AAB", "1769BC"), "disabled": ("C5D8EC", "B5CBE2")}[state]
        colour = hexc("FFFFFF")
    else:
        frame = {"normal": ("CBCBCB", "A9A9A9"), "hover": ("9FC0E6", "7FA6D3"),
                 "pressed": ("A6A6A6", "B9B9B9"), "disabled": ("E0E0E0", "D2D2D2")}[state]
        fill = {"normal": ("FFFFFF", "EDEDED"), "hover": ("F2F7FD", "DCE9F8"),
                "pressed": ("D6D6D6", "E6E6E6"), "disabled": ("FCFCFC", "F5F5F5")}[state]
        colour = {"normal": GLYPH, "hover": ACCENT, "pressed": GLYPH_DARK, "disabled": GLYPH_OFF}[state]
    f0, f1 = hexc(frame[0]), hexc(frame[1])
    c0, c1 = hexc(fill[0]), hexc(fill[1])
    img.paint(outer, lambda x, y: mix(f0, f1, y / float(h - 1)))
    img.paint(inner, lambda x, y: mix(c0, c1, (y - 1) / float(h - 3)))
    if state == "pressed":
        dy = 1
        img.paint(intersect(inner, rrect(1, 1, w - 1, 2)), hexc("000000"), 0.12)
    x, y = centred(glyph, w, h, dy)
    stamp(img, glyph, x, y, colour)
    return img
