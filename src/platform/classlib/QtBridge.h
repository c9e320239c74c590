// QtBridge: conversions between the class library's types and Qt's.
// Only files of src/platform include this.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Graphics.h"

QFont ToQFont(const TFont& font);

// The resolved font and its metrics for a TFont, kept for reuse: resolving a
// font is far dearer than drawing a short text with it.
struct TResolvedFont {
  TResolvedFont(const QFont& f) : font(f), metrics(f) {}
  ~TResolvedFont();
  QFont font;
  QFontMetrics metrics;
  // metrics.horizontalAdvance(text), remembered for the last few texts.
  int Advance(const std::string& text) const;
  // The text shaped once, as a one-line layout that both measures it and
  // draws it (drawn at the baseline metrics.ascent() it gives the bytes of
  // QPainter::drawText, measured the width of horizontalAdvance); nullptr
  // for a text Qt treats specially in one of them: control characters,
  // the soft hyphen (a layout shows it at the line's end) and U+009C (the
  // end of a measured string for QFontMetrics). Kept for the last few texts.
  const QTextLayout* Shaped(const std::string& text) const;

 private:
  struct TShaped {
    std::string text;
    std::unique_ptr<QTextLayout> layout;  // nullptr: not shaped here
    int width = 0;
  };
  const TShaped& Find(const std::string& text) const;
  mutable std::vector<TShaped> shaped_;  // most recent first
};
const TResolvedFont& ResolvedFont(const TFont& font);
inline QColor ToQColor(TColor c) {
  ColorRef rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
inline QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), int(s.size())); }
// Text leaving Qt for the 8-bit world: characters Latin-1 cannot hold become "?".
std::string ToLatin1(const QString& s);
