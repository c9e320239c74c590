// TextShaping: a text's glyphs and their places as Qt lays out one line.
//
// The canvas measures and draws a text from one QTextLayout (QtBridge.h,
// TResolvedFont). A value label's text is new at almost every tick, and
// laying it out (itemising, shaping through HarfBuzz, breaking the line)
// was a fifth of a moving tick. TPlainShaper finds the same glyphs and
// places without a layout for texts of the characters the values are made
// of: each character is shaped alone once, and each pair of them once; a
// text whose characters and neighbouring pairs all shape as the characters
// do alone (each its own glyph, the next one an advance further on, on one
// baseline) is those glyphs at the running sum of the advances. Kerning is
// off in every font the canvas uses, and a ligature or a contextual form
// would show in the pair that makes it: such a pair, and any other
// character, goes through the layout as before. Positions are in Qt's 1/64
// pixel, the width Qt's own rounding of the line's advance.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QTextLayout>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A glyph of a shaped text and its pen position, in 1/64 pixel from the
// top-left corner TCanvas::TextOut draws the text at (the baseline at the
// font's ascent).
struct TPlacedGlyph {
  quint32 index;
  std::int32_t x64, y64;
};

// The text (8-bit, Latin-1) laid out as one line that does not wrap, its
// glyphs kept for drawing.
std::unique_ptr<QTextLayout> LayOutLine(const std::string& text, const QFont& font);
// The width TCanvas measures for a laid-out line: its advance, rounded by Qt.
int LineWidth(const QTextLayout& layout);
// The glyphs of a laid-out line where TCanvas::TextOut draws them for a
// font of that ascent (pixels); false when one comes from another font
// than glyphFont (a fallback for a character it lacks).
bool PlacedGlyphs(const QTextLayout& layout, int ascent, const QRawFont& glyphFont, std::vector<TPlacedGlyph>& out);

class TPlainShaper {
 public:
  // The characters values are made of: digits, the hexadecimal letters,
  // and the separators of the notations and of a position.
  static constexpr const char* kCharacters = "0123456789ABCDEF#,.-% x/na";

  TPlainShaper(const QFont& font, int ascent, const QRawFont& glyphFont);
  // True, with width and placed as the layout gives them, for a text this
  // shortcut serves; false otherwise (nothing changed).
  bool Shape(const std::string& text, int& width, std::vector<TPlacedGlyph>& placed);

 private:
  struct TAlone {
    int state = 0;  // 0 not shaped yet, 1 one glyph of its own, -1 otherwise
    quint32 glyph = 0;
    std::int32_t advance64 = 0;
  };
  const TAlone& Alone(unsigned char c);
  bool PairShapesAlone(unsigned char a, unsigned char b);
  QFont font_;
  int ascent_;
  QRawFont glyphFont_;
  std::int32_t baseline64_ = 0;
  bool baselineKnown_ = false;
  std::array<std::int8_t, 256> slot_{};  // character -> its place in kCharacters + 1; 0 for others
  std::array<TAlone, 32> alone_{};
  std::array<std::int8_t, 32 * 32> pairs_{};  // 0 not shaped yet, 1 as alone, -1 otherwise
};
