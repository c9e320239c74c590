"""Title icons, the program mark, desktop icons, padlock, menu images and the hand cursor."""

from raster import Image, art, circle, hexc, intersect, luma, mix, polygon, rrect, segment, subtract, union
from vector import Circle, Clipped, Drawing, Frame, HalfPlane, Quadrants, Ring, RRect, Segment, VerticalGradient
from style import ACCENT, KEY


def keyed_on(icon, ground, threshold=0.04):
    """Flattens an icon with alpha onto the skin pixels it will lie on; the
    untouched pixels become key, so the control keys them out again."""
    out = Image(icon.lw, icon.lh, KEY, scale=icon.s)
    for y in range(icon.h):
        for x in range(icon.w):
            r, g, b, a = icon.get(x, y)
            if a < threshold:
                continue
            base = ground.rgb(x, y)
            out.set(x, y, mix(base, (r, g, b), a))
    return out


def greyed(icon, lift=0.45):
    """The inactive look: no hue, lower contrast, lighter."""
    out = icon.copy()
    for y in range(icon.h):
        for x in range(icon.w):
            r, g, b, a = icon.get(x, y)
            v = luma((r, g, b))
            v = v + (205 - v) * lift
            out.set(x, y, (v, v, v), a)
    return out


LENS_COLOURS_2x2 = [hexc("E5484D"), hexc("F2A93B"), hexc("2F7FE0"), hexc("2FA46A")]
GRAPHITE = hexc("3B4046")
SYMBOLIC = hexc("2E3436")  # the ink symbolic icons are drawn in; themes recolour it


def lens_drawing(size):
    """The program's mark: a magnifier whose glass shows enlarged colour
    pixels, with a ring around the centre pixel like the pick marker. Drawn
    on a 64-unit grid; 16 pixels get their own, simpler drawing."""
    d = Drawing(size)
    if size <= 16:
        # Centred on a pixel corner, so the four colours meet on pixel edges.
        cx, cy, r = 7.0, 7.0, 5.6
        d.paint(Circle(cx, cy, r - 0.9), Quadrants(cx, cy, LENS_COLOURS_2x2))
        d.paint(Segment(cx + 3.9, cy + 3.9, 14.3, 14.3, 2.6), GRAPHITE)
        d.paint(Ring(cx, cy, r - 0.6, 1.3), GRAPHITE)
        return d

    u = size / 64.0
    cx, cy, r_out = 26.0 * u, 26.0 * u, 19.0 * u
    ring_w = 4.6 * u
    glass_r = r_out - ring_w + 0.4 * u
    glass = Circle(cx, cy, glass_r)
    # Nine enlarged pixels, warm to cool, with hairline gaps.
    cells = [["EF5350", "F5923E", "F7C948"],
             ["D64C9B", "F1A47A", "6CC56F"],
             ["7E57C2", "3D8BEA", "2DB3A8"]]
    cell = 10.0 * u
    gap = max(0.8, 1.0 * u)
    x0, y0 = cx - 1.5 * cell, cy - 1.5 * cell
    d.paint(glass, hexc("F4F4F4"))
    for j in range(3):
        for i in range(3):
            box = RRect(x0 + i * cell + gap / 2, y0 + j * cell + gap / 2,
                        x0 + (i + 1) * cell - gap / 2, y0 + (j + 1) * cell - gap / 2)
            d.paint(Clipped(box, glass), hexc(cells[j][i]))
    # The marker around the centre pixel: a light frame with a dark edge.
    mk = RRect(cx - 0.5 * cell - 1.2 * u, cy - 0.5 * cell - 1.2 * u,
               cx + 0.5 * cell + 1.2 * u, cy + 0.5 * cell + 1.2 * u, 1.0 * u)
    d.paint(Frame(mk, max(1.0, 1.6 * u)), hexc("FFFFFF"))
    # A soft glint on the glass, upper left.
    d.paint(Clipped(Ring(cx, cy, glass_r - 3.2 * u, 2.0 * u), glass, HalfPlane(1.0, 1.0, cx, cy, 9 * u)),
            hexc("FFFFFF"), 0.45)
    # Handle: graphite with a lighter ridge, and the collar that joins the ring.
    hx0, hy0 = cx + (r_out - 1.0 * u) * 0.7071, cy + (r_out - 1.0 * u) * 0.7071
    d.paint(Segment(hx0, hy0, 55.5 * u, 55.5 * u, 9.0 * u), GRAPHITE)
    d.paint(Segment(hx0 + 3.0 * u, hy0 + 3.0 * u, 54.0 * u, 54.0 * u, 2.2 * u), hexc("6A717A"))
    d.paint(Ring(cx, cy, r_out - ring_w / 2, ring_w), GRAPHITE)
    d.paint(Ring(cx, cy, r_out - ring_w / 2 - 0.9 * u, 1.1 * u), hexc("5C636B"))
    return d


def lens_mark(size, scale=1):
    return lens_drawing(size).raster(scale)


def symbolic_drawing():
    """The 16-pixel mark in one ink, for panels of any shade: the ring and
    the handle, and two of the glass's four colour squares as solid ink."""
    cx, cy, r = 7.0, 7.0, 5.6
    d = Drawing(16)
    glass = Circle(cx, cy, r - 0.9)
    d.paint(Clipped(RRect(0, 0, cx, cy), glass), SYMBOLIC)
    d.paint(Clipped(RRect(cx, cy, 16, 16), glass), SYMBOLIC)
    d.paint(Segment(cx + 3.9, cy + 3.9, 14.3, 14.3, 2.6), SYMBOLIC)
    d.paint(Ring(cx, cy, r - 0.6, 1.3), SYMBOLIC)
    return d


def app_drawing(size):
    """Desktop icon: the mark on a light rounded tile (16 pixels: the mark alone)."""
    if size <= 16:
        return lens_drawing(16)
    u = size / 64.0
    d = Drawing(size)
    tile = RRect(3 * u, 3 * u, 61 * u, 61 * u, 13 * u)
    edge = max(1.0, 1.2 * u)
    d.paint(tile, hexc("9FA3A8"))
    d.paint(tile.inset(edge), VerticalGradient(hexc("FFFFFF"), hexc("E4E6E9"), size))
    d.place(lens_drawing(size), 0.86, size * 0.07, size * 0.07)
    return d


def app_icon(size):
    return app_drawing(size).raster()


def palette_mark(scale=1):
    """Recent picks: nine little clips, each with the darker rim the palette gives its clips."""
    img = Image(16, 16, (0, 0, 0), 0.0, scale)
    colours = ["E5484D", "F2A93B", "F2D23B", "2FA46A", "2DB3A8", "2F7FE0", "7E57C2", "D64C9B", "8A8A8A"]
    for k, hx in enumerate(colours):
        c = hexc(hx)
        x0, y0 = 1 + (k % 3) * 5, 1 + (k // 3) * 5
        if scale == 1:
            img.fill_rect(x0, y0, x0 + 4, y0 + 4, tuple(v * 0.7 for v in c))
            img.fill_rect(x0 + 1, y0 + 1, x0 + 3, y0 + 3, c)
        else:
            # With pixels to spare, the clips' corners are rounded as the palette's are.
            img.paint(rrect(x0, y0, x0 + 4, y0 + 4, 1.0), tuple(v * 0.7 for v in c))
            img.paint(rrect(x0 + 1, y0 + 1, x0 + 3, y0 + 3, 0.4), c)
    return img


NOTE = [
    "................",
    ".ggggggggg..ooo.",
    ".gwwwwwwwg.orrro",
    ".gwllllwwg.orrro",
    ".gwwwwwwwg.offfo",
    ".gwllllllg.oyyYo",
    ".gwwwwwwwg.oyyYo",
    ".gwllllllg.oyyYo",
    ".gwwwwwwwg.oyyYo",
    ".gwlllllwg.oyyYo",
    ".gwwwwwwwg.oyyYo",
    ".gwllllwwg.oeeeo",
    ".gwwwwwwwg..oeo.",
    ".gwwwwwwwg...k..",
    ".ggggggggg......",
    "................",
]


def note_mark(scale=1):
    """Add description: a lined sheet and a pencil."""
    img = Image(16, 16, (0, 0, 0), 0.0, scale)
    art(img, 0, 0, NOTE, {"g": hexc("8A8A8A"), "w": hexc("FCFCFC"), "l": hexc("B9B9B9"),
                          "o": hexc("4A4A4A"), "r": hexc("E5484D"), "f": hexc("A6A6A6"),
                          "y": hexc("F5BC45"), "Y": hexc("D9951F"), "e": hexc("EACFA2"),
                          "k": hexc("3C3C3C")})
    return img


def info_mark(scale=1):
    img = Image(16, 16, (0, 0, 0), 0.0, scale)
    img.paint(circle(8, 8, 7.0), hexc("1E6FBF"))
    img.paint(circle(8, 8, 6.0), lambda x, y: mix(hexc("4A92DB"), hexc("0E62B6"), y / 16.0))
    img.fill_rect(7, 7, 9, 12, hexc("FFFFFF"))
    img.fill_rect(6, 7, 7, 8, hexc("FFFFFF"))
    img.fill_rect(6, 11, 10, 12, hexc("FFFFFF"))
    img.paint(circle(8, 4.6, 1.15), hexc("FFFFFF"))
    return img


PADLOCK = [
    "...#####...",
    "..#ooooo#..",
    "..#o###o#..",
    "..#o#.#o#..",
    ".#########.",
    ".#hhhhhhh#.",
    ".#lll#lll#.",
    ".#mmm#mmm#.",
    ".#mmmmmmm#.",
    ".#nnnnnnn#.",
    ".#########.",
]
PADLOCK_LEGEND = {
    "#": hexc("353535"), "o": hexc("E8E8E8"),
    "h": hexc("FFFFFF"), "l": hexc("F1F1F1"), "m": hexc("E2E2E2"), "n": hexc("CFCFCF"),
    "d": hexc("4A4A4A"),
}


def padlock(scale=1):
    """Shown on the swatch, whose colour can be anything: a dark outline
    with a light body reads on every colour. Crisp pixels only, because the
    ground beneath is unknown: at scale 1 hand-set pixels, above it the same
    lock drawn as shapes, each pixel either lock or key by its coverage."""
    if scale == 1:
        img = Image(11, 11, KEY)
        art(img, 0, 0, PADLOCK, PADLOCK_LEGEND)
        return img
    lock = Image(11, 11, (0, 0, 0), 0.0, scale)
    dark, light = PADLOCK_LEGEND["#"], PADLOCK_LEGEND["o"]
    top = 4.5
    lock.paint(intersect(subtract(rrect(2, 0, 9, 9, 3.5), rrect(4, 2, 7, 9, 1.5)), rrect(0, 0, 11, top)), dark)
    lock.paint(intersect(subtract(rrect(2.75, 0.75, 8.25, 9, 2.75), rrect(3.25, 1.25, 7.75, 9, 2.25)),
                         rrect(0, 0, 11, top)), light)
    lock.paint(rrect(1, 4, 10, 11, 1.0), dark)
    lock.paint(rrect(2, 5, 9, 10, 0.4), lambda x, y: mix(PADLOCK_LEGEND["h"], PADLOCK_LEGEND["n"], (y - 5) / 5.0))
    lock.paint(union(circle(5.5, 6.6, 0.75), rrect(5.1, 6.6, 5.9, 8.2)), dark)
    return solid_on_key(lock)


def solid_on_key(img, threshold=0.5):
    """A picture with alpha as a keyed one: pixels at least threshold opaque
    keep their colour, the others become key (the key cannot be blended)."""
    out = Image(img.lw, img.lh, KEY, scale=img.s)
    for y in range(img.h):
        for x in range(img.w):
            r, g, b, a = img.get(x, y)
            if a >= threshold:
                out.set(x, y, (r, g, b))
    return out


# Menu images: 16 x 16 on key, crisp, no pure white (an image list may mask white).
M = {
    "k": hexc("4A4A4A"), "g": hexc("8C8C8C"), "l": hexc("C8C8C8"), "w": hexc("FBFBFB"),
    "p": hexc("E9E9E9"), "b": ACCENT, "c": hexc("6FA5DE"), "r": hexc("D9463F"), "R": hexc("A8312B"),
    "o": hexc("F2A93B"), "G": hexc("2FA46A"), "B": hexc("2F7FE0"), "y": hexc("F2D23B"),
    "e": hexc("F0A7A4"), "s": hexc("B8B8B8"),
}
MENU_ART = {
    "0_copy": [
        "................",
        ".gggggggg.......",
        ".gwwwwwwg.......",
        ".gwllllwg.......",
        ".gwwwwwwg.......",
        ".gwlllkkkkkkkk..",
        ".gwwwwkwwwwwwk..",
        ".gwlllkwccccwk..",
        ".gwwwwkwwwwwwk..",
        ".gwlllkwccccwk..",
        ".gwwwwkwwwwwwk..",
        ".gggggkwcccwwk..",
        "......kwwwwwwk..",
        "......kwccccwk..",
        "......kkkkkkkk..",
        "................",
    ],
    "1_pick": [
        "................",
        "...........kkk..",
        "..........kgggk.",
        "..........kgggk.",
        "........k.kgggk.",
        ".........kkkkk..",
        "........kwkkk...",
        ".......kwcck.k..",
        "......kwcck.....",
        ".....kwcck......",
        "....kwcck.......",
        "...kwcck........",
        "...kcck.........",
        "..kkkk..........",
        "..kk............",
        "................",
    ],
    "2_erase": [
        "................",
        "................",
        "........kkk.....",
        ".......keeek....",
        "......keeeeek...",
        ".....keeeeeeek..",
        "....kwkeeeeeek..",
        "...kwwwkeeeek...",
        "..kwwwwwkeek....",
        "..kwwwwwwkk.....",
        "...kwwwwwk......",
        "....kwwwk.......",
        ".....kkk........",
        "..........gggg..",
        "................",
        "................",
    ],
    "3_delete": [
        "................",
        "......kkkk......",
        "..kkkkkkkkkkkk..",
        "..kllllllllllk..",
        "..kkkkkkkkkkkk..",
        "...kwwwwwwwwk...",
        "...kwgwgwgwpk...",
        "...kwgwgwgwpk...",
        "...kwgwgwgwpk...",
        "...kwgwgwgwpk...",
        "...kwgwgwgwpk...",
        "...kwgwgwgwpk...",
        "...kwwwwwwwpk...",
        "....kkkkkkkk....",
        "................",
        "................",
    ],
    "4_save_qcs": [
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkpk....",
        "..kwwwwwwkkkk...",
        "..kwwwwwwwwwk...",
        "..kwrrrrrrrwk...",
        "..kwrrrrrrrwk...",
        "..kwooooooowk...",
        "..kwGGGGGGGwk...",
        "..kwGGGGGGGwk...",
        "..kwBBBBBBBwk...",
        "..kwBBBBBBBwk...",
        "..kwwwwwwwwwk...",
        "..kkkkkkkkkkk...",
        "................",
    ],
    "5_save_html": [
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwllllwkpk....",
        "..kwwwwwwkkkk...",
        "..kwlllllllwk...",
        "..kwwwwwwwwwk...",
        "..kwlllllbbbb...",
        "..kwwwwbbcbcbb..",
        "..kwllbcbcbcbcb.",
        "..kwwwbbbbbbbbb.",
        "..kwllbcbcbcbcb.",
        "..kwwwbbbbbbbbb.",
        "..kkkkbcbcbcbcb.",
        ".......bbcbcbb..",
        "........bbbb....",
    ],
    "6_save_text": [
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkpk....",
        "..kwllllwkkkk...",
        "..kwwwwwwwwwk...",
        "..kwllllllllk...",
        "..kwwwwwwwwwk...",
        "..kwlllllllwk...",
        "..kwwwwwwwwwk...",
        "..kwllllllllk...",
        "..kwwwwwwwwwk...",
        "..kwllllwwwwk...",
        "..kwwwwwwwwwk...",
        "..kkkkkkkkkkk...",
        "................",
    ],
}


# The save popup's kinds for other programs: pictures of the items' own
# (not in menimal, whose image 7 is the swatch slot), drawn as the save
# images above: a page with a folded corner and what the file holds.
ITEM_ART = {
    "save_gpl": [
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkpk....",
        "..kwwwwwwkkkk...",
        "..kwwwwwwwwwk...",
        "..kwrrrwooowk...",
        "..kwrrrwooowk...",
        "..kwwwwwwwwwk...",
        "..kwyyywGGGwk...",
        "..kwyyywGGGwk...",
        "..kwwwwwwwwwk...",
        "..kwBBBwcccwk...",
        "..kwBBBwcccwk...",
        "..kkkkkkkkkkk...",
        "................",
    ],
    "save_css": [
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkpk....",
        "..kwggggwkkkk...",
        "..kwwlllwrrwk...",
        "..kwwwwwwrrwk...",
        "..kwwwwwwwwwk...",
        "..kwwlllwoowk...",
        "..kwwwwwwoowk...",
        "..kwwwwwwwwwk...",
        "..kwwlllwBBwk...",
        "..kwwwwwwBBwk...",
        "..kwggwwwwwwk...",
        "..kkkkkkkkkkk...",
        "................",
    ],
    "save_json": [
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkpk....",
        "..kwwwwwwkkkk...",
        "..kwwbbwbbwwk...",
        "..kwbwwwwwbwk...",
        "..kwbwrrrwbwk...",
        "..kwbwrrrwbwk...",
        "..kbwwwwwwwbk...",
        "..kwbwBBBwbwk...",
        "..kwbwBBBwbwk...",
        "..kwbwwwwwbwk...",
        "..kwwbbwbbwwk...",
        "..kkkkkkkkkkk...",
        "................",
    ],
}


def menu_image(name, scale=1):
    img = Image(16, 16, KEY, scale=scale)
    art(img, 0, 0, MENU_ART[name] if name in MENU_ART else ITEM_ART[name], M)
    return img


HAND = [
    ".....kk...........",
    "....kwwk..........",
    "....kwwk..........",
    "....kwwk..........",
    "....kwwk..........",
    "....kwwkkk........",
    "....kwwkwwkkk.....",
    "....kwwkwwkwwkk...",
    "....kwwkwwkwwkkk..",
    ".kk.kwwkwwkwwkwwk.",
    "kwwkkwwwwwwwwwwwk.",
    "kwwwkwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwwwk.",
    "...kwwwwwwwwwwwk..",
    "...kwwwwwwwwwwwk..",
    "....kwwwwwwwwwk...",
    "....kwwwwwwwwwk...",
    "....kkkkkkkkkkk...",
]
HAND_HOT = (5, 0)


def hand_shape():
    """The hand of HAND as shapes, for scales above 1: the white inside;
    the outline is this grown by one pixel."""
    return union(
        rrect(5, 1, 7, 11, 1.0),                              # index finger, its tip is the hot spot
        rrect(8, 6, 10, 11, 1.0), rrect(11, 7, 13, 11, 1.0),  # middle and ring fingers
        rrect(14, 9, 16, 12, 1.0),                            # little finger
        segment(2.0, 11.0, 4.6, 13.8, 2.0),                   # thumb
        polygon([(4.6, 10.0), (16.0, 10.0), (16.0, 15.0), (15.0, 17.0), (14.0, 19.0), (5.0, 19.0),
                 (4.0, 17.0), (3.0, 14.0)]))


def hand_cursor(scale=1):
    """32 x 32 with alpha: a pointing hand, hot spot at the fingertip."""
    if scale != 1:
        hand = hand_shape()
        outline = lambda x, y: hand(x, y) - 1.0  # noqa: E731
        img = Image(32, 32, (0, 0, 0), 0.0, scale)
        img.paint(lambda x, y: outline(x - 1, y - 1), (0, 0, 0), 0.28)
        img.paint(outline, hexc("111111"))
        img.paint(hand, hexc("FFFFFF"))
        return img
    img = Image(32, 32, (0, 0, 0), 0.0)
    shadow = Image(32, 32, (0, 0, 0), 0.0)
    art(shadow, 1, 1, HAND, {"k": ((0, 0, 0), 0.28), "w": ((0, 0, 0), 0.28)})
    img.paste(shadow, 0, 0)
    art(img, 0, 0, HAND, {"k": hexc("111111"), "w": hexc("FFFFFF")})
    return img
