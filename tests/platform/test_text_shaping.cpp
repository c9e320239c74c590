// The shortcut places a value's glyphs without a text layout
// (TextShaping.h): the same glyphs, places and width as Qt's own one-line
// layout of the text, which is what the canvas measured and drew from before.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>

#include <random>
#include <string>
#include <vector>

#include "platform/classlib/QtBridge.h"
#include "platform/classlib/TextShaping.h"

namespace {

TFont ArialOf(int pixels, int style = 0) {
  TFont f;
  f.Name = "Arial";
  f.Height = -pixels;
  f.Style = style;
  return f;
}

struct TLaidOut {
  int width = 0;
  std::vector<TPlacedGlyph> glyphs;
};

// Qt's own layout of the text, read through its public glyph runs.
TLaidOut QtsLayout(const QFont& font, const std::string& text) {
  QTextLayout layout(QString::fromLatin1(text.data(), qsizetype(text.size())), font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e9);
  layout.endLayout();
  TLaidOut out;
  out.width = qRound(line.horizontalAdvance());
  const double baseline = QFontMetrics(font).ascent() - line.ascent();
  for (const QGlyphRun& run : layout.glyphRuns())
    for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
      out.glyphs.push_back({run.glyphIndexes()[i], std::int32_t(run.positions()[i].x() * 64),
                            std::int32_t((run.positions()[i].y() + baseline) * 64)});
  return out;
}

std::vector<std::string> ValueTexts() {
  std::vector<std::string> texts = {"255,255,255", "0,0,0", "#A0B1C9", "#797979", "0,0,0,53", "300,0,47", "640 x 480",
                                    "-1280 x 0",   "n/a",   "100%",    "1.5",     " 0 ",      "x"};
  std::mt19937 random(5);
  const std::string chars = TPlainShaper::kCharacters;
  for (int i = 0; i < 1500; ++i) {
    std::string t;
    for (int n = 1 + int(random() % 14); n > 0; --n) t += chars[random() % chars.size()];
    texts.push_back(t);
  }
  return texts;
}

TEST(TextShaping, AValueIsPlacedAsQtLaysItOut) {
  const std::vector<TFont> fonts = {ArialOf(40), ArialOf(36),  ArialOf(44), ArialOf(30),         ArialOf(80),
                                    ArialOf(72), ArialOf(120), ArialOf(11), ArialOf(40, fsBold), ArialOf(44, fsItalic)};
  const std::vector<std::string> texts = ValueTexts();
  for (const TFont& f : fonts) {
    const QFont qf = ToQFont(f);
    TPlainShaper shaper(qf, QFontMetrics(qf).ascent(), QRawFont::fromFont(qf));
    int served = 0;
    for (const std::string& text : texts) {
      int width = -1;
      std::vector<TPlacedGlyph> placed;
      if (!shaper.Shape(text, width, placed)) continue;
      ++served;
      const TLaidOut qt = QtsLayout(qf, text);
      ASSERT_EQ(width, qt.width) << "\"" << text << "\" at " << f.PixelHeight() << " px";
      ASSERT_EQ(placed.size(), qt.glyphs.size()) << "\"" << text << "\"";
      for (std::size_t i = 0; i < placed.size(); ++i) {
        ASSERT_EQ(placed[i].index, qt.glyphs[i].index) << "\"" << text << "\" glyph " << i;
        ASSERT_EQ(placed[i].x64, qt.glyphs[i].x64) << "\"" << text << "\" glyph " << i;
        ASSERT_EQ(placed[i].y64, qt.glyphs[i].y64) << "\"" << text << "\" glyph " << i;
      }
    }
    EXPECT_EQ(served, int(texts.size())) << f.PixelHeight() << " px: every value shapes as its characters do";
  }
}

TEST(TextShaping, OtherTextsAreLaidOut) {
  const QFont qf = ToQFont(ArialOf(40));
  TPlainShaper shaper(qf, QFontMetrics(qf).ascent(), QRawFont::fromFont(qf));
  int width = 0;
  std::vector<TPlacedGlyph> placed;
  for (const char* text : {"", "Copy RGB Value", "fi", "press any key", "\xC9t\xE9"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(shaper.Shape(text, width, placed));
  }
  // The canvas measures either way as Qt does.
  for (const char* text : {"255,128,0", "press any key", "640 x 480", "fi ff"})
    EXPECT_EQ(MeasureText(ArialOf(40), text).cx, QFontMetrics(qf).horizontalAdvance(QString::fromLatin1(text))) << text;
}

}  // namespace
