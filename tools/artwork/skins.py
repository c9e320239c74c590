"""Window skins: outline, round corners cut by the key colour, title band."""

from raster import Image, cell, coverage, mix, rrect, union
from style import (BODY, COMPACT_H, DRAWER_INSET, KEY, OUTLINE, PICKER_HI_H, PICKER_LO_H, PICKER_W, RADIUS,
                   TITLE_BOTTOM, TITLE_RULE, TITLE_RULE_ROW, TITLE_TOP)


def title_ground(x, y):
    """The skin's colour at logical coordinates (Image.logical): the title
    band steps by raster row, so it runs smoother at a larger scale."""
    row = cell(y)
    if row < TITLE_RULE_ROW:
        return mix(TITLE_TOP, TITLE_BOTTOM, min(1.0, max(0, y - 1) / float(TITLE_RULE_ROW - 2)))
    if row == TITLE_RULE_ROW:
        return TITLE_RULE
    return BODY


def cut_skin(w, h, outer, inner, ground, scale=1):
    """Pixels at least half inside outer become opaque (outline colour, with
    the inner shape's ground blended in by its coverage); the rest become key.
    The key cannot be blended, so the outline is where the anti-aliasing lives.
    Each row's inside is one run: it is scanned in from both ends up to the
    first pixel wholly inside both shapes, and the rest of the run is ground."""
    img = Image(w, h, KEY, scale=scale)
    outer, inner = img.device_shape(outer), img.device_shape(inner)

    def put(x, y):
        """Draws pixel (x, y); True when it lies wholly inside both shapes."""
        a = coverage(outer, x, y)
        if a < 0.5:
            return False
        c = coverage(inner, x, y)
        img.set(x, y, mix(OUTLINE, ground(*img.logical(x, y)), c))
        return a == 1.0 and c == 1.0

    for y in range(img.h):
        left = 0
        while left < img.w and not put(left, y):
            left += 1
        right = img.w - 1
        while right > left and not put(right, y):
            right -= 1
        for x in range(left + 1, right):
            img.set(x, y, ground(*img.logical(x, y)))
    return img


def card_skin(w, h, scale=1):
    outer = rrect(0, 0, w, h, RADIUS)
    inner = rrect(1, 1, w - 1, h - 1, RADIUS - 1)
    return cut_skin(w, h, outer, inner, title_ground, scale)


def picker_skins(scale=1):
    """The compact skin is the top card; the tall skin adds the magnifier
    drawer below row 123, a little narrower. The window keeps the tall skin's
    shape in both sizes, clipped by its height, so rows 0..123 of both skins
    must be cut alike: the drawer therefore starts square at row 124 and the
    compact card's own round bottom corners are in the tall skin too."""
    card_outer = rrect(0, 0, PICKER_W, COMPACT_H, RADIUS)
    card_inner = rrect(1, 1, PICKER_W - 1, COMPACT_H - 1, RADIUS - 1)
    lo = cut_skin(PICKER_W, PICKER_LO_H, card_outer, card_inner, title_ground, scale)

    d = DRAWER_INSET
    drawer_outer = rrect(d, COMPACT_H, PICKER_W - d, PICKER_HI_H, corners=(0, 0, RADIUS, RADIUS))
    drawer_inner = rrect(d + 1, COMPACT_H - 1, PICKER_W - d - 1, PICKER_HI_H - 1,
                         corners=(0, 0, RADIUS - 1, RADIUS - 1))
    hi = cut_skin(PICKER_W, PICKER_HI_H, union(card_outer, drawer_outer),
                  union(card_inner, drawer_inner), title_ground, scale)
    # The compact card's bottom edge stays as a quiet seam over the drawer
    # (not where the card's round corners are cut: both skins keep one shape).
    seam = mix(OUTLINE, BODY, 0.55)
    key = tuple(float(v) for v in KEY)
    for y in range(scale * (COMPACT_H - 1), scale * COMPACT_H):
        for x in range(scale * (d + 1), scale * (PICKER_W - d - 1)):
            if hi.rgb(x, y) != key:
                hi.set(x, y, seam)
    return lo, hi
