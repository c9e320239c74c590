"""Window skins: outline, round corners cut by the key colour, title band."""

from raster import Image, coverage, mix, rrect, union
from style import (BODY, COMPACT_H, DRAWER_INSET, KEY, OUTLINE, PICKER_HI_H, PICKER_LO_H, PICKER_W, RADIUS,
                   TITLE_BOTTOM, TITLE_RULE, TITLE_RULE_ROW, TITLE_TOP)


def title_ground(x, y):
    if y < TITLE_RULE_ROW:
        return mix(TITLE_TOP, TITLE_BOTTOM, max(0, y - 1) / float(TITLE_RULE_ROW - 2))
    if y == TITLE_RULE_ROW:
        return TITLE_RULE
    return BODY


def cut_skin(w, h, outer, inner, ground):
    """Pixels at least half inside outer become opaque (outline colour, with
    the inner shape's ground blended in by its coverage); the rest become key.
    The key cannot be blended, so the outline is where the anti-aliasing lives."""
    img = Image(w, h, KEY)
    for y in range(h):
        for x in range(w):
            if coverage(outer, x, y) < 0.5:
                continue
            c = coverage(inner, x, y)
            img.set(x, y, mix(OUTLINE, ground(x, y), c))
    return img


def card_skin(w, h):
    outer = rrect(0, 0, w, h, RADIUS)
    inner = rrect(1, 1, w - 1, h - 1, RADIUS - 1)
    return cut_skin(w, h, outer, inner, title_ground)


def picker_skins():
    """The compact skin is the top card; the tall skin adds the magnifier
    drawer below row 123, a little narrower. The window keeps the tall skin's
    shape in both sizes, clipped by its height, so rows 0..123 of both skins
    must be cut alike: the drawer therefore starts square at row 124 and the
    compact card's own round bottom corners are in the tall skin too."""
    card_outer = rrect(0, 0, PICKER_W, COMPACT_H, RADIUS)
    card_inner = rrect(1, 1, PICKER_W - 1, COMPACT_H - 1, RADIUS - 1)
    lo = cut_skin(PICKER_W, PICKER_LO_H, card_outer, card_inner, title_ground)

    d = DRAWER_INSET
    drawer_outer = rrect(d, COMPACT_H, PICKER_W - d, PICKER_HI_H, corners=(0, 0, RADIUS, RADIUS))
    drawer_inner = rrect(d + 1, COMPACT_H - 1, PICKER_W - d - 1, PICKER_HI_H - 1,
                         corners=(0, 0, RADIUS - 1, RADIUS - 1))
    hi = cut_skin(PICKER_W, PICKER_HI_H, union(card_outer, drawer_outer),
                  union(card_inner, drawer_inner), title_ground)
    # The compact card's bottom edge stays as a quiet seam over the drawer.
    for x in range(d + 1, PICKER_W - d - 1):
        hi.set(x, COMPACT_H - 1, mix(OUTLINE, BODY, 0.55))
    return lo, hi
