// The area filter and the nearest-pixel copy on rasters whose answer is
// worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "raster/Resample.h"

namespace {

// A plain 24-bit raster of grey levels, rows top-down.
struct TGreyRgb {
  int w, h, stride;
  std::vector<std::uint8_t> bytes;
  TGreyRgb(int width, int height) : w(width), h(height), stride(StrideFor(width, 3)) {
    bytes.assign(std::size_t(stride) * h, 0);
  }
  TRaster24View View() { return {bytes.data(), w, h, stride}; }
  void Set(int x, int y, int v) {
    for (int i = 0; i < 3; ++i) bytes[std::size_t(y) * stride + 3 * x + i] = std::uint8_t(v);
  }
  int At(int x, int y) const { return bytes[std::size_t(y) * stride + 3 * x]; }
};

TEST(AreaResample, HalvingIsTheBoxAverageRoundedHalfToEven) {
  TGreyRgb src(4, 2), dst(2, 1);
  // 10 + 11 + 12 + 13 = 46: 11.5 gives 12; 0 + 1 + 0 + 1 = 2: 0.5 gives 0.
  src.Set(0, 0, 10), src.Set(1, 0, 11), src.Set(0, 1, 12), src.Set(1, 1, 13);
  src.Set(2, 0, 0), src.Set(3, 0, 1), src.Set(2, 1, 0), src.Set(3, 1, 1);
  AreaResample(src.View(), dst.View());
  EXPECT_EQ(dst.At(0, 0), 12);
  EXPECT_EQ(dst.At(1, 0), 0);
}

TEST(AreaResample, ThreeToTwoWeighsThePixelOnTheSeamByHalf) {
  // Along x: destination pixel 0 covers source 0 and half of 1, pixel 1
  // the other half of 1 and source 2: (2 * 0 + 1 * 90) / 3 = 30, (90 + 2 * 255) / 3 = 200.
  TGreyRgb src(3, 1), dst(2, 1);
  src.Set(0, 0, 0), src.Set(1, 0, 90), src.Set(2, 0, 255);
  AreaResample(src.View(), dst.View());
  EXPECT_EQ(dst.At(0, 0), 30);
  EXPECT_EQ(dst.At(1, 0), 200);
}

TEST(AreaResample, EqualSizesCopyAndOnlyTheAreaIsWritten) {
  TGreyRgb src(3, 3), dst(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) src.Set(x, y, 10 * (3 * y + x));
  AreaResample(src.View(), dst.View(), Bounds(1, 1, 2, 1));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.At(x, y), y == 1 && x >= 1 ? 10 * (3 * y + x) : 0) << x << ", " << y;
}

TEST(NearestResample, DoublingRepeatsEachPixelAndHalvingTakesTheFirst) {
  TGreyRgb one(2, 1), two(4, 2), back(2, 1);
  one.Set(0, 0, 7), one.Set(1, 0, 200);
  NearestResample(one.View(), two.View());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(two.At(x, y), x < 2 ? 7 : 200);
  two.Set(1, 0, 99);
  NearestResample(two.View(), back.View());
  EXPECT_EQ(back.At(0, 0), 7);
}

TEST(ResampledArea, ReachesEveryDestinationPixelTheSourceAreaTouches) {
  TGreyRgb src(9, 9), dst(6, 6);  // 3 source pixels to 2
  // Destination pixel i covers source 1.5 i .. 1.5 i + 1.5: source pixel 4 lies under 2 and 3.
  EXPECT_EQ(ResampledArea(src.View(), dst.View(), Bounds(4, 4, 1, 1)), Bounds(2, 2, 2, 2));
  // Source 3..6 (the whole of destination 2 and 3).
  EXPECT_EQ(ResampledArea(src.View(), dst.View(), Rect(3, 0, 6, 9)), Rect(2, 0, 4, 6));
}

}  // namespace
