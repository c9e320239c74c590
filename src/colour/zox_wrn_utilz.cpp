#include "colour/zox_wrn_utilz.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "colour/ExtendedFloat.h"
#include "raster/Rounding.h"

namespace {

// Where long double is not the 64-bit-significand format, the "native" path
// must not use it: a 53- or 113-bit long double rounds the halfway cases
// differently.
using NativeExtended = std::conditional_t<kHasNativeExtended, long double, ExtendedFloat>;

// Rounds one extended result to the stored double.
[[maybe_unused]] double Store(long double value) { return static_cast<double>(value); }
double Store(const ExtendedFloat& value) { return value.ToDouble(); }

// Each Store(...) below is one stored intermediate of the model; everything
// inside its argument is evaluated in the extended type. Integer channel
// values and their differences are exact in double, so only the steps
// wrapped in Store round.
// NOTE: needs strict IEEE evaluation; -ffast-math would reassociate these
// steps and move the halfway cases.
template <class Ext>
void CmykModel(ColorRef colour, double& c, double& m, double& y, double& k) {
  const double r = colour & 0xFF;
  const double g = (colour >> 8) & 0xFF;
  const double b = (colour >> 16) & 0xFF;
  const double cc = 1 - r, mm = 1 - g, yy = 1 - b;
  const double k0 = std::min(std::min(cc, mm), yy);  // 1 - max(r, g, b)
  if (k0 == 1) {                                     // black: the divisor 1 - k0 below would be 0
    c = m = y = 0;
    k = 100;
    return;
  }
  const auto part = [k0](double v) { return Store((Ext(v) - Ext(k0)) / (Ext(1.0) - Ext(k0)) * Ext(100.0)); };
  c = part(cc);
  m = part(mm);
  y = part(yy);
  const double mx = std::max(std::max(r, g), b);
  k = Store(Ext(100.0) - Ext(mx) * Ext(100.0) / Ext(255.0));
}

template <class Ext>
void HsbModel(ColorRef colour, double& h, double& s, double& b) {
  const double red = colour & 0xFF;
  const double green = (colour >> 8) & 0xFF;
  const double blue = (colour >> 16) & 0xFF;
  const double mn = std::min(std::min(red, green), blue);
  const double mx = std::max(std::max(red, green), blue);
  const double delta = mx - mn;

  b = mx;
  s = mx != 0 ? Store(Ext(255.0) * Ext(delta) / Ext(mx)) : 0.0;
  if (s != 0) {
    if (red == mx) {
      h = Store((Ext(green) - Ext(blue)) / Ext(delta));
    } else if (green == mx) {
      h = Store((Ext(blue) - Ext(red)) / Ext(delta) + Ext(2.0));
    } else {
      h = Store((Ext(red) - Ext(green)) / Ext(delta) + Ext(4.0));
    }
  } else {
    h = -1;  // greys: becomes -60 and then 300 below
  }
  h = Store(Ext(h) * Ext(60.0));
  if (h < 0) h = Store(Ext(h) + Ext(360.0));
  s = Store(Ext(s) * Ext(100.0) / Ext(255.0));
  b = Store(Ext(b) * Ext(100.0) / Ext(255.0));

  // These compare all 32 bits on purpose: 0xFFFFFFFF is not treated as white.
  if (colour == 0) {
    h = s = b = 0;
  } else if (colour == 0x00FFFFFF) {
    h = s = 0;
    b = 100;
  }
}

// Decimal integers joined by ","; no sign ever appears, as every model
// value is at least 0 (a -0.0 rounds to 0).
std::string JoinDecimal(std::initializer_list<long long> values) {
  char buffer[64];
  char* end = buffer;
  for (const long long v : values) {
    if (end != buffer) *end++ = ',';
    end = std::to_chars(end, buffer + sizeof buffer, v).ptr;
  }
  return std::string(buffer, end);
}

}  // namespace

void ColorToCMYKNative(ColorRef colour, double& c, double& m, double& y, double& k) {
  CmykModel<NativeExtended>(colour, c, m, y, k);
}

void ColorToHSBNative(ColorRef colour, double& h, double& s, double& b) { HsbModel<NativeExtended>(colour, h, s, b); }

void ColorToCMYKEmulated(ColorRef colour, double& c, double& m, double& y, double& k) {
  CmykModel<ExtendedFloat>(colour, c, m, y, k);
}

void ColorToHSBEmulated(ColorRef colour, double& h, double& s, double& b) { HsbModel<ExtendedFloat>(colour, h, s, b); }

void ColorToCMYK(ColorRef colour, double& c, double& m, double& y, double& k) {
  if constexpr (kHasNativeExtended) {
    ColorToCMYKNative(colour, c, m, y, k);
  } else {
    ColorToCMYKEmulated(colour, c, m, y, k);
  }
}

void ColorToHSB(ColorRef colour, double& h, double& s, double& b) {
  if constexpr (kHasNativeExtended) {
    ColorToHSBNative(colour, h, s, b);
  } else {
    ColorToHSBEmulated(colour, h, s, b);
  }
}

std::string ColorToHex(ColorRef colour) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string text(6, '0');
  for (int channel = 0; channel < 3; ++channel) {
    const unsigned value = (colour >> (8 * channel)) & 0xFF;
    text[2 * channel] = digits[value >> 4];
    text[2 * channel + 1] = digits[value & 0xF];
  }
  return text;
}

std::string HashHex(ColorRef colour) {
  // Appended, not "#" + ColorToHex(...): see the -Wrestrict note in the top
  // CMakeLists.txt.
  std::string text = "#";
  text += ColorToHex(colour);
  return text;
}

std::string FormatColor(ColorRef colour, TColorCode code) {
  switch (code) {
    case ccRGB: return JoinDecimal({colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF});
    case ccHEX: return ColorToHex(colour);
    case ccCMYK: {
      double c = 0, m = 0, y = 0, k = 0;
      ColorToCMYK(colour, c, m, y, k);
      return JoinDecimal({RoundHalfEven(c), RoundHalfEven(m), RoundHalfEven(y), RoundHalfEven(k)});
    }
    case ccHSB: {
      double h = 0, s = 0, b = 0;
      ColorToHSB(colour, h, s, b);
      return JoinDecimal({RoundHalfEven(h), RoundHalfEven(s), RoundHalfEven(b)});
    }
    default: return {};
  }
}

ColorRef ScaleColor(ColorRef colour, std::uint8_t percent) {
  ColorRef result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int scaled = DivideHalfEven(int((colour >> shift) & 0xFF) * percent, 100);
    result |= ColorRef(scaled & 0xFF) << shift;
  }
  return result;
}

ColorRef MixColors(ColorRef a, ColorRef b, std::uint8_t weight) {
  ColorRef result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned mixed = (weight * ((a >> shift) & 0xFF) + (255u - weight) * ((b >> shift) & 0xFF)) >> 8;
    result |= mixed << shift;
  }
  return result;
}
