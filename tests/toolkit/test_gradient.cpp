// The gradient kernel on small rasters: grey gradients from white to black,
// so each pixel is one number that can be worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "RasterArt.h"
#include "toolkit/kernels/ZoGradient.h"

namespace {

// A raster laid out as the panel's bitmaps (rows padded to 4 bytes), filled
// first with a colour that is no grey, so an unpainted pixel reads -1.
struct TGrid {
  TRgb raster;
  TGrid(int w, int h) : raster(w, h, RGB(1, 2, 3)) {}
  void Fill(TGradientDirection d, ColorRef start = clWhite, ColorRef stop = clBlack, int coarseness = 1) {
    GradientFill(raster.View(), d, start, stop, coarseness);
  }
  int At(int x, int y) const { return GreyAt(raster, x, y); }
  std::vector<int> Column(int x) const {
    std::vector<int> v;
    for (int y = 0; y < raster.Height(); ++y) v.push_back(At(x, y));
    return v;
  }
  std::vector<int> Row(int y) const {
    std::vector<int> v;
    for (int x = 0; x < raster.Width(); ++x) v.push_back(At(x, y));
    return v;
  }
};

TEST(GradientStep, SixteenSixteenSteps) {
  // 255 * 65536 / 4 = 4177920 per step: 63.75, 127.5, 191.25 truncate.
  EXPECT_EQ(GradientStep(clBlack, clWhite, 4, 1), RGB(63, 63, 63));
  EXPECT_EQ(GradientStep(clBlack, clWhite, 4, 3), RGB(191, 191, 191));
  // Downward: the increment truncates toward zero, -5570560 per step.
  EXPECT_EQ(GradientStep(clWhite, clBlack, 3, 1), RGB(170, 170, 170));
  EXPECT_EQ(GradientStep(clWhite, clBlack, 3, 2), RGB(85, 85, 85));
  // Channels step on their own.
  EXPECT_EQ(GradientStep(RGB(0, 100, 200), RGB(200, 100, 0), 2, 1), RGB(100, 100, 100));
}

TEST(GradientFill, HorizontalEndFourRowsFromWhiteToBlack) {
  // Wider than the 8-pixel strip, so the doubling copies show too.
  TGrid g(21, 4);
  g.Fill(gdHorizontalEnd);
  for (int x = 0; x < 21; ++x) EXPECT_EQ(g.Column(x), (std::vector<int>{191, 127, 63, 0})) << "column " << x;
}

TEST(GradientFill, OneRowIsTheStopColourOnly) {
  TGrid g(5, 1);
  g.Fill(gdHorizontalEnd, clWhite, RGB(40, 50, 60));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(g.raster.PixelColor(x, 0), RGB(40, 50, 60));
}

TEST(GradientFill, HorizontalCenter) {
  // m = 2: rows 0..2 step from black (row 2) toward white over 3; rows 3..4
  // from white (row 4) toward black over 2.
  TGrid g(9, 5);
  g.Fill(gdHorizontalCenter);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(g.Column(x), (std::vector<int>{170, 85, 0, 127, 255})) << "column " << x;
  TGrid one(3, 1);
  one.Fill(gdHorizontalCenter);
  EXPECT_EQ(one.Column(0), (std::vector<int>{0}));
}

TEST(GradientFill, VerticalStylesUseColumnsWithTheRightEdgeAsBottom) {
  TGrid end(4, 19);
  end.Fill(gdVerticalEnd);
  for (int y = 0; y < 19; ++y) EXPECT_EQ(end.Row(y), (std::vector<int>{191, 127, 63, 0})) << "row " << y;
  TGrid center(5, 11);
  center.Fill(gdVerticalCenter);
  for (int y = 0; y < 11; ++y) EXPECT_EQ(center.Row(y), (std::vector<int>{170, 85, 0, 127, 255})) << "row " << y;
}

TEST(GradientFill, CoarsenessSetsTheShortestRun) {
  // Eight rows, eight different colours; runs of 4 take their first colour:
  // the bottom four rows the stop colour, the top four step 4 (127).
  for (int coarseness : {4, 64}) {  // 255 div 64 + 1 = 4
    TGrid g(2, 8);
    g.Fill(gdHorizontalEnd, clWhite, clBlack, coarseness);
    EXPECT_EQ(g.Column(0), (std::vector<int>{127, 127, 127, 127, 0, 0, 0, 0})) << coarseness;
  }
  TGrid zero(2, 4);
  zero.Fill(gdHorizontalEnd, clWhite, clBlack, 0);
  EXPECT_EQ(zero.Column(0), (std::vector<int>{191, 127, 63, 0}));
}

// Square boxes: the ring at Chebyshev distance d from the centre has step
// d of n = 5 from black toward white, 51 per step. An even size has a
// 2-pixel centre; every pixel must be painted.
TEST(GradientFill, SquareBoxRingsOddAndEvenSizes) {
  for (int size : {9, 10}) {
    TGrid g(size, size);
    g.Fill(gdSquareBox);
    auto d = [size](int v) { return v <= 4 ? 4 - v : v - (size - 5); };
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        ASSERT_EQ(g.At(x, y), 51 * std::max(d(x), d(y))) << "size " << size << " at " << x << "," << y;
  }
}

TEST(GradientFill, BoxStylesAreSymmetricAndStopAtTheCentre) {
  for (TGradientDirection dir : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
    for (int w : {13, 14}) {
      const int h = 11;
      TGrid g(w, h);
      g.Fill(dir);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          ASSERT_NE(g.At(x, y), -1) << "unpainted " << x << "," << y << " style " << dir;
          ASSERT_EQ(g.At(x, y), g.At(w - 1 - x, y)) << x << "," << y << " style " << dir << " w " << w;
          ASSERT_EQ(g.At(x, y), g.At(x, h - 1 - y)) << x << "," << y << " style " << dir << " w " << w;
        }
      EXPECT_EQ(g.At((w - 1) / 2, (h - 1) / 2), 0) << dir;
      EXPECT_GT(g.At(0, 0), 0) << dir;
    }
  }
}

TEST(GradientFill, HorizontalBoxHasAFlatCentreBar) {
  // W 12: hw 5, inset 3: n = 5, x runs 2, 1, 1, 0, 0 and y 4, 3, 2, 1, 0.
  // The centre row is black from x = 2 to 9; x = 1 joins at step 1, x = 0
  // with the left leg of step 3.
  TGrid g(12, 9);
  g.Fill(gdHorizontalBox);
  EXPECT_EQ(g.Row(4), (std::vector<int>{153, 51, 0, 0, 0, 0, 0, 0, 0, 0, 51, 153}));
  EXPECT_EQ(g.Column(0), (std::vector<int>{204, 153, 153, 153, 153, 153, 153, 153, 204}));
}

TEST(GradientFill, SmallOrEqualBoxesAreFilledWithStart) {
  TGrid small(4, 9);
  small.Fill(gdSquareBox, RGB(9, 8, 7), clBlack);
  TGrid same(9, 9);
  same.Fill(gdBigSquareBox, RGB(9, 8, 7), RGB(9, 8, 7));
  for (const TGrid* g : {&small, &same})
    for (int y = 0; y < g->raster.Height(); ++y)
      for (int x = 0; x < g->raster.Width(); ++x) ASSERT_EQ(g->raster.PixelColor(x, y), RGB(9, 8, 7));
}

TEST(GradientFill, DiagonalsRunCornerToCorner) {
  // 10 x 10: n = 15 steps, white to black over 15 is 17 per step.
  TGrid up(10, 10);
  up.Fill(gdDiagonalUp);
  EXPECT_EQ(up.At(0, 9), 255);            // start at the bottom-left
  EXPECT_EQ(up.At(9, 0), 255 - 14 * 17);  // the last step at the top-right
  TGrid down(10, 10);
  down.Fill(gdDiagonalDown);
  EXPECT_EQ(down.At(9, 9), 0);        // stop at the bottom-right
  EXPECT_EQ(down.At(0, 0), 14 * 17);  // toward start at the top-left
  // Bands run parallel to the other diagonal, and move steadily.
  for (int y = 0; y + 1 < 10; ++y)
    for (int x = 0; x + 1 < 10; ++x) {
      ASSERT_EQ(up.At(x, y), up.At(x + 1, y + 1)) << x << "," << y;
      ASSERT_EQ(down.At(x + 1, y), down.At(x, y + 1)) << x << "," << y;
      ASSERT_LE(up.At(x + 1, y), up.At(x, y));
      ASSERT_GE(down.At(x, y), down.At(x + 1, y));
    }
}

TEST(GradientFill, DiagonalOfOneColourIsFlat) {
  TGrid g(7, 3);
  g.Fill(gdDiagonalDown, RGB(5, 6, 7), RGB(5, 6, 7));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(g.raster.PixelColor(x, y), RGB(5, 6, 7));
}

}  // namespace
