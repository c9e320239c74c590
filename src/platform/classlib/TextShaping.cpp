#include "platform/classlib/TextShaping.h"

#include <QGlyphRun>
#include <QTextOption>

#include <cstring>

#include "raster/Rounding.h"

namespace {
// Qt's positions are its 1/64 pixel units as reals: times 64 they are whole.
std::int32_t In64ths(qreal v) { return std::int32_t(RoundHalfEven(v * 64)); }
}  // namespace

std::unique_ptr<QTextLayout> LayOutLine(const std::string& text, const QFont& font) {
  auto layout = std::make_unique<QTextLayout>(QString::fromLatin1(text.data(), qsizetype(text.size())), font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);  // the glyphs are drawn from this shaping
  layout->beginLayout();
  QTextLine line = layout->createLine();
  line.setLineWidth(1e9);
  layout->endLayout();
  return layout;
}

int LineWidth(const QTextLayout& layout) { return qRound(layout.lineAt(0).horizontalAdvance()); }

bool PlacedGlyphs(const QTextLayout& layout, int ascent, const QRawFont& glyphFont, std::vector<TPlacedGlyph>& out) {
  out.clear();
  // Where TCanvas::TextOut draws the layout: its line's baseline at the ascent.
  const std::int32_t baseline64 = In64ths(ascent - layout.lineAt(0).ascent());
  for (const QGlyphRun& run : layout.glyphRuns()) {
    if (!(run.rawFont() == glyphFont)) {
      out.clear();
      return false;
    }
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size(); ++i)
      out.push_back({indexes[i], In64ths(positions[i].x()), In64ths(positions[i].y()) + baseline64});
  }
  return true;
}

TPlainShaper::TPlainShaper(const QFont& font, int ascent, const QRawFont& glyphFont)
    : font_(font), ascent_(ascent), glyphFont_(glyphFont) {
  for (std::size_t i = 0; kCharacters[i]; ++i) slot_[static_cast<unsigned char>(kCharacters[i])] = std::int8_t(i + 1);
}

const TPlainShaper::TAlone& TPlainShaper::Alone(unsigned char c) {
  TAlone& a = alone_[std::size_t(slot_[c] - 1)];
  if (a.state != 0) return a;
  a.state = -1;
  const std::unique_ptr<QTextLayout> layout = LayOutLine(std::string(1, char(c)), font_);
  std::vector<TPlacedGlyph> placed;
  if (!PlacedGlyphs(*layout, ascent_, glyphFont_, placed) || placed.size() != 1 || placed[0].x64 != 0) return a;
  if (!baselineKnown_) {
    baseline64_ = placed[0].y64;
    baselineKnown_ = true;
  }
  if (placed[0].y64 != baseline64_) return a;
  a.glyph = placed[0].index;
  a.advance64 = In64ths(layout->lineAt(0).horizontalAdvance());
  a.state = 1;
  return a;
}

bool TPlainShaper::PairShapesAlone(unsigned char a, unsigned char b) {
  std::int8_t& known = pairs_[std::size_t(slot_[a] - 1) * 32 + std::size_t(slot_[b] - 1)];
  if (known != 0) return known > 0;
  known = -1;
  const TAlone& first = Alone(a);
  const TAlone& second = Alone(b);
  if (first.state < 0 || second.state < 0) return false;
  const char text[2] = {char(a), char(b)};
  const std::unique_ptr<QTextLayout> layout = LayOutLine(std::string(text, 2), font_);
  std::vector<TPlacedGlyph> placed;
  if (!PlacedGlyphs(*layout, ascent_, glyphFont_, placed) || placed.size() != 2) return false;
  const bool same = placed[0].index == first.glyph && placed[0].x64 == 0 && placed[0].y64 == baseline64_ &&
                    placed[1].index == second.glyph && placed[1].x64 == first.advance64 &&
                    placed[1].y64 == baseline64_ &&
                    In64ths(layout->lineAt(0).horizontalAdvance()) == first.advance64 + second.advance64;
  if (same) known = 1;
  return same;
}

bool TPlainShaper::Shape(const std::string& text, int& width, std::vector<TPlacedGlyph>& placed) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (slot_[c] == 0 || Alone(c).state < 0) return false;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!PairShapesAlone(static_cast<unsigned char>(text[i - 1]), static_cast<unsigned char>(text[i]))) return false;
  placed.clear();
  std::int32_t x64 = 0;
  for (unsigned char c : text) {
    const TAlone& a = Alone(c);
    placed.push_back({a.glyph, x64, baseline64_});
    x64 += a.advance64;
  }
  // The line's advance as Qt rounds it: a sum of 1/64ths is exact as a real.
  width = qRound(x64 / 64.0);
  return true;
}
