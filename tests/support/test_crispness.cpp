// The crispness measure on drawings whose answer is known by construction.
#include <gtest/gtest.h>

#include "Crispness.h"
#include "RasterArt.h"

namespace {

constexpr ColorRef kWhite = 0xFFFFFF, kInk = 0x202020;

// A disc of radius r at (cx, cy) in logical pixels, drawn at scale s: a
// device pixel is ink when its centre lies inside.
TRgb Disc(int size, double cx, double cy, double r, int s) {
  TRgb out(size * s, size * s, kWhite);
  for (int y = 0; y < size * s; ++y)
    for (int x = 0; x < size * s; ++x) {
      const double dx = (x + 0.5) / s - cx, dy = (y + 0.5) / s - cy;
      if (dx * dx + dy * dy < r * r) out.SetPixelColor(x, y, kInk);
    }
  return out;
}

// Every pixel of the picture as a 2 x 2 block.
TRgb Doubled(const TRgb& one) {
  TRgb out(one.Width() * 2, one.Height() * 2);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.SetPixelColor(x, y, one.PixelColor(x / 2, y / 2));
  return out;
}

TEST(Crispness, ADoubledDrawingHasInkButNoFinerDetail) {
  TRgb doubled = Doubled(Disc(20, 10, 10, 7, 1));
  const TCrispness c = MeasureCrispness(doubled.View());
  EXPECT_GT(c.inked, 20);
  EXPECT_EQ(c.detailed, 0);
  EXPECT_EQ(c.Share(), 0.0);
}

TEST(Crispness, TheSameShapeDrawnAtItsDevicePixelsHoldsFinerDetail) {
  TRgb crisp = Disc(20, 10, 10, 7, 2);
  const TCrispness c = MeasureCrispness(crisp.View());
  EXPECT_GT(c.detailed, 0);
  EXPECT_GT(c.Share(), 0.15);  // aliased: only where its outline steps through a block
  EXPECT_LE(c.detailed, c.inked);
}

TEST(Crispness, FlatAreasAndSmoothShadingHoldNoInk) {
  TRgb flat(16, 16, kWhite);
  EXPECT_EQ(MeasureCrispness(flat.View()).inked, 0);
  // One level a row: steps of a gradient are within the tolerance.
  TRgb gradient(16, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) gradient.SetPixelColor(x, y, RGB(100 + y, 100 + y, 100 + y));
  EXPECT_EQ(MeasureCrispness(gradient.View()).inked, 0);
}

TEST(Crispness, StraightEdgesHoldNoInkAndCornersOnTheGridNoDetail) {
  // A 3 x 2 logical rectangle at 2, 2 drawn at scale 2, and the same one
  // moved by one device pixel, whose edges then cut blocks in half.
  TRgb aligned(16, 16, kWhite), shifted(16, 16, kWhite);
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 10; ++x) {
      aligned.SetPixelColor(x, y, kInk);
      shifted.SetPixelColor(x + 1, y + 1, kInk);
    }
  // Only the blocks at the four corners see both axes change.
  const TCrispness a = MeasureCrispness(aligned.View());
  EXPECT_EQ(a.inked, 16);  // a 2 x 2 of blocks around each corner
  EXPECT_EQ(a.detailed, 0);
  const TCrispness s = MeasureCrispness(shifted.View());
  EXPECT_GT(s.detailed, 0);
  // A long level line: no ink along its length.
  TRgb line(40, 8, kWhite);
  for (int x = 0; x < 40; ++x) line.SetPixelColor(x, 4, kInk), line.SetPixelColor(x, 5, kInk);
  EXPECT_EQ(MeasureCrispness(line.View()).inked, 0);
}

TEST(Crispness, AnAreaIsMeasuredAloneFromAnEvenCorner) {
  TRgb crisp = Disc(20, 10, 10, 7, 2);
  // The disc's left half: blocks from x = 0 to 20 (the area's left 1 goes down to 0).
  const TCrispness half = MeasureCrispness(crisp.View(), Bounds(1, 0, 19, 40));
  const TCrispness whole = MeasureCrispness(crisp.View());
  EXPECT_GT(half.detailed, 0);
  EXPECT_LT(half.detailed, whole.detailed);
}

}  // namespace
