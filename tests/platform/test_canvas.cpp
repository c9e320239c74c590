// The canvas follows the GDI rules the toolkit's arithmetic depends on.
#include <gtest/gtest.h>

#include "platform/classlib/Graphics.h"
#include "RasterArt.h"

namespace {
const std::map<char, ColorRef> kLegend = {{'.', 0x000000}, {'#', 0xFFFFFF}, {'r', 0x0000FF}, {'g', 0x00FF00}};

TEST(Bitmap, RowsAreBlueGreenRedWithStrideRoundedToFour) {
  TBitmap bmp(5, 2);
  EXPECT_EQ(bmp.Stride(), 16);  // 15 bytes rounded up
  bmp.SetPixelColor(1, 1, RGB(0x11, 0x22, 0x33));
  const std::uint8_t* p = bmp.ScanLine(1) + 3;
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  TBitmap grey(5, 1, pf8bit);
  EXPECT_EQ(grey.Stride(), 8);
}

TEST(Canvas, RectangleOutlinesWithPenAndFillsInsideRightBottomExclusive) {
  TBitmap bmp(6, 5);
  TCanvas& c = bmp.Canvas();
  c.Pen.Color = clWhite;
  c.Brush.Color = clRed;
  c.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(ArtOf(bmp, kLegend), Art({"......", ".####.", ".#rr#.", ".#rr#.", ".####."}));
}

TEST(Canvas, LineToLeavesOutItsEndPoint) {
  TBitmap bmp(5, 3);
  TCanvas& c = bmp.Canvas();
  c.Pen.Color = clWhite;
  c.MoveTo(0, 1);
  c.LineTo(4, 1);
  c.LineTo(4, 3);
  EXPECT_EQ(ArtOf(bmp, kLegend), Art({".....", "#####", "....#"}));  // (4,3) left out
}

TEST(Canvas, XorFrameDrawnTwiceRestoresThePixels) {
  TBitmap bmp(4, 4);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = 0x123456;
  c.FillRect({0, 0, 4, 4});
  c.Pen.Color = clWhite;
  c.Pen.Mode = pmXor;
  c.Brush.Style = bsClear;
  c.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(bmp.PixelColor(0, 0), 0x123456u ^ 0xFFFFFFu);
  EXPECT_EQ(bmp.PixelColor(1, 1), 0x123456u);
  c.Rectangle(0, 0, 4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bmp.PixelColor(x, y), 0x123456u) << x << "," << y;
}

TEST(Canvas, OriginAndClipConfineDrawing) {
  TBitmap bmp(6, 3);
  TRaster24View v = bmp.View24();
  TCanvas c(v, {2, 1}, Bounds(2, 1, 2, 2));
  c.Brush.Color = clWhite;
  c.FillRect({-5, -5, 50, 50});
  EXPECT_EQ(ArtOf(bmp, kLegend), Art({"......", "..##..", "..##.."}));
  EXPECT_EQ(c.ClipRect(), Bounds(0, 0, 2, 2));
}

TEST(Canvas, DrawSkipsTheKeyColourOfATransparentBitmap) {
  TBitmap src;
  PaintArt(src, {"rg", "gg"}, kLegend);
  src.Transparent = true;  // key: bottom-left pixel, green
  TBitmap dst(2, 2);
  dst.Canvas().Draw(0, 0, src);
  EXPECT_EQ(ArtOf(dst, kLegend), Art({"r.", ".."}));
}

TEST(Canvas, StretchDrawIsNearestNeighbour) {
  TBitmap src;
  PaintArt(src, {"r#", "g."}, kLegend);
  TBitmap dst(4, 4);
  dst.Canvas().StretchDraw({0, 0, 4, 4}, src);
  EXPECT_EQ(ArtOf(dst, kLegend), Art({"rr##", "rr##", "gg..", "gg.."}));
}

TEST(Canvas, TextCoversPixelsInTheFontColourAndMeasuresPositive) {
  TBitmap bmp(60, 20);
  TCanvas& c = bmp.Canvas();
  c.Font.Name = "Arial";
  c.Font.Height = -12;
  c.Font.Color = clWhite;
  c.Brush.Style = bsClear;
  TSize ext = c.TextExtent("Hello");
  EXPECT_GT(ext.cx, 15);
  EXPECT_GE(ext.cy, 12);
  c.TextOut(2, 2, "Hello");
  int lit = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      ColorRef p = bmp.PixelColor(x, y);
      if (p != 0) {
        ++lit;
        EXPECT_TRUE(GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p)) << "grey on black only";
        EXPECT_LT(x, 2 + ext.cx + 1);
      }
    }
  EXPECT_GT(lit, 20);
}

TEST(SystemColours, ResolveThroughTheOneTable) {
  EXPECT_EQ(ColorToRGB(clBtnFace), SystemColor(15));
  EXPECT_EQ(ColorToRGB(0x00123456), 0x123456u);
  EXPECT_EQ(ColorToRGB(clNone), 0u);
}
}  // namespace
