// ZoHsl: colour arithmetic of the toolkit's framed controls.
//
// Hue, saturation and lightness are bytes on a 0..240 scale; a lightness
// shift may push the lightness up to 255. The conversions follow the
// classic real-number formulas but are computed exactly, in rational
// integer arithmetic, and rounded to the nearest integer with halves to the
// even neighbour, so a result never depends on the floating point unit.
// Colours are TColor: system colours are resolved through the class
// library's one table before any arithmetic.
//
// Errors: the lightness functions raise ERangeError ("Range check error")
// for an amount outside 0..255 (ShiftLightness: -255..255).
#pragma once

#include <cstdint>

#include "platform/classlib/Graphics.h"
#include "platform/classlib/SysUtils.h"

struct THsl {
  std::uint8_t Hue = 0;         // 0..240
  std::uint8_t Saturation = 0;  // 0..240
  std::uint8_t Lightness = 0;   // 0..240
  friend bool operator==(const THsl&, const THsl&) = default;
};

THsl HslFromColor(TColor colour);
// The hue is read back on a 0..239 scale (hue / 239), saturation and
// lightness on 0..240; channels above full are cut to 255. Gives an
// explicit colour.
TColor ColorFromHsl(std::uint8_t hue, std::uint8_t saturation, std::uint8_t lightness);

// amount 0..255; the lightness is capped at 255 (0 when darkening).
TColor LightenByLightness(TColor colour, int amount);
TColor DarkenByLightness(TColor colour, int amount);
// amount -255..255: positive lightens, negative darkens, 0 returns the
// colour itself (a system colour stays a system colour).
TColor ShiftLightness(TColor colour, int amount);
