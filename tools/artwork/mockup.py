"""A mock-up of every window as the program lays it out, for looking at (not shipped)."""

import os

import pngio
from raster import Image, hexc
from style import (BODY, BTN_ABOUT, BTN_CANCEL, BTN_CLEAR, BTN_CLOSE, BTN_MAG, BTN_MIN, BTN_OK, BTN_ONTOP, BTN_REC,
                   BTN_SAVE, BTN_TRAY, COMPACT_H, DIALOG_H, KEY, PICKER_HI_H, TITLE_ICON)


def mockup(pics, skins, path):
    """Every window as the program lays it out, on a mid grey and on a dark
    desktop, plus a strip of every button state enlarged."""
    by = {p.path: p.image for p in pics}
    lo, hi, rskin, dskin, iskin = skins

    def keyed_paste(dst, src, x0, y0):
        key = tuple(float(v) for v in KEY)
        bl = src.rgb(0, src.h - 1)
        for y in range(src.h):
            for x in range(src.w):
                c = src.rgb(x, y)
                if c != bl and c != key:
                    dst.set(x0 + x, y0 + y, c)

    def window(skin, height, parts):
        win = Image(skin.w, height, (0, 0, 0), 0.0)
        for y in range(height):
            for x in range(skin.w):
                # the window's shape: the tall skin for the picker, the skin itself elsewhere
                shape = hi if skin in (lo, hi) else skin
                if shape.rgb(x, y) != tuple(float(v) for v in KEY):
                    win.set(x, y, skin.rgb(x, y) if skin.rgb(x, y) != tuple(float(v) for v in KEY) else BODY)
        for name, (x, y) in parts:
            img = by[name]
            if name.split("/")[-1].startswith(("title", "padlock", "desc_title", "info_title")):
                keyed_paste(win, img, x, y)
            else:
                win.paste(img, x, y)
        return win

    def panels(win, boxes):
        for x, y, w, h, edge, fill in boxes:
            win.fill_rect(x, y, x + w, y + h, hexc(edge))
            win.fill_rect(x + 1, y + 1, x + w - 1, y + h - 1, hexc(fill))

    picker_parts = [("picker/title_colour.png", TITLE_ICON[:2]), ("picker/btn_ontop_normal.png", BTN_ONTOP[:2]),
                    ("picker/btn_tray_normal.png", BTN_TRAY[:2]), ("picker/btn_min_normal.png", BTN_MIN[:2]),
                    ("picker/btn_close_normal.png", BTN_CLOSE[:2]), ("picker/btn_mag_show_normal.png", BTN_MAG[:2]),
                    ("picker/btn_recent_show_normal.png", BTN_REC[:2]), ("picker/btn_about_normal.png", BTN_ABOUT[:2])]
    compact = window(lo, COMPACT_H, picker_parts)
    tall_parts = [p if "mag_show" not in p[0] else ("picker/btn_mag_hide_normal.png", BTN_MAG[:2])
                  for p in picker_parts]
    tall_parts = [p if "ontop_normal" not in p[0] else ("picker/btn_ontop_disable_normal.png", BTN_ONTOP[:2])
                  for p in tall_parts]
    tall_parts = [p if "title_colour" not in p[0] else ("picker/title_grey.png", TITLE_ICON[:2])
                  for p in tall_parts]
    tall = window(hi, PICKER_HI_H - 1, tall_parts)
    swatch = [(145, 31, 55, 53, "CFCFCF", "C5C5C5"), (148, 34, 49, 47, "C0C0C0", "E8843C")]
    panels(compact, swatch)
    panels(tall, swatch + [(7, 125, 208, 104, "CFCFCF", "202020")])
    keyed_paste(tall, by["picker/padlock.png"], 148 + 34, 34 + 31)
    recent = window(rskin, DIALOG_H, [("recent/title_colour.png", TITLE_ICON[:2]),
                                      ("recent/btn_close_normal.png", BTN_CLOSE[:2]),
                                      ("recent/btn_clear_hover.png", BTN_CLEAR[:2]),
                                      ("recent/btn_save_normal.png", BTN_SAVE[:2])])
    panels(recent, [(12, 34, 197, 195, "C0C0C0", "F1F1F1")])
    for i in range(14):
        cx, cy = [5, 37, 69, 101, 133, 164][i % 6], [4, 36, 67, 98, 130, 162][i // 6]
        col = hexc(["EF5350", "F5923E", "F7C948", "6CC56F", "2DB3A8", "3D8BEA", "7E57C2",
                    "D64C9B", "333333", "8D6E63", "B0BEC5", "0861BA", "C0CA33", "FFFFFF"][i])
        panels(recent, [(12 + cx, 34 + cy, 28, 28, "A0A0A0", "%02X%02X%02X" % tuple(int(v) for v in col))])
    desc = window(dskin, DIALOG_H, [("dialogs/desc_title.png", TITLE_ICON[:2]),
                                    ("dialogs/desc_btn_close_hover.png", BTN_CLOSE[:2]),
                                    ("dialogs/desc_btn_save_normal.png", BTN_OK[:2]),
                                    ("dialogs/desc_btn_cancel_normal.png", BTN_CANCEL[:2])])
    panels(desc, [(10, 51, 201, 175, "C5C5C5", "FFFFFF")])
    info = window(iskin, DIALOG_H, [("dialogs/info_title.png", TITLE_ICON[:2]),
                                    ("dialogs/info_btn_close_normal.png", BTN_CLOSE[:2]),
                                    ("dialogs/info_logo.png", (29, 57))])
    panels(info, [(15, 144, 193, 1, "D0D0D0", "D0D0D0")])

    wins = [(compact, 8, 8), (tall, 240, 8), (recent, 472, 8), (desc, 704, 8), (info, 936, 8)]
    band = 272
    width, height = 1166, 2 * band
    sheet = Image(width, height, hexc("7A8088"))
    sheet.fill_rect(0, band, width, height, hexc("1F2226"))
    for dy in (0, band):
        for w_img, x, y in wins:
            sheet.paste(w_img, x, y + dy)
    pngio_write(path, sheet, False)

    # Button states, enlarged 4x, on the sheet's companion file.
    names = [p.path for p in pics if "btn_" in p.path]
    cols = 9
    cell_w, cell_h = 41 * 4 + 8, 20 * 4 + 8
    strip = Image(cols * cell_w, ((len(names) + cols - 1) // cols) * cell_h, hexc("FFFFFF"))
    for k, name in enumerate(names):
        img = by[name]
        ox, oy = (k % cols) * cell_w + 4, (k // cols) * cell_h + 4
        for y in range(img.h):
            for x in range(img.w):
                strip.fill_rect(ox + 4 * x, oy + 4 * y, ox + 4 * x + 4, oy + 4 * y + 4, img.rgb(x, y))
    pngio_write(os.path.splitext(path)[0] + "_buttons.png", strip, False)


def pngio_write(path, img, alpha):
    with open(path, "wb") as f:
        f.write(pngio.encode(img.w, img.h, img.bytes_rows(alpha), alpha))
