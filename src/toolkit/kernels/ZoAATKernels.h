// ZoAATKernels: the pure raster kernels of the anti-aliased text engine.
//
// Everything here works on plain views (RasterView.h) with integer
// arithmetic and builds without Qt, so it is tested and measured alone.
//
// Pixel layout:
// - A coverage mask is an 8-bit view, one byte per pixel, 0 = no ink,
//   255 = full ink. Row 0 is the top row of the text. The engine stores its
//   masks bottom-up and hands them here as a view with a negative stride,
//   so the kernels never care about the storage order.
// - A work raster (the text rasterised at S times its size) is an 8-bit
//   view of grey levels, rows from the top.
// - A colour raster is a 24-bit view, blue, green, red bytes per pixel.
// Colours are ColorRef (0x00BBGGRR), already resolved from system colours.
//
// Arithmetic contracts (the exact rounding is part of the result):
// - Downsampling sums the S x S block and shifts; aqNormal weights two
//   corner samples by one half (each truncated on its own), so its full
//   coverage is 254.
// - Blending weight256 = (coverage * opacity256) >> 8 with opacity256 =
//   alpha * 256 / 100; channel c moves to target t by
//   floor((t - c) * weight256 / 256); weight256 = 255 sets t.
// - Blur mixes each pixel with the rounded 5 x 5 average (edges repeated
//   outward) by floor((avg - p) * K / 256), K = round(strength * 255 / 100)
//   (a weight256 too). A mask at device scale s (a font drawn at s times
//   its size) averages over (4 s + 1) x (4 s + 1), the same share of each
//   glyph.
// Rounding of reals is to the nearest integer, halves to the even neighbour
// (RoundHalfEven of raster/Rounding.h).
#pragma once

#include <cstdint>
#include <vector>

#include "raster/RasterView.h"
#include "raster/Types.h"
#include "toolkit/kernels/ZoAATTypes.h"

// ---------------------------------------------------------------- measuring

// (value + s - 1) div s for value >= 0: a large-size extent back in
// destination pixels, rounded up.
constexpr int CeilDiv(int value, int s) { return (value + s - 1) / s; }

// Extra width of an italic text: nearest(cx / length * 0.3); 0 for an
// empty text.
int ItalicExtra(int cx, int length);

// The box a cx x cy text needs when rotated by escapement (tenths of a
// degree, counter-clockwise), and where the text's own top-left corner lands
// inside that box. Escapement 0 gives (cx, cy) and origin (0, 0).
void RotatedTextBox(int cx, int cy, int escapement, TSize& size, TPoint& origin);

// ---------------------------------------------------------------- mask making

// mask(x, y) from the S x S block at (S x, S y) of work. work must be at
// least mask.width * S by mask.height * S; bytes past mask.width in a mask
// row are not written. scale is 1, 2, 3 or 4.
void DownsampleMask(TRaster8View work, TRaster8View mask, int scale);

// ---------------------------------------------------------------- transforms

// K of a blur strength 0..100: round(strength * 255 / 100), halves to even
// (1 -> 3, 50 -> 128, 90 -> 230, 100 -> 255).
int BlurFactor(int strength);

// Blends each pixel towards the box average of the (2 radius + 1) square
// around it (5 x 5 at radius 2, the engine's own) by BlurFactor(strength).
// Strength 0 leaves the mask as it is. Reads nothing outside the mask.
void BlurMask(TRaster8View mask, int strength, int radius = 2);

// Replaces inner pixels by their edge strength (sum of the four absolute
// differences across the pixel, between the pixels step away on each side,
// shifted right by 2); the border rows and columns (step of them) keep
// their coverage; masks under 2 step + 1 either way are left unchanged.
void OutlineMask(TRaster8View mask, int step = 1);

// A uniform integer source: Next(n) is 0..n-1, and 0 for n <= 0.
class TZoRandom {
 public:
  explicit TZoRandom(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(std::uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }
  int Next(int n);

 private:
  std::uint64_t state_;
};

// In place, rows from the top, pixels from the left: each pixel takes the
// current value of a random neighbour within range (already scattered
// pixels may be taken again). Range 0 leaves the mask as it is.
void SprayMask(TRaster8View mask, int range, TZoRandom& random);

void MirrorMaskHorz(TRaster8View mask);  // every row reversed
void MirrorMaskVert(TRaster8View mask);  // rows i and height - 1 - i exchanged

// ---------------------------------------------------------------- blending

// opacity256 of an opacity in percent: alpha * 256 div 100 (100 -> 256,
// 85 -> 217).
constexpr int BlendFactor(int alpha) { return int(unsigned(alpha) * 256u / 100u); }

// Blends colour through mask onto work, pixel for pixel (both the same
// size). opacity256 is BlendFactor of the opacity, 0..256.
void BlendColorMask(TRaster24View work, TRaster8View mask, int opacity256, ColorRef colour);

// The same with each pixel's target taken from foreground (same size).
void BlendForegroundMask(TRaster24View work, TRaster8View mask, int opacity256, TRaster24View foreground);

// ---------------------------------------------------------------- foregrounds

// The gradient table of a style over length entries (the run of the style's
// axis), as ColorRef values; start and end are the effect's start and end
// colours.
std::vector<ColorRef> GradientTable(TGradualStyle style, int length, ColorRef start, ColorRef end);

// Fills the raster with the gradient: horizontal styles repeat the table in
// every row, vertical styles paint row r in entry r.
void FillGradient(TRaster24View raster, TGradualStyle style, ColorRef start, ColorRef end);

// Every pixel := colour plus noise, per channel red, green, blue:
// clamp(channel + Next(noise) - noise div 2, 0, 255).
void FillNoise(TRaster24View raster, ColorRef colour, int noise, TZoRandom& random);

// Every pixel byte in memory order (blue, green, red; left to right; rows
// from the top): clamp(byte + Next(n) - n div 2, 0, 255).
void AddNoise(TRaster24View raster, int n, TZoRandom& random);
