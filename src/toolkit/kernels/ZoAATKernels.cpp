// The kernels keep the exact integer formulas of the engine; where a faster
// form is used (separable blur sums) it produces the same integers.
#include "toolkit/kernels/ZoAATKernels.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "raster/Pixel24.h"
#include "raster/Rounding.h"

namespace {

inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

inline std::uint8_t ClampByte(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// c moved towards t by floor((t - c) * weight256 / 256); arithmetic shift is floor.
inline std::uint8_t MixTowards(int c, int t, int weight256) { return std::uint8_t(c + (((t - c) * weight256) >> 8)); }

// The kernels test this first and return without touching a pixel, so a null or zero-sized raster
// is valid input to them.
bool Empty(TRaster8View v) { return v.bits == nullptr || v.width <= 0 || v.height <= 0; }
bool Empty(TRaster24View v) { return v.bits == nullptr || v.width <= 0 || v.height <= 0; }

}  // namespace

// ---------------------------------------------------------------- measuring

int ItalicExtra(int cx, int length) {
  // Guards the division below; text without characters needs no extra width.
  if (length <= 0) return 0;
  // Takes 0.3 of the average character width: cx 100 over 10 characters gives 3.
  return int(RoundHalfEven(static_cast<long double>(cx) / length * 0.3L));
}

// Turns the text box about its centre, rounds the four corners and takes their bounding box as
// `size`. `origin` is where the text's top-left corner falls inside that box. For 100 x 20 at
// escapement 900 (90 degrees) the size is 20 x 100 and the origin (0, 100): the text starts at the
// bottom left and runs upwards.
void RotatedTextBox(int cx, int cy, int escapement, TSize& size, TPoint& origin) {
  // Unrotated text must skip the rounding below: a width of 5 has corners at -2.5 and 2.5, which
  // round to -2 and 2 and would give 4.
  if (escapement == 0) {
    size = {cx, cy};
    origin = {0, 0};
    return;
  }
  // Extended precision, as the corner points' halves are sensitive to it.
  const long double theta = escapement * std::numbers::pi_v<long double> / 1800.0L;
  const long double w = cx / 2.0L, h = cy / 2.0L;
  // The angle is negated because y grows downwards, while a positive escapement turns the text
  // counterclockwise.
  const long double c = std::cos(-theta), s = std::sin(-theta);
  auto n = [](long double v) { return int(RoundHalfEven(v)); };
  const TPoint p[4] = {
      {n(h * s - w * c), n(-w * s - h * c)},  // (-w, -h): the text's top-left
      {n(w * c + h * s), n(w * s - h * c)},   // (w, -h)
      {n(-w * c - h * s), n(h * c - w * s)},  // (-w, h)
      {n(w * c - h * s), n(w * s + h * c)},   // (w, h)
  };
  int minX = p[0].X, maxX = p[0].X, minY = p[0].Y, maxY = p[0].Y;
  for (const TPoint& q : p) {
    minX = std::min(minX, q.X);
    maxX = std::max(maxX, q.X);
    minY = std::min(minY, q.Y);
    maxY = std::max(maxY, q.Y);
  }
  size = {maxX - minX, maxY - minY};
  // The corners are relative to the centre, so half the size moves p[0] into box coordinates.
  origin = {size.cx / 2 + p[0].X, size.cy / 2 + p[0].Y};
}

// ---------------------------------------------------------------- mask making

void DownsampleMask(TRaster8View work, TRaster8View mask, int scale) {
  if (Empty(mask)) return;
  // The loops read scale rows and columns of `work` for each mask pixel, without further bounds
  // checks.
  assert(work.width >= mask.width * scale && work.height >= mask.height * scale &&
         "DownsampleMask: work raster smaller than mask times scale");
  const int w = mask.width;
  switch (scale) {
    case 4:
      for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* r0 = work.Row(4 * y);
        const std::uint8_t* r1 = work.Row(4 * y + 1);
        const std::uint8_t* r2 = work.Row(4 * y + 2);
        const std::uint8_t* r3 = work.Row(4 * y + 3);
        std::uint8_t* out = mask.Row(y);
        for (int x = 0; x < w; ++x) {
          const int c = 4 * x;
          unsigned sum = 0;
          for (int i = 0; i < 4; ++i) sum += unsigned(r0[c + i]) + r1[c + i] + r2[c + i] + r3[c + i];
          // Sixteen samples of 255 add up to 4080, and 4080 >> 4 is 255, so full coverage is kept.
          out[x] = std::uint8_t(sum >> 4);
        }
      }
      break;
    case 3:
      for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* r0 = work.Row(3 * y);
        const std::uint8_t* r1 = work.Row(3 * y + 1);
        const std::uint8_t* r2 = work.Row(3 * y + 2);
        std::uint8_t* out = mask.Row(y);
        for (int x = 0; x < w; ++x) {
          const int c = 3 * x;
          // Total weight 8: the top-right and bottom-left samples count half.
          unsigned sum = unsigned(r0[c]) + r0[c + 1] + (r0[c + 2] >> 1) + r1[c] + r1[c + 1] + r1[c + 2] + (r2[c] >> 1) +
                         r2[c + 1] + r2[c + 2];
          // Full coverage gives 7 * 255 + 2 * 127 = 2039, which shifts down to 254, not 255,
          // because the halved samples are truncated.
          out[x] = std::uint8_t(sum >> 3);
        }
      }
      break;
    case 2:
      for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* r0 = work.Row(2 * y);
        const std::uint8_t* r1 = work.Row(2 * y + 1);
        std::uint8_t* out = mask.Row(y);
        for (int x = 0; x < w; ++x) {
          const int c = 2 * x;
          out[x] = std::uint8_t((unsigned(r0[c]) + r0[c + 1] + r1[c] + r1[c + 1]) >> 2);
        }
      }
      break;
    default:
      assert(scale == 1 && "DownsampleMask: scale must be 1..4");
      // Scale 1 needs no averaging; the rows are copied, since the two rasters may differ in row
      // layout.
      for (int y = 0; y < mask.height; ++y) std::copy_n(work.Row(y), w, mask.Row(y));
      break;
  }
}

// ---------------------------------------------------------------- transforms

int BlurFactor(int strength) { return DivideHalfEven(strength * 255, 100); }

namespace {

// BlurMask at another radius: the same rule over a larger square.
void BlurMaskWide(TRaster8View mask, int weight256, int radius) {
  const int w = mask.width, h = mask.height, n = (2 * radius + 1) * (2 * radius + 1);
  std::vector<std::uint32_t> rowSums(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = mask.Row(y);
    std::uint32_t* dst = rowSums.data() + std::size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      std::uint32_t s = 0;
      for (int dx = -radius; dx <= radius; ++dx) s += src[Clamp(x + dx, 0, w - 1)];
      dst[x] = s;
    }
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = mask.Row(y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t sum = 0;
      for (int dy = -radius; dy <= radius; ++dy) sum += rowSums[std::size_t(Clamp(y + dy, 0, h - 1)) * w + x];
      // n is odd, so sum / n is never exactly a half: plain nearest.
      const int avg = int((sum + std::uint32_t(n / 2)) / std::uint32_t(n));
      out[x] = weight256 == 255 ? std::uint8_t(avg) : MixTowards(out[x], avg, weight256);
    }
  }
}

// The engine's own 5 x 5 blur, kept apart from the wider one: it runs for
// every value label at every tick.
void BlurMask5(TRaster8View mask, int weight256) {
  const int w = mask.width, h = mask.height;
  // The 5 x 5 sum with clamped coordinates is the vertical 5-sum (clamped
  // rows) of horizontal 5-sums (clamped columns): the same integer.
  // All horizontal sums are taken before any pixel is written, so they see
  // the original coverage, as a scratch copy would.
  std::vector<std::uint16_t> rowSums(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = mask.Row(y);
    std::uint16_t* dst = rowSums.data() + std::size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      unsigned s = 0;
      if (x >= 2 && x + 2 < w) {
        s = unsigned(src[x - 2]) + src[x - 1] + src[x] + src[x + 1] + src[x + 2];
      } else {
        for (int dx = -2; dx <= 2; ++dx) s += src[Clamp(x + dx, 0, w - 1)];
      }
      dst[x] = std::uint16_t(s);
    }
  }
  for (int y = 0; y < h; ++y) {
    const std::uint16_t* rows[5];
    for (int dy = -2; dy <= 2; ++dy) rows[dy + 2] = rowSums.data() + std::size_t(Clamp(y + dy, 0, h - 1)) * w;
    std::uint8_t* out = mask.Row(y);
    for (int x = 0; x < w; ++x) {
      const unsigned sum = unsigned(rows[0][x]) + rows[1][x] + rows[2][x] + rows[3][x] + rows[4][x];
      // 25 is odd, so sum / 25 is never exactly a half: plain nearest.
      const int avg = int((sum + 12) / 25);
      out[x] = weight256 == 255 ? std::uint8_t(avg) : MixTowards(out[x], avg, weight256);
    }
  }
}

}  // namespace

void BlurMask(TRaster8View mask, int strength, int radius) {
  if (Empty(mask) || strength <= 0) return;
  const int weight256 = BlurFactor(std::min(strength, 100));  // above 255 the mix would overshoot
  if (radius == 2)
    BlurMask5(mask, weight256);
  else
    BlurMaskWide(mask, weight256, std::max(0, radius));
}

void OutlineMask(TRaster8View mask, int step) {
  const int d = std::max(1, step);
  if (Empty(mask) || mask.width < 2 * d + 1 || mask.height < 2 * d + 1) return;
  const int w = mask.width, h = mask.height;
  std::vector<std::uint8_t> copy(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) std::copy_n(mask.Row(y), w, copy.data() + std::size_t(y) * w);
  auto c = [&](int x, int y) { return int(copy[std::size_t(y) * w + x]); };
  for (int y = d; y <= h - 1 - d; ++y) {
    std::uint8_t* out = mask.Row(y);
    for (int x = d; x <= w - 1 - d; ++x) {
      const int v = (std::abs(c(x, y + d) - c(x, y - d)) + std::abs(c(x + d, y) - c(x - d, y)) +
                     std::abs(c(x - d, y + d) - c(x + d, y - d)) + std::abs(c(x + d, y + d) - c(x - d, y - d))) >>
                    2;
      out[x] = std::uint8_t(std::min(v, 255));
    }
  }
}

int TZoRandom::Next(int n) {
  // Leaves the state alone, so such a call does not shift the sequence of later draws.
  if (n <= 0) return 0;
  // xorshift64*; the top 32 bits scaled to 0..n-1.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t r = (state_ * 0x2545F4914F6CDD1Dull) >> 32;
  // Multiplying and shifting replaces a modulo: r is below 2^32, so the result is below n. The
  // xorshift steps turn a zero state into zero again, so the state has to start non-zero.
  return int((r * std::uint64_t(n)) >> 32);
}

// Replaces each pixel by one picked at random nearby. It works in place, so a pixel may pick up
// one that was already sprayed. The result depends on the scan order and on the order of the
// draws.
void SprayMask(TRaster8View mask, int range, TZoRandom& random) {
  if (Empty(mask) || range <= 0) return;
  const int w = mask.width, h = mask.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int r = random.Next(range + 1);
      // The offset runs from -(r - 1) to r, for r = 3 from -2 to 3. When r is 0, Next(0) draws
      // nothing and the pixel stays.
      const int sx = Clamp(x + r - random.Next(2 * r), 0, w - 1);
      const int sy = Clamp(y + r - random.Next(2 * r), 0, h - 1);
      mask.Row(y)[x] = mask.Row(sy)[sx];
    }
  }
}

void MirrorMaskHorz(TRaster8View mask) {
  if (Empty(mask)) return;
  for (int y = 0; y < mask.height; ++y) std::reverse(mask.Row(y), mask.Row(y) + mask.width);
}

void MirrorMaskVert(TRaster8View mask) {
  if (Empty(mask)) return;
  // Going to half the height swaps each pair once; with 5 rows there are two swaps and the middle
  // row stays.
  for (int i = 0; i < mask.height / 2; ++i)
    std::swap_ranges(mask.Row(i), mask.Row(i) + mask.width, mask.Row(mask.height - 1 - i));
}

// ---------------------------------------------------------------- blending

void BlendColorMask(TRaster24View work, TRaster8View mask, int opacity256, ColorRef colour) {
  if (Empty(work) || Empty(mask)) return;
  assert(work.width == mask.width && work.height == mask.height && "BlendColorMask: work and mask differ in size");
  std::uint8_t target[3];
  SetPixel24(target, colour);
  for (int y = 0; y < mask.height; ++y) {
    const std::uint8_t* m = mask.Row(y);
    std::uint8_t* p = work.Row(y);
    for (int x = 0; x < mask.width; ++x, p += 3) {
      const int weight256 = (m[x] * opacity256) >> 8;
      if (weight256 == 0) continue;
      if (weight256 == 255) {
        CopyPixel24(p, target);
        continue;
      }
      MixPixel24(p, target, [weight256](int c, int t) { return MixTowards(c, t, weight256); });
    }
  }
}

void BlendForegroundMask(TRaster24View work, TRaster8View mask, int opacity256, TRaster24View foreground) {
  if (Empty(work) || Empty(mask)) return;
  assert(work.width == mask.width && work.height == mask.height && foreground.width == mask.width &&
         foreground.height == mask.height && "BlendForegroundMask: rasters differ in size");
  for (int y = 0; y < mask.height; ++y) {
    const std::uint8_t* m = mask.Row(y);
    const std::uint8_t* t = foreground.Row(y);
    std::uint8_t* p = work.Row(y);
    for (int x = 0; x < mask.width; ++x, p += 3, t += 3) {
      const int weight256 = (m[x] * opacity256) >> 8;
      if (weight256 == 0) continue;
      if (weight256 == 255) {
        CopyPixel24(p, t);
        continue;
      }
      MixPixel24(p, t, [weight256](int c, int target) { return MixTowards(c, target, weight256); });
    }
  }
}

// ---------------------------------------------------------------- foregrounds

std::vector<ColorRef> GradientTable(TGradualStyle style, int length, ColorRef start, ColorRef end) {
  if (length <= 0) return {};
  const bool centre = style == gsCenterToLR || style == gsCenterToTB;
  // Centre styles compute half the table, rounded up, and mirror it: length 5 computes entries 0
  // to 2 and copies 0 and 1 to 4 and 3.
  const int n = centre ? (length + 1) / 2 : length;
  // Centre styles count as not forward, so they run from `end` at the edges to `start` in the
  // middle.
  const bool forward = style == gsLeftToRight || style == gsTopToBottom;
  const ColorRef first = forward ? start : end;
  const ColorRef last = forward ? end : start;
  const int fr = GetRValue(first), fg = GetGValue(first), fb = GetBValue(first);
  // The differences are signed, so a channel may fall as well as rise. From 0 to 255 in 4 steps a
  // channel takes 0, 63, 127 and 191.
  const int dr = GetRValue(last) - fr, dg = GetGValue(last) - fg, db = GetBValue(last) - fb;
  std::vector<ColorRef> table(std::size_t(length), 0);
  // Signed division truncates towards zero, so the last entry stops one
  // step short of the last colour.
  for (int i = 0; i < n; ++i) table[std::size_t(i)] = RGB(fr + dr * i / n, fg + dg * i / n, fb + db * i / n);
  if (centre)
    for (int i = 0; i < n; ++i) table[std::size_t(length - 1 - i)] = table[std::size_t(i)];
  return table;
}

void FillGradient(TRaster24View raster, TGradualStyle style, ColorRef start, ColorRef end) {
  if (Empty(raster)) return;
  const bool horizontal = style == gsLeftToRight || style == gsRightToLeft || style == gsCenterToLR;
  const std::vector<ColorRef> table = GradientTable(style, horizontal ? raster.width : raster.height, start, end);
  for (int y = 0; y < raster.height; ++y) {
    std::uint8_t* p = raster.Row(y);
    for (int x = 0; x < raster.width; ++x, p += 3) SetPixel24(p, table[std::size_t(horizontal ? x : y)]);
  }
}

void FillNoise(TRaster24View raster, ColorRef colour, int noise, TZoRandom& random) {
  if (Empty(raster)) return;
  const int half = noise / 2;
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  for (int y = 0; y < raster.height; ++y) {
    std::uint8_t* p = raster.Row(y);
    for (int x = 0; x < raster.width; ++x, p += 3) {
      // The draws go red, green, blue, as the colour is built.
      const int red = ClampByte(r + random.Next(noise) - half);
      const int green = ClampByte(g + random.Next(noise) - half);
      const int blue = ClampByte(b + random.Next(noise) - half);
      SetPixel24(p, red, green, blue);
    }
  }
}

// Like FillNoise, but on top of the existing pixels. The draws follow memory order, blue first, so
// the same random sequence lands on other channels than in FillNoise.
void AddNoise(TRaster24View raster, int n, TZoRandom& random) {
  if (Empty(raster)) return;
  const int half = n / 2;
  for (int y = 0; y < raster.height; ++y) {
    std::uint8_t* p = raster.Row(y);
    // Covers three bytes per pixel and stops there, leaving any padding at the row's end alone.
    for (int i = 0; i < raster.width * 3; ++i) p[i] = ClampByte(p[i] + random.Next(n) - half);
  }
}
