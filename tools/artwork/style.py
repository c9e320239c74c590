"""Colours and places shared by every picture (window pixels, left, top, width, height)."""

from raster import hexc

KEY = hexc("FF00FF")
OUTLINE = hexc("A3A3A3")        # window outline
TITLE_TOP = hexc("FAFAFA")      # title band, row 1
TITLE_BOTTOM = hexc("EBEBEB")   # title band, row 27
TITLE_RULE = hexc("D4D4D4")     # row 28, under the title band
BODY = hexc("FFFFFF")

ACCENT = hexc("0861BA")
GLYPH = hexc("6E6E6E")          # glyphs at rest
GLYPH_DARK = hexc("3C3C3C")     # glyphs pressed
GLYPH_OFF = hexc("C2C2C2")      # glyphs of a disabled button

HOVER_FILL = hexc("DDE9F7")
HOVER_EDGE = hexc("B5CDEA")
PRESS_FILL = hexc("D3D3D3")
PRESS_EDGE = hexc("BBBBBB")
CLOSE_HOVER = hexc("D9463F")
CLOSE_PRESS = hexc("B03630")

BUTTON_TOP = hexc("FFFFFF")     # framed buttons at rest: top and bottom of the fill
BUTTON_BOTTOM = hexc("EDEDED")
FRAME_TOP = hexc("CBCBCB")      # their frame, lighter at the top
FRAME_BOTTOM = hexc("A9A9A9")

RADIUS = 6                       # window corners
TITLE_RULE_ROW = 28

# Places on the skins, left, top, width, height (in window pixels).
PICKER_W, PICKER_LO_H, PICKER_HI_H, COMPACT_H = 222, 125, 255, 124
DIALOG_W, DIALOG_H = 222, 256
TITLE_ICON = (10, 8, 16, 16)
BTN_ONTOP = (128, 8, 21, 13)
BTN_TRAY = (150, 8, 21, 13)
BTN_MIN = (171, 8, 21, 13)
BTN_CLOSE = (192, 8, 21, 13)
BTN_MAG = (142, 98, 22, 20)
BTN_REC = (163, 98, 21, 20)
BTN_ABOUT = (183, 98, 22, 20)
BTN_CLEAR = (100, 232, 20, 20)
BTN_SAVE = (191, 232, 20, 20)
BTN_OK = (143, 229, 41, 20)
BTN_CANCEL = (36, 229, 41, 20)
DRAWER_INSET = 3                 # the magnifier part of the tall skin is 3 pixels narrower each side
