// Hue, saturation and lightness, exactly.
//
// The classic formulas work on channel / 255 as real numbers. Every
// quantity here is a fraction with a small integer denominator, so the
// results are computed as exact fractions and rounded once, halves to
// even; floating point would decide exact ties (a hue of 0.5, a channel of
// 127.5) by the last bit of its error.
#include <algorithm>
#include <cstdint>

#include "raster/Rounding.h"
#include "toolkit/ZoHsl.h"

namespace {

using i64 = std::int64_t;

void CheckAmount(int amount, int low) {
  if (amount < low || amount > 255) throw ERangeError();
}

}  // namespace

THsl HslFromColor(TColor colour) {
  ColorRef rgb = ColorToRGB(colour);
  const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  const int mx = std::max(std::max(r, g), b);
  const int mn = std::min(std::min(r, g), b);
  THsl out;
  // l = (max + min) / 2 on the 0..1 scale = (mx + mn) / 510.
  out.Lightness = std::uint8_t(DivideHalfEven(240 * i64(mx + mn), i64(510)));
  if (mx == mn) return out;
  const int d = mx - mn;
  // l < 0.5: s = d / (max + min); else d / (2 - max - min). The 1/255
  // scale cancels in both quotients.
  const int den = (mx + mn < 255) ? mx + mn : 510 - mx - mn;
  out.Saturation = std::uint8_t(DivideHalfEven(240 * i64(d), i64(den)));
  // h / 6 * 240 = 40 * h, with h in sextants; a negative red-sector hue wraps by one turn.
  i64 num;  // 40 * h * d
  if (r == mx)
    num = 40 * i64(g - b);
  else if (g == mx)
    num = 40 * i64(b - r + 2 * d);
  else
    num = 40 * i64(r - g + 4 * d);
  if (num < 0) num += 240 * i64(d);
  out.Hue = std::uint8_t(DivideHalfEven(num, i64(d)));
  return out;
}

TColor ColorFromHsl(std::uint8_t hue, std::uint8_t saturation, std::uint8_t lightness) {
  const i64 H = hue, S = saturation, L = lightness;
  // m2 and m1 as numerators over 240 * 240.
  constexpr i64 kM = 240 * 240;
  const i64 m2 = (L < 120) ? L * (240 + S) : 240 * L + 240 * S - L * S;
  if (m2 <= 0) return clBlack;
  const i64 m1 = 2 * 240 * L - m2;
  // 6h = 6 * hue / 239: sextant and the fraction f = fracNum / 239.
  i64 sextant = 6 * H / 239;
  const i64 fracNum = 6 * H - 239 * sextant;
  if (sextant > 5) sextant = 0;  // hue 240 and above reads as the red sector again
  // v = m2 * ((m2 - m1) / m2) * f = (m2 - m1) * f; all channels over kDen.
  constexpr i64 kDen = kM * 239;
  const i64 top = m2 * 239, bottom = m1 * 239;
  const i64 v = (m2 - m1) * fracNum;
  const i64 mid1 = bottom + v, mid2 = top - v;
  i64 ch[3];
  switch (sextant) {
    case 1: ch[0] = mid2, ch[1] = top, ch[2] = bottom; break;
    case 2: ch[0] = bottom, ch[1] = top, ch[2] = mid1; break;
    case 3: ch[0] = bottom, ch[1] = mid2, ch[2] = top; break;
    case 4: ch[0] = mid1, ch[1] = bottom, ch[2] = top; break;
    case 5: ch[0] = top, ch[1] = bottom, ch[2] = mid2; break;
    default: ch[0] = top, ch[1] = mid1, ch[2] = bottom; break;
  }
  int out[3];
  for (int i = 0; i < 3; ++i) {
    // Over full is cut to full; a saturation above 240 can push m1 below
    // zero, which is cut to zero rather than wrapping a byte.
    i64 c = std::clamp<i64>(ch[i], 0, kDen);
    out[i] = int(DivideHalfEven(c * 255, kDen));
  }
  return RGB(out[0], out[1], out[2]);
}

TColor LightenByLightness(TColor colour, int amount) {
  CheckAmount(amount, 0);
  THsl hsl = HslFromColor(colour);
  int l = std::min(hsl.Lightness + amount, 255);
  return ColorFromHsl(hsl.Hue, hsl.Saturation, std::uint8_t(l));
}

TColor DarkenByLightness(TColor colour, int amount) {
  CheckAmount(amount, 0);
  THsl hsl = HslFromColor(colour);
  int l = std::max(hsl.Lightness - amount, 0);
  return ColorFromHsl(hsl.Hue, hsl.Saturation, std::uint8_t(l));
}

TColor ShiftLightness(TColor colour, int amount) {
  CheckAmount(amount, -255);
  if (amount > 0) return LightenByLightness(colour, amount);
  if (amount < 0) return DarkenByLightness(colour, -amount);
  return colour;
}
