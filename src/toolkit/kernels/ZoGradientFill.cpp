// The gradient kernel. Integer arithmetic on rows; colour steps and band
// positions are 16.16 fixed point, held in 64 bits so big rasters do not
// overflow.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/Pixel24.h"
#include "toolkit/kernels/ZoGradient.h"

namespace {

using i64 = std::int64_t;

// 16.16 fixed point, as the FreeType rasterisers keep positions: a TFixed f
// stands for the real f / 65536, so kFixedOne is 1.0 and the low 16 bits
// are the fraction. Invariant: every value here is a colour channel
// (0..255) or a raster position (below 2^31), so below 2^47 in 16.16, and
// every increment is at most 255 (one step) in 16.16; an increment times a
// step count (below 2^31) thus stays below 2^63 in the 64 bits.
using TFixed = i64;
constexpr int kFixedShift = 16;
constexpr TFixed kFixedOne = TFixed(1) << kFixedShift;

constexpr TFixed ToFixed(i64 v) { return v * kFixedOne; }
// The integer part, rounded down (>> of a signed value is floor).
constexpr int FixedFloor(TFixed f) { return int(f >> kFixedShift); }

// One colour run of n steps, channel by channel.
class TStepper {
 public:
  TStepper(ColorRef first, ColorRef last, int n) {
    const int f[3] = {GetRValue(first), GetGValue(first), GetBValue(first)};
    const int l[3] = {GetRValue(last), GetGValue(last), GetBValue(last)};
    for (int i = 0; i < 3; ++i) {
      acc_[i] = ToFixed(f[i]);
      inc_[i] = ToFixed(i64(l[i]) - f[i]) / n;  // truncates toward zero
    }
  }
  ColorRef At(int k) const {
    return RGB(FixedFloor(acc_[0] + k * inc_[0]), FixedFloor(acc_[1] + k * inc_[1]), FixedFloor(acc_[2] + k * inc_[2]));
  }

 private:
  TFixed acc_[3];
  TFixed inc_[3];
};

int MinimumRun(int coarseness) {
  if (coarseness > 8) return 255 / coarseness + 1;
  return std::max(coarseness, 1);
}

// Calls fn(firstStep, endStep, colour) for each run of steps [first, end).
template <class Fn>
void ForEachRun(const TStepper& s, int n, int minRun, Fn fn) {
  int k = 0;
  while (k < n) {
    const ColorRef c = s.At(k);
    int end = std::min(n, k + minRun);
    while (end < n && s.At(end) == c) ++end;
    fn(k, end, c);
    k = end;
  }
}

void Fill(const TRaster24View& r, int left, int top, int right, int bottom, ColorRef c) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, r.width);
  bottom = std::min(bottom, r.height);
  if (left >= right || top >= bottom) return;
  std::uint8_t pixel[3];
  SetPixel24(pixel, c);
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* p = r.Pixel(left, y);
    for (int x = left; x < right; ++x, p += 3) CopyPixel24(p, pixel);
  }
}

// Replicates columns [0, covered) across the raster, doubling each time.
void ReplicateAcross(const TRaster24View& r, int covered) {
  while (covered < r.width) {
    const int n = std::min(covered, r.width - covered);
    for (int y = 0; y < r.height; ++y) std::memcpy(r.Pixel(covered, y), r.Pixel(0, y), std::size_t(n) * 3);
    covered += n;
  }
}

// Replicates rows [0, covered) down the raster, doubling each time.
void ReplicateDown(const TRaster24View& r, int covered) {
  while (covered < r.height) {
    const int n = std::min(covered, r.height - covered);
    for (int y = 0; y < n; ++y) std::memcpy(r.Row(covered + y), r.Row(y), std::size_t(r.width) * 3);
    covered += n;
  }
}

constexpr int kStrip = 8;

// Bands across the rows (one colour per row) or down the columns.
// Each band is painted in an 8-pixel strip at the origin, then replicated.
struct TBandPainter {
  const TRaster24View& r;
  bool rows;  // horizontal bands: one colour per row
  // Paints bands [from, to) (row or column indices) in colour c.
  void Band(int from, int to, ColorRef c) const {
    if (rows)
      Fill(r, 0, from, kStrip, to, c);
    else
      Fill(r, from, 0, to, kStrip, c);
  }
  void Finish() const {
    if (rows)
      ReplicateAcross(r, std::min(kStrip, r.width));
    else
      ReplicateDown(r, std::min(kStrip, r.height));
  }
};

void LinearEnd(const TBandPainter& p, int length, ColorRef start, ColorRef stop, int minRun) {
  // Step k is band length - 1 - k: the last band is the stop colour.
  ForEachRun(TStepper(stop, start, length), length, minRun,
             [&](int k0, int k1, ColorRef c) { p.Band(length - k1, length - k0, c); });
  p.Finish();
}

void LinearCenter(const TBandPainter& p, int length, ColorRef start, ColorRef stop, int minRun) {
  const int m = length / 2;
  // Bands 0..m: band m is stop, moving toward start toward band 0.
  ForEachRun(TStepper(stop, start, m + 1), m + 1, minRun,
             [&](int k0, int k1, ColorRef c) { p.Band(m - k1 + 1, m - k0 + 1, c); });
  // Bands m+1..length-1: the last band is start, moving toward stop toward the middle.
  const int n = length - m - 1;
  if (n > 0)
    ForEachRun(TStepper(start, stop, n), n, minRun,
               [&](int k0, int k1, ColorRef c) { p.Band(length - k1, length - k0, c); });
  p.Finish();
}

void MirrorQuadrant(const TRaster24View& r) {
  const int W = r.width, H = r.height;
  // The upper-left block, flipped, to the bottom (the centre column comes along).
  const int rows = H / 2, cols = std::min(W / 2 + 1, W);
  for (int y = 0; y < rows; ++y) std::memcpy(r.Pixel(0, H - 1 - y), r.Pixel(0, y), std::size_t(cols) * 3);
  // The left half, flipped, to the right half.
  const int half = W / 2;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < half; ++x) std::memcpy(r.Pixel(W - 1 - x, y), r.Pixel(x, y), 3);
}

void Box(const TRaster24View& r, TGradientDirection direction, ColorRef start, ColorRef stop, int minRun) {
  const int W = r.width, H = r.height;
  // Start under everything, so no pixel stays unpainted whatever the
  // stepping leaves out at the edges.
  Fill(r, 0, 0, W + 1, H + 1, start);
  if (start == stop || W <= 4 || H <= 4) return;
  const int hw = (W - 1) / 2, hh = (H - 1) / 2;
  int xi = 0, yi = 0;
  if (direction == gdHorizontalBox) xi = W / 4;
  if (direction == gdVerticalBox) yi = H / 4;
  if (direction == gdBigSquareBox) xi = W / 4, yi = H / 4;
  const i64 sx = hw - xi, sy = hh - yi;
  const int n = int(std::max(sx, sy) + 1);
  const TFixed xAcc = ToFixed(sx), xInc = ToFixed(sx) / n;
  const TFixed yAcc = ToFixed(sy), yInc = ToFixed(sy) / n;
  int prevX = hw + 1, prevY = hh + 1;
  ForEachRun(TStepper(stop, start, n), n, minRun, [&](int, int k1, ColorRef c) {
    // The run reaches out to the position of its last step.
    const int x = FixedFloor(xAcc - (k1 - 1) * xInc);
    const int y = FixedFloor(yAcc - (k1 - 1) * yInc);
    Fill(r, x, y, hw + 1, prevY, c);      // the top of the L, out to the centre column
    Fill(r, x, prevY, prevX, hh + 1, c);  // its left leg, down to the centre row
    prevX = x;
    prevY = y;
  });
  MirrorQuadrant(r);
}

i64 ISqrt(i64 v) {
  i64 s = i64(std::sqrt(static_cast<long double>(v)));
  while (s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

void Diagonal(const TRaster24View& r, TGradientDirection direction, ColorRef start, ColorRef stop, int minRun) {
  const int W = r.width, H = r.height;
  if (start == stop) {
    Fill(r, 0, 0, W, H, start);
    return;
  }
  const int n = int(ISqrt(i64(W) * W + i64(H) * H)) + 1;
  const int firstHalf = n / 2, secondHalf = n - firstHalf;
  const bool up = direction == gdDiagonalUp;
  const TStepper s = up ? TStepper(start, stop, n) : TStepper(stop, start, n);
  // The colour of each step, runs applied.
  std::vector<ColorRef> colours(static_cast<std::size_t>(n));
  ForEachRun(s, n, minRun,
             [&](int k0, int k1, ColorRef c) { std::fill(colours.begin() + k0, colours.begin() + k1, c); });
  // t = distance from the first corner in "diagonal units": 0 at the
  // corner, 1 on the other diagonal, 2 at the far corner; T = t * 2WH for
  // the pixel centre.
  const i64 twoWH = 2 * i64(W) * H;
  for (int y = 0; y < H; ++y) {
    std::uint8_t* p = r.Row(y);
    const i64 ty = (2 * i64(H) - 2 * y - 1) * W;
    for (int x = 0; x < W; ++x, p += 3) {
      const i64 tx = up ? (2 * i64(x) + 1) * H : (2 * i64(W) - 2 * x - 1) * H;
      const i64 T = tx + ty;
      i64 k = T < twoWH ? T * firstHalf / twoWH : firstHalf + (T - twoWH) * secondHalf / twoWH;
      k = std::min<i64>(k, n - 1);
      SetPixel24(p, colours[std::size_t(k)]);
    }
  }
}

}  // namespace

ColorRef GradientStep(ColorRef first, ColorRef last, int n, int k) { return TStepper(first, last, n).At(k); }

void GradientFill(TRaster24View r, TGradientDirection direction, ColorRef start, ColorRef stop, int coarseness) {
  if (r.width <= 0 || r.height <= 0) return;
  const int minRun = MinimumRun(coarseness);
  switch (direction) {
    case gdHorizontalEnd: LinearEnd({r, true}, r.height, start, stop, minRun); break;
    case gdHorizontalCenter: LinearCenter({r, true}, r.height, start, stop, minRun); break;
    case gdVerticalEnd: LinearEnd({r, false}, r.width, start, stop, minRun); break;
    case gdVerticalCenter: LinearCenter({r, false}, r.width, start, stop, minRun); break;
    case gdHorizontalBox:
    case gdVerticalBox:
    case gdSquareBox:
    case gdBigSquareBox: Box(r, direction, start, stop, minRun); break;
    case gdDiagonalUp:
    case gdDiagonalDown: Diagonal(r, direction, start, stop, minRun); break;
  }
}
