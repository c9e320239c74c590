// zox_wrn_utilz: colour notations of the picker.
//
// Pure functions over ColorRef (0x00BBGGRR: red in bits 0..7, green 8..15,
// blue 16..23). FormatColor is the only formatter of colour texts in the
// program; callers add decorations such as "#" or "rgb(" themselves.
// No Qt, no state; every function is total over 32-bit values.
#pragma once

#include <cstdint>
#include <string>

using ColorRef = std::uint32_t;

// code 0 RGB "121,121,121", 1 HEX "797979", 2 CMYK "0,0,0,53", 3 HSB "300,0,47".
// Any other code gives the empty text.
std::string FormatColor(ColorRef colour, std::uint8_t code);

// Six upper-case hex digits, red first: 0x0080FF gives "FF8000".
std::string ColorToHex(ColorRef colour);

// C, M, Y, K in 0..100 as the stored doubles of the extended-precision model.
void ColorToCMYK(ColorRef colour, double& c, double& m, double& y, double& k);

// H in 0..<360 (greys give 300), S and B in 0..100.
void ColorToHSB(ColorRef colour, double& h, double& s, double& b);

// Each channel times percent / 100, rounded half to even, low 8 bits kept.
ColorRef ScaleColor(ColorRef colour, std::uint8_t percent);

// Per channel (w * a + (255 - w) * b) >> 8.
ColorRef MixColors(ColorRef a, ColorRef b, std::uint8_t weight);
