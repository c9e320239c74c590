// The canvas follows the GDI rules the toolkit's arithmetic depends on.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>

#include "platform/classlib/Graphics.h"
#include "platform/classlib/QtBridge.h"
#include "raster/Rounding.h"
#include "RasterArt.h"
#include "TempFolder.h"

namespace {
// Draws shapes, bitmaps and text through a TCanvas, then reads the pixels back and compares them
// with expected ones. Small pictures are written as rows of characters: PaintArt turns such rows
// into a bitmap, ArtOf turns a bitmap back into rows, and both need this legend, whose colours
// hold red in the low byte. A new bitmap is taken to start out black, so '.' also stands for a
// pixel that nothing touched. The long text test has no such picture; it draws the same string
// with QPainter and compares bytes.
const std::map<char, ColorRef> kLegend = {{'.', 0x000000}, {'#', 0xFFFFFF}, {'r', 0x0000FF}, {'g', 0x00FF00}};

TEST(Bitmap, RowsAreBlueGreenRedWithStrideRoundedToFour) {
  TBitmap bmp(5, 2);
  EXPECT_EQ(bmp.Stride(), 16);  // 15 bytes rounded up
  bmp.SetPixelColor(1, 1, RGB(0x11, 0x22, 0x33));
  // Pixel 1 of a 24-bit row starts at byte 1 * 3, and blue comes first in memory although RGB
  // takes red first.
  const std::uint8_t* p = bmp.ScanLine(1) + 3;
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  // One byte per pixel here: 5 bytes round up to 8.
  TBitmap grey(5, 1, pf8bit);
  EXPECT_EQ(grey.Stride(), 8);
}

TEST(Canvas, RectangleOutlinesWithPenAndFillsInsideRightBottomExclusive) {
  TBitmap bmp(6, 5);
  TCanvas& c = bmp.Canvas();
  c.Pen.Color = clWhite;
  c.Brush.Color = clRed;
  // The box covers columns and rows 1 to 4. The pen takes the outer ring and leaves 2 by 2 pixels
  // for the brush; column 5 stays black.
  c.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(ArtOf(bmp, kLegend), Art({"......", ".####.", ".#rr#.", ".#rr#.", ".####."}));
}

TEST(Canvas, LineToLeavesOutItsEndPoint) {
  TBitmap bmp(5, 3);
  TCanvas& c = bmp.Canvas();
  c.Pen.Color = clWhite;
  c.MoveTo(0, 1);
  c.LineTo(4, 1);
  // The first line stops at (3,1), so pixel (4,1) comes from this second one, which starts where
  // the first ended.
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
  // With a clear brush the frame alone is drawn, so the inner pixel (1,1) must keep the fill.
  c.Brush.Style = bsClear;
  c.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(bmp.PixelColor(0, 0), 0x123456u ^ 0xFFFFFFu);
  EXPECT_EQ(bmp.PixelColor(1, 1), 0x123456u);
  // XOR with the same value cancels itself: 0x123456 becomes 0xEDCBA9 and then 0x123456 again.
  c.Rectangle(0, 0, 4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bmp.PixelColor(x, y), 0x123456u) << x << "," << y;
}

TEST(Canvas, OriginAndClipConfineDrawing) {
  TBitmap bmp(6, 3);
  TRaster24View v = bmp.View24();
  // The origin and the clip are given in bitmap coordinates. Canvas point (0,0) is bitmap pixel
  // (2,1), and ClipRect reports the clip relative to that origin.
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
  // The three green pixels are skipped and leave the black of dst; the red one is copied.
  dst.Canvas().Draw(0, 0, src);
  EXPECT_EQ(ArtOf(dst, kLegend), Art({"r.", ".."}));
}

TEST(Canvas, StretchDrawIsNearestNeighbour) {
  TBitmap src;
  PaintArt(src, {"r#", "g."}, kLegend);
  TBitmap dst(4, 4);
  // One source pixel becomes a block of 2 by 2. A blended colour at a block's edge would not match
  // the expected art.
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
  // A negative height asks for the character height without the internal leading, so the measured
  // line may be taller than 12 but not lower.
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
        // The text starts at x = 2, and one pixel beyond the measured width is tolerated.
        EXPECT_LT(x, 2 + ext.cx + 1);
      }
    }
  // Without this count a TextOut that draws nothing would pass the loop above.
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
  // A hex escape in a literal swallows the hex digits that follow it, so a new case must not put
  // 0-9 or a-f straight after one; split the literal there.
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
    // These formats have the byte layout of TBitmap, one grey byte or blue, green, red, so rows
    // can be compared without conversion.
    const QImage::Format format = c.format == pf8bit ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
    QImage theirs(w, h, format);
    theirs.fill(c.format == pf8bit ? QColor(0, 0, 0) : QColor(0x20, 0x40, 0x60));
    // Both images must start from the same background, because antialiased edges blend with it.
    for (int y = 0; y < h; ++y) std::memcpy(ours.ScanLine(y), theirs.constScanLine(y), std::size_t(ours.Stride()));
    ours.Canvas().Font.Assign(font);
    ours.Canvas().Brush.Style = bsClear;
    ours.Canvas().TextOut(3, 2, c.text);
    {
      QPainter p(&theirs);
      p.setFont(qf);
      p.setPen(ToQColor(c.colour));
      p.translate(3, 2);
      // drawText takes the baseline while TextOut takes the top of the text, hence the ascent.
      p.drawText(0, fm.ascent(), text);
    }
    int differing = 0;
    // Padding at the end of a row is left out: 101 pixels of 24 bits are 303 bytes in a stride of
    // 304.
    const int rowBytes = w * (c.format == pf8bit ? 1 : 3);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < rowBytes; ++i) differing += ours.ScanLine(y)[i] != theirs.constScanLine(y)[i];
    EXPECT_EQ(differing, 0) << c.text;
  }
}

// ---------------------------------------------------------------- device scale

std::string DeviceArt(TBitmap& b) { return ArtOf(DevicePixels(b), kLegend); }

// What the classic rules give at scale 1 (the tests above), each logical
// pixel a block at scale 2 and 3: frames, fills and level lines tile.
TEST(CanvasAtScale, RectanglesFramesAndLevelLinesAreWholeBlocks) {
  for (int scale : {2, 3}) {
    TBitmap bmp(6, 5);
    bmp.SetScale(scale);
    TCanvas& c = bmp.Canvas();
    EXPECT_EQ(c.Scale(), scale);
    c.Pen.Color = clWhite;
    c.Brush.Color = clRed;
    c.Rectangle(1, 1, 5, 5);
    c.Pen.Color = clLime;
    c.MoveTo(0, 0);
    c.LineTo(6, 0);  // the end point left out: (6, 0) lies outside anyway
    c.Brush.Color = clLime;
    c.FrameRect({0, 1, 1, 5});
    EXPECT_EQ(DeviceArt(bmp), Enlarged({"gggggg", "g####.", "g#rr#.", "g#rr#.", "g####."}, scale)) << scale;
  }
}

TEST(CanvasAtScale, ASlantedLineIsABandAlongItsRasterPathAndXorUndoesIt) {
  TBitmap bmp(4, 4);
  bmp.SetScale(2);
  TCanvas& c = bmp.Canvas();
  c.Pen.Color = clWhite;
  c.MoveTo(0, 0);
  c.LineTo(3, 3);  // logical pixels (0, 0), (1, 1), (2, 2): a 2 x 2 square swept from (0, 0) to (4, 4)
  // clang-format off
  EXPECT_EQ(DeviceArt(bmp), Art({
      "##......",
      "###.....",
      ".###....",
      "..###...",
      "...###..",
      "....##..",
      "........",
      "........"}));
  // clang-format on
  c.Pen.Mode = pmXor;
  c.MoveTo(0, 0);
  c.LineTo(3, 3);
  EXPECT_EQ(DeviceArt(bmp), Enlarged({"....", "....", "....", "...."}, 2));
}

// Text at scale 2 is the font drawn at twice its pixel height, at twice the
// place: Qt's own drawing of that font is the reference.
TEST(CanvasAtScale, TextIsTheFontAtTwiceItsPixelHeight) {
  TBitmap ours(40, 16), theirs(80, 32);
  ours.SetScale(2);
  TCanvas& c = ours.Canvas();
  c.Font.Name = "Arial";
  c.Font.Height = -11;
  c.Font.Color = clWhite;
  c.Brush.Style = bsClear;
  c.TextOut(3, 2, "Rg,5");
  TCanvas& t = theirs.Canvas();
  t.Font.Assign(c.Font);
  t.Font.Height = -22;
  t.Brush.Style = bsClear;
  t.TextOut(6, 4, "Rg,5");
  EXPECT_EQ(DeviceArt(ours), ArtOf(theirs, kLegend));
  EXPECT_EQ(c.TextExtent("Rg,5"), MeasureText(c.Font, "Rg,5"));  // measuring stays logical
}

// A picture loaded from a file finds its drawings at other scales beside it
// (name@2x.png): the one at the canvas's scale, else the next larger one
// scaled down by area, or by nearest pixel when it has a key colour.
TEST(CanvasAtScale, DrawTakesThePictureDrawnAtTheCanvasScale) {
  TTempFolder folder;
  auto save = [&](const std::string& name, const std::vector<std::string>& art) {
    TBitmap b;
    PaintArt(b, art, kLegend);
    ASSERT_TRUE(b.SaveToFile((folder.Path() / name).string()));
  };
  save("pic.png", {"r."});
  save("pic@2x.png", {"rr#.", "rg.."});
  save("pic@4x.png", {"rrrr####", "rrrr####", "gggg....", "gggg...."});
  TBitmap pic;
  ASSERT_TRUE(pic.LoadFromFile((folder.Path() / "pic.png").string()));

  TBitmap two(2, 1);
  two.SetScale(2);
  two.Canvas().Draw(0, 0, pic);
  EXPECT_EQ(DeviceArt(two), Art({"rr#.", "rg.."}));

  // At 3 there is no drawing: the one at 4, its 4 x 4 blocks averaged over 3 x 3 areas.
  const TBitmap& three = pic.AtScale(3);
  EXPECT_EQ(three.Scale(), 3);
  EXPECT_EQ(three.PixelColor(2, 0), 0x0000FFu);  // wholly under red
  EXPECT_EQ(three.PixelColor(3, 0), 0xFFFFFFu);  // wholly under white
  // Raster row 1 covers 4/3 .. 8/3 of the drawing: half red, half green, 127.5 to the even 128.
  EXPECT_EQ(three.PixelColor(0, 1), RGB(DivideHalfEven(255, 2), DivideHalfEven(255, 2), 0));
  // With a key colour: whole pixels only, no mixture.
  TBitmap again;
  ASSERT_TRUE(again.LoadFromFile((folder.Path() / "pic.png").string()));
  again.Transparent = true;
  const TBitmap& nearest = again.AtScale(3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      const ColorRef p = nearest.PixelColor(x, y);
      EXPECT_TRUE(p == 0x0000FFu || p == 0xFFFFFFu || p == 0x00FF00u || p == 0u) << x << ", " << y;
    }

  // A plain picture (nothing beside it) on a larger canvas: each pixel a block.
  TBitmap plain;
  PaintArt(plain, {"r#"}, kLegend);
  TBitmap onTwo(2, 1);
  onTwo.SetScale(2);
  onTwo.Canvas().Draw(0, 0, plain);
  EXPECT_EQ(DeviceArt(onTwo), Enlarged({"r#"}, 2));
  // Drawing on a picture makes it a plain one: its drawings are forgotten.
  pic.Canvas().SetPixel(0, 0, clLime);
  two.Canvas().Draw(0, 0, pic);
  EXPECT_EQ(DeviceArt(two), Enlarged({"g."}, 2));
}

// Drawings with alpha are flattened on white like any picture, pixel for
// pixel: a file named name@2x.png is not read as half its size. The
// drawings for ratios no window paints at (1.5) come as they are, or not at all.
TEST(CanvasAtScale, DrawingsWithAlphaKeepEveryPixelAtEveryRatio) {
  TTempFolder folder;
  // Opaque red at the top-left pixel, see-through blue at the bottom-right,
  // half-transparent black between.
  auto save = [&](const std::string& name, int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 128));
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(size - 1, size - 1, qRgba(0, 0, 255, 0));
    ASSERT_TRUE(img.save(QString::fromStdString((folder.Path() / name).string())));
  };
  save("pic.png", 2);
  save("pic@2x.png", 4);
  save("pic@1.5x.png", 3);
  save("pic@3x.png", 5);  // not the picture's size at 3
  TBitmap pic;
  ASSERT_TRUE(pic.LoadFromFile((folder.Path() / "pic.png").string()));
  const ColorRef half = RGB(127, 127, 127);
  auto expectDrawing = [&](const TBitmap& b, int size, const char* what) {
    ASSERT_EQ(b.DeviceWidth(), size) << what;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const ColorRef want = x == 0 && y == 0 ? 0x0000FFu : x == size - 1 && y == size - 1 ? 0xFFFFFFu : half;
        ASSERT_EQ(b.PixelColor(x, y), want) << what << " at " << x << ", " << y;
      }
  };
  const TBitmap& two = pic.AtScale(2);
  EXPECT_EQ(two.Scale(), 2);
  expectDrawing(two, 4, "at 2");
  pic.Transparent = true;
  const std::unique_ptr<TBitmap> oneAndAHalf = pic.DrawingFor(1.5);
  ASSERT_TRUE(oneAndAHalf);
  EXPECT_EQ(oneAndAHalf->Scale(), 1);
  EXPECT_TRUE(oneAndAHalf->Transparent);
  expectDrawing(*oneAndAHalf, 3, "for 1.5");
  expectDrawing(*pic.DrawingFor(2), 4, "for 2");
  EXPECT_FALSE(pic.DrawingFor(3)) << "a drawing of another size";
  EXPECT_FALSE(pic.DrawingFor(1.25)) << "no drawing";
}

TEST(SystemColours, ResolveThroughTheOneTable) {
  EXPECT_EQ(ColorToRGB(clBtnFace), SystemColor(15));
  // A plain colour passes through unchanged; a system colour is looked up in the table.
  EXPECT_EQ(ColorToRGB(0x00123456), 0x123456u);
  EXPECT_EQ(ColorToRGB(clNone), 0u);
}
}  // namespace
