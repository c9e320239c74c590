// The scale a window paints at for its screen's ratio, and the shape of a
// window between whole ratios.
#include <gtest/gtest.h>

#include "platform/classlib/DeviceRaster.h"

namespace {

TEST(DeviceRaster, PaintsAtAWholeScaleForEveryRatio) {
  // clang-format off
  const struct { double ratio; int scale; } cases[] = {
      {1.0, 1}, {2.0, 2}, {3.0, 3},
      {1.25, 3}, {1.5, 3}, {1.75, 4},  // twice the ratio, rounded up: at least 2 raster pixels a device pixel
      {2.5, 3}, {1.0000000001, 1},     // above 2 the ratio rounded up; a ratio computed from DPI is whole
      {0.0, 1},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(PaintScaleFor(c.ratio), c.scale) << c.ratio;
}

TEST(DeviceRaster, AtAWholeRatioTheShownRasterIsThePaintedOne) {
  TDeviceRaster r;
  EXPECT_TRUE(r.Prepare(10, 6, 2.0, {0, 0}));
  EXPECT_FALSE(r.Prepare(10, 6, 2.0, {0, 0}));  // kept
  EXPECT_EQ(&r.Device(), &r.Paint());
  EXPECT_EQ(r.ToDevice(Bounds(1, 2, 3, 1)), Bounds(2, 4, 6, 2));
  EXPECT_TRUE(r.Prepare(10, 6, 1.5, {15, 9}));  // another ratio: made afresh
  EXPECT_NE(&r.Device(), &r.Paint());
  EXPECT_EQ(r.Device().DeviceWidth(), 15);
  EXPECT_EQ(r.PaintScale(), 3);
}

// A device pixel belongs to the shape when at least half of what lies under
// it does: at 1.5 (paint scale 3, halved) a logical pixel is 1.5 device ones.
TEST(DeviceRaster, AShapeBetweenWholeRatiosTakesTheDevicePixelsHalfInside) {
  // Logical columns 0 and 1 of one row, at paint scale 3: raster pixels 0 .. 6.
  const std::vector<TRect> shape = {Rect(0, 0, 6, 3)};
  // Device pixels 0, 1 and 2 lie under raster 0..2, 2..4, 4..6: all inside.
  EXPECT_EQ(DeviceShape(shape, 4, 1, 3, {6, 2}), (std::vector<TRect>{Rect(0, 0, 3, 1), Rect(0, 1, 3, 2)}));
  // One logical pixel, 0 .. 3: device pixel 1 lies half under it (2 .. 4), so it is in.
  EXPECT_EQ(DeviceShape({Rect(0, 0, 3, 3)}, 4, 1, 3, {6, 2}), (std::vector<TRect>{Rect(0, 0, 2, 1), Rect(0, 1, 2, 2)}));
}

}  // namespace
