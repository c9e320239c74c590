// The desktop theme colour scheme and the colours derived from it.
#include <cctype>
#include <string>

#include "toolkit/ZoHsl.h"
#include "toolkit/ZoScheme.h"

namespace {

// The colour name of the desktop theme ("ColorName" of the theme manager's
// settings). NOTE: this platform has no theme manager, so there is none.
std::string DesktopThemeColorName() { return {}; }

std::uint8_t& SchemeState() {
  // Read once, when the unit is first used (at program start).
  static std::uint8_t scheme = ReadThemeColorScheme();
  return scheme;
}

}  // namespace

std::uint8_t ThemeColorSchemeFromName(std::string_view colourName) {
  std::string upper(colourName);
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "HOMESTEAD") return 1;
  if (upper == "METALLIC") return 2;
  return 0;
}

std::uint8_t ReadThemeColorScheme() { return ThemeColorSchemeFromName(DesktopThemeColorName()); }

std::uint8_t ThemeColorScheme() { return SchemeState(); }

void UpdateThemeColorScheme() { SchemeState() = ReadThemeColorScheme(); }

bool ThemesEnabled() { return false; }

TGradientColors SchemeGradientColors(TZoGradientColorStyle style) {
  return SchemeGradientColors(style, ThemesEnabled(), ThemeColorScheme());
}

TColor SchemeFrameColor(TZoGradientColorStyle style) {
  return SchemeFrameColor(style, ThemesEnabled(), ThemeColorScheme());
}

TGradientColors SchemeGradientColors(TZoGradientColorStyle style, bool themesEnabled, int scheme) {
  if (style == gcsMSOffice && themesEnabled) {
    switch (scheme) {
      case 0: return {0x00FFEFE3, 0x00EABB99};
      case 1: return {0x00EDFFFF, 0x0092C7B8};
      case 2: return {0x00FFF9F9, 0x00D0BCBD};
      default: break;
    }
  }
  return {clWindow, DarkenByLightness(clBtnFace, 10)};
}

TColor SchemeFrameColor(TZoGradientColorStyle style, bool themesEnabled, int scheme) {
  if (style == gcsMSOffice && themesEnabled) {
    switch (scheme) {
      case 0: return 0x00BF7F57;
      case 1: return 0x0077A17F;
      case 2: return 0x00B19F9F;
      default: return clBtnShadow;
    }
  }
  return LightenByLightness(clBtnShadow, 30);
}
