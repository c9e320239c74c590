// White text on the text engine's 8-bit work rasters comes from glyph
// drawings kept from earlier texts (GlyphMasks.h): byte for byte what Qt's
// own QPainter::drawText gives, at the sizes the engine draws (four times a
// label's font, where Qt blits glyphs from its glyph cache, and eight times,
// where it fills their outlines), for texts it composes and texts it leaves
// to Qt.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/classlib/Graphics.h"
#include "platform/classlib/GlyphMasks.h"
#include "platform/classlib/QtBridge.h"

namespace {

TFont WhiteFont(int pixels, int style = 0, TFontQuality quality = fqDefault) {
  TFont f;
  f.Name = "Arial";
  f.Height = -pixels;
  f.Style = style;
  f.Color = clWhite;
  f.Quality = quality;
  return f;
}

// Qt's own drawing of the text on a Grayscale8 copy of the raster.
QImage QtsDrawing(const TBitmap& before, const TFont& font, int x, int y, const std::string& text, QRect clip) {
  QImage image(before.Width(), before.Height(), QImage::Format_Grayscale8);
  for (int row = 0; row < before.Height(); ++row)
    std::memcpy(image.scanLine(row), before.ScanLine(row), std::size_t(before.Width()));
  const QFont qf = ToQFont(font);
  QPainter p(&image);
  p.setClipRect(clip);
  p.setFont(qf);
  p.setPen(Qt::white);
  p.translate(x, y);
  p.drawText(0, QFontMetrics(qf).ascent(), Latin1(text));
  return image;
}

int Differing(const TBitmap& ours, const QImage& theirs) {
  int n = 0;
  for (int y = 0; y < ours.Height(); ++y)
    for (int x = 0; x < ours.Width(); ++x) n += ours.ScanLine(y)[x] != theirs.constScanLine(y)[x];
  return n;
}

struct TDrawn {
  int differing = 0;
  bool composed = false;
};

// TextOut on an 8-bit bitmap as the text engine calls it; composed: the
// glyph store could write the text itself.
TDrawn DrawBoth(const TFont& font, int x, int y, const std::string& text, const TRect* clip = nullptr, int inkAt = -1) {
  const TSize extent = MeasureText(font, text);
  TBitmap ours(extent.cx + 40, extent.cy + 20, pf8bit);
  if (inkAt >= 0) ours.ScanLine(extent.cy / 2 + y)[inkAt] = 77;  // coverage already there
  TBitmap probe(ours.Width(), ours.Height(), pf8bit);
  std::memcpy(probe.Bits(), ours.Bits(), std::size_t(ours.Stride()) * ours.Height());
  const TRect area = clip ? *clip : Bounds(0, 0, ours.Width(), ours.Height());
  const QImage theirs = QtsDrawing(ours, font, x, y, text, ToQRect(area));
  TCanvas& c = ours.Canvas();
  c.Font.Assign(font);
  c.Brush.Style = bsClear;
  c.SetClipRect(area);
  c.TextOut(x, y, text);
  TDrawn d;
  d.differing = Differing(ours, theirs);
  d.composed = DrawWhiteText(probe.View8(), area, x, y, ResolvedFont(font), text);
  return d;
}

std::vector<std::string> Texts() {
  std::vector<std::string> texts = {"121,121,121", "#797979",   "0,0,0,53", "300,0,47",    "640 x 480",
                                    "-1280 x 0",   "121,122,1", "n/a",      "255,255,255", "1 1  1"};
  std::mt19937 random(24);
  for (int i = 0; i < 40; ++i) {
    std::string t;
    for (int n = 1 + int(random() % 14); n > 0; --n) t += char(0x20 + random() % 0x5F);
    texts.push_back(t);
  }
  texts.push_back("\xC9t\xE9 \xE0 \xDF\xFF");  // Latin-1 letters
  return texts;
}

TEST(GlyphMasks, WhereQtBlitsGlyphsTextsAreItsOwnDrawing) {
  // The label fonts of 9 to 16 pixels at the engine's 3x and 4x, the UI's
  // own sizes, styles and unsmoothed glyphs; 64 is Qt's last blitted size.
  // clang-format off
  const std::vector<TFont> fonts = {
      WhiteFont(40), WhiteFont(36), WhiteFont(44), WhiteFont(30), WhiteFont(64), WhiteFont(27), WhiteFont(52),
      WhiteFont(40, fsBold), WhiteFont(44, fsItalic), WhiteFont(11), WhiteFont(22), WhiteFont(40, 0, fqNonAntialiased),
  };
  // clang-format on
  std::mt19937 random(7);
  int composed = 0, drawn = 0;
  // Fonts inside texts: each glyph comes back at every size in turn, so a
  // drawing kept for one size and found for another would show.
  for (const std::string& text : Texts())
    for (const TFont& font : fonts) {
      const int x = int(random() % 7) - 2, y = int(random() % 5);
      const TDrawn d = DrawBoth(font, x, y, text);
      EXPECT_EQ(d.differing, 0) << "\"" << text << "\" at " << font.PixelHeight() << " px, style " << font.Style
                                << ", at " << x << ", " << y;
      composed += d.composed;
      ++drawn;
    }
  EXPECT_GT(composed, drawn * 5 / 6) << "most texts come from the kept glyphs, not from Qt";
}

TEST(GlyphMasks, WhereQtFillsOutlinesEachGlyphIsItsDrawingAtThatPlace) {
  // The engine's 8x (device scale 2) and 12x (1.5, drawn at 3). Each size
  // alone: Qt's own bytes there move with the size its face last blitted at.
  const std::vector<TFont> fonts = {WhiteFont(65),  WhiteFont(72),         WhiteFont(80),          WhiteFont(88),
                                    WhiteFont(120), WhiteFont(80, fsBold), WhiteFont(80, fsItalic)};
  std::mt19937 random(11);
  for (const TFont& font : fonts) {
    int composed = 0, drawn = 0;
    for (const std::string& text : Texts()) {
      // The engine's place, and others: a glyph kept at one text origin is
      // not found at another.
      const int x = drawn % 3 == 0 ? 0 : int(random() % 5), y = drawn % 3 == 0 ? 0 : int(random() % 3);
      const TDrawn d = DrawBoth(font, x, y, text);
      EXPECT_EQ(d.differing, 0) << "\"" << text << "\" at " << font.PixelHeight() << " px, style " << font.Style
                                << ", at " << x << ", " << y;
      composed += d.composed;
      ++drawn;
    }
    EXPECT_GT(composed, drawn * 5 / 6) << font.PixelHeight() << " px, style " << font.Style;
  }
}

TEST(GlyphMasks, TouchingGlyphsGoTogetherAndInkAlreadyThereStaysQts) {
  // "#A": the strokes of the two meet; they are drawn together, as Qt draws
  // them in the text, blitted and filled.
  for (int pixels : {40, 80}) {
    const TDrawn d = DrawBoth(WhiteFont(pixels), 0, 0, "#A0B1C9");
    EXPECT_TRUE(d.composed) << pixels;
    EXPECT_EQ(d.differing, 0) << pixels;
  }
  TDrawn d;
  // Coverage under the ink of "8": Qt's blend over it.
  d = DrawBoth(WhiteFont(40), 2, 1, "888", nullptr, 12);
  EXPECT_FALSE(d.composed);
  EXPECT_EQ(d.differing, 0);
  // Coverage beside the ink leaves the text composed.
  d = DrawBoth(WhiteFont(40), 2, 1, "888", nullptr, 0);
  EXPECT_TRUE(d.composed);
  EXPECT_EQ(d.differing, 0);
  // Clipped through the middle of the glyphs.
  const TRect clip{10, 9, 47, 30};
  d = DrawBoth(WhiteFont(40), -3, 2, "255,128,0", &clip);
  EXPECT_TRUE(d.composed);
  EXPECT_EQ(d.differing, 0);
}

TEST(GlyphMasks, TheStoreStaysWithinItsBudget) {
  // Sizes from 65 to 160 pixels at four text origins each: far more glyph
  // drawings than it keeps.
  for (int pixels = 65; pixels <= 160; ++pixels)
    for (int x = 0; x < 4; ++x) {
      const TDrawn d = DrawBoth(WhiteFont(pixels), x, 0, "0123456789,#x");
      EXPECT_EQ(d.differing, 0) << pixels << " px";
      ASSERT_LE(GlyphMaskBytes(), kGlyphMaskBudget) << pixels << " px";
    }
  EXPECT_GT(GlyphMaskBytes(), kGlyphMaskBudget / 2) << "it did fill up";
}

}  // namespace
