// zox_wrn_utilz: colour notations of the picker.
//
// Pure functions over ColorRef (0x00BBGGRR: red in bits 0..7, green 8..15,
// blue 16..23). FormatColor is the only formatter of colour texts in the
// program; callers add decorations such as "#" or "rgb(" themselves.
// No Qt, no state; every function is total over 32-bit values.
//
// CMYK and HSB are computed in a fixed floating-point model: each named
// intermediate is a stored double, and each step producing one is evaluated
// with a 64-bit significand (round to nearest even) and then rounded to
// double. The halfway cases of the texts depend on exactly this double
// rounding, so it must not be replaced by plain double or exact arithmetic.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

using ColorRef = std::uint32_t;

// The notation codes of FormatColor, with the design's numbers.
enum TColorCode : std::uint8_t {
  ccRGB = 0,   // "121,121,121"
  ccHEX = 1,   // "797979"
  ccCMYK = 2,  // "0,0,0,53"
  ccHSB = 3,   // "300,0,47"
};

// The text of one notation of the colour; any other code gives the empty text.
std::string FormatColor(ColorRef colour, TColorCode code);
// The same by the code's number (a loop over the codes, a number read from
// elsewhere).
inline std::string FormatColor(ColorRef colour, std::uint8_t code) { return FormatColor(colour, TColorCode(code)); }

// Six upper-case hex digits, red first: 0x0080FF gives "FF8000".
std::string ColorToHex(ColorRef colour);

// The HEX notation with the "#" that the windows, menus and pages all put
// before it: "#FF8000".
std::string HashHex(ColorRef colour);

// C, M, Y, K in 0..100 as the stored doubles of the extended-precision model.
void ColorToCMYK(ColorRef colour, double& c, double& m, double& y, double& k);

// H in 0..<360 (greys give 300), S and B in 0..100.
void ColorToHSB(ColorRef colour, double& h, double& s, double& b);

// Each channel times percent / 100, rounded half to even, low 8 bits kept.
ColorRef ScaleColor(ColorRef colour, std::uint8_t percent);

// Per channel (w * a + (255 - w) * b) >> 8.
ColorRef MixColors(ColorRef a, ColorRef b, std::uint8_t weight);

// The extended steps have two evaluations with bit-identical results: the
// hardware `long double` where it is the x87 80-bit format, and the integer
// emulation of ExtendedFloat.h. ColorToCMYK and ColorToHSB choose at compile
// time; both are public so that tests can hold one against the other.
// NOTE: the hardware path assumes the x87 precision control is left at its
// 64-bit default (as Linux and the usual runtimes leave it).
inline constexpr bool kHasNativeExtended = std::numeric_limits<long double>::digits == 64;

// Hardware path. Where kHasNativeExtended is false these run the emulation.
void ColorToCMYKNative(ColorRef colour, double& c, double& m, double& y, double& k);
void ColorToHSBNative(ColorRef colour, double& h, double& s, double& b);

// Emulated path, the same on every platform.
void ColorToCMYKEmulated(ColorRef colour, double& c, double& m, double& y, double& k);
void ColorToHSBEmulated(ColorRef colour, double& h, double& s, double& b);
