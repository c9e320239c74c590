// CopyCaptions: the ready-to-paste texts offered by the copy menus.
//
// The picker's five value menus take their captions from the label text
// shown at the pick; a palette clip's popup takes its 19 captions from the
// clip's colour. Captions are 8-bit texts, never holding "&". No Qt.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "colour/zox_wrn_utilz.h"

// Which value label a menu belongs to.
enum class TValueMenu { RGB, HEX, CMYK, HSB, Pixel };

// Entry captions of a value label's menu, in menu order without the header
// and separators: RGB0..RGB3, RGBr1, RGBg1, RGBb1 for RGB; HEX0, HEX1, HEX3,
// HEX4 for HEX; CMY0..CMY3, CMYc..CMYk; HSB0..HSB3, HSBh..HSBb; PXL0, PXL1,
// PXLx, PXLy for the pixel position. A piece the text lacks comes out empty.
std::vector<std::string> ValueMenuCaptions(TValueMenu menu, std::string_view text);

// The header caption of a value menu: "RGB VALUES", ..., "PIXEL POSITION".
std::string ValueMenuHeader(TValueMenu menu);

// The 19 value items of a clip's popup, by item name.
struct TClipCaptions {
  std::array<std::string, 7> RGB;  // RGB0..RGB3, RGBr, RGBg, RGBb
  std::array<std::string, 4> HEX;  // HEX0..HEX3
  std::array<std::string, 8> CMY;  // CMY0..CMY3, CMYc, CMYm, CMYy, CMYk
  std::array<std::string, 7> HSB;  // HSB0..HSB3, HSBh, HSBs, HSBb
};
TClipCaptions ClipPopupCaptions(ColorRef colour);

// Lower case of the hex letters "A" to "F" only.
std::string HexLower(std::string_view text);
// Every "&" removed: what a copy item puts on the clipboard.
std::string StripAccelerators(std::string_view caption);
