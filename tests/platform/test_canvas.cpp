// The canvas follows the GDI rules the toolkit's arithmetic depends on.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>

#include "platform/classlib/Graphics.h"
#include "platform/classlib/QtBridge.h"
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

// Qt's own QPainter::drawText and QFontMetrics, the way the canvas used them
// before it shaped a text once for both: the same width, the same bytes, on
// 24-bit canvases and on the 8-bit work rasters of the text engine (white
// text there goes through Alpha8), for plain texts and for the characters
// Qt treats specially.
TEST(Canvas, TextHasTheBytesAndTheWidthOfQtsOwnDrawing) {
  struct TCase {
    std::string text;
    int height;
    int style;
    TColor colour;
    TPixelFormat format;
  };
  const TCase cases[] = {
      {"255,128,0", -40, 0, clWhite, pf8bit},  // a value caption at the engine's 4x
      {"#797979", -44, 0, clWhite, pf8bit},
      {"640 x 480", -36, fsBold, clWhite, pf8bit},
      {"-1280 x 0", -40, fsItalic, clWhite, pf8bit},  // glyphs overlap in italics
      {"fi ff AV To Wa", -40, 0, clWhite, pf8bit},
      {"\xC9t\xE9 \xE0 \xDF\xFF", -36, 0, clWhite, pf8bit},  // Latin-1 letters
      {"grey on 8 bits", -12, 0, 0x808080, pf8bit},          // not white: Grayscale8 as before
      {"Copy RGB Value", -11, 0, 0x535353, pf24bit},
      {"Underlined and struck", -13, fsUnderline | fsStrikeOut, clRed, pf24bit},
      {"soft\xADhyphen\xAD", -12, 0, clBlack, pf24bit},  // drawn as Qt always did
      {"stop\x9Chere", -12, 0, clBlack, pf24bit},
      {"tab\there", -12, 0, clBlack, pf24bit},
  };
  for (const TCase& c : cases) {
    TFont font;
    font.Name = "Arial";
    font.Height = c.height;
    font.Style = c.style;
    font.Color = c.colour;
    const QFont qf = ToQFont(font);
    const QFontMetrics fm(qf);
    const QString text = Latin1(c.text);
    EXPECT_EQ(MeasureText(font, c.text).cx, fm.horizontalAdvance(text)) << c.text;

    const int w = fm.horizontalAdvance(text) + 20, h = fm.height() + 4;
    TBitmap ours(w, h, c.format);
    const QImage::Format format = c.format == pf8bit ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
    QImage theirs(w, h, format);
    theirs.fill(c.format == pf8bit ? QColor(0, 0, 0) : QColor(0x20, 0x40, 0x60));
    for (int y = 0; y < h; ++y) std::memcpy(ours.ScanLine(y), theirs.constScanLine(y), std::size_t(ours.Stride()));
    ours.Canvas().Font.Assign(font);
    ours.Canvas().Brush.Style = bsClear;
    ours.Canvas().TextOut(3, 2, c.text);
    {
      QPainter p(&theirs);
      p.setFont(qf);
      p.setPen(ToQColor(c.colour));
      p.translate(3, 2);
      p.drawText(0, fm.ascent(), text);
    }
    int differing = 0;
    const int rowBytes = w * (c.format == pf8bit ? 1 : 3);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < rowBytes; ++i) differing += ours.ScanLine(y)[i] != theirs.constScanLine(y)[i];
    EXPECT_EQ(differing, 0) << c.text;
  }
}

TEST(SystemColours, ResolveThroughTheOneTable) {
  EXPECT_EQ(ColorToRGB(clBtnFace), SystemColor(15));
  EXPECT_EQ(ColorToRGB(0x00123456), 0x123456u);
  EXPECT_EQ(ColorToRGB(clNone), 0u);
}
}  // namespace
