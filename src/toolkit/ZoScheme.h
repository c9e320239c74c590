// ZoScheme: the desktop theme's colour scheme and the colours derived from
// it.
//
// The scheme is a byte: 0 default, 1 "HOMESTEAD", 2 "METALLIC"; read when
// the program starts and again on a theme change. This platform has no
// desktop theme services: themes are reported off and the colour name is
// empty, so the scheme is 0 and the scheme functions give their
// system-colour results.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/classlib/Graphics.h"
#include "toolkit/kernels/ZoCommonTypes.h"

// 1 for "HOMESTEAD", 2 for "METALLIC" (any case), otherwise 0.
std::uint8_t ThemeColorSchemeFromName(std::string_view colourName);
// The scheme of the desktop theme's colour name, read now.
std::uint8_t ReadThemeColorScheme();
// The module's current scheme (read at program start).
std::uint8_t ThemeColorScheme();
// Reads the scheme again (a gradient panel does this on a theme change).
void UpdateThemeColorScheme();
// Whether the desktop theme services report themes enabled.
bool ThemesEnabled();

struct TGradientColors {
  TColor Start = clNone;
  TColor Stop = clNone;
  friend bool operator==(const TGradientColors&, const TGradientColors&) = default;
};

// With the module's state (ThemesEnabled, ThemeColorScheme).
TGradientColors SchemeGradientColors(TZoGradientColorStyle style);
TColor SchemeFrameColor(TZoGradientColorStyle style);
// The same for a given theme state.
TGradientColors SchemeGradientColors(TZoGradientColorStyle style, bool themesEnabled, int scheme);
TColor SchemeFrameColor(TZoGradientColorStyle style, bool themesEnabled, int scheme);
