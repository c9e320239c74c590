#include "platform/classlib/QtBridge.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <memory>
#include <vector>

QFont ToQFont(const TFont& font) {
  QFont f(QString::fromStdString(font.Name));
  int h = font.PixelHeight();
  if (h <= 0) h = 11;
  if (font.Height > 0) {
    // A positive height is the cell height: scale the em size to fit it.
    f.setPixelSize(h);
    QFontMetrics fm(f);
    int cell = fm.ascent() + fm.descent();
    if (cell > 0) f.setPixelSize(std::max(1, int(std::int64_t(h) * h / cell)));
  } else {
    f.setPixelSize(h);
  }
  f.setBold(font.Style & fsBold);
  f.setItalic(font.Style & fsItalic);
  f.setUnderline(font.Style & fsUnderline);
  f.setStrikeOut(font.Style & fsStrikeOut);
  f.setKerning(false);
  QFont::StyleStrategy strategy = font.Quality == fqNonAntialiased ? QFont::NoAntialias : QFont::PreferAntialias;
  f.setStyleStrategy(QFont::StyleStrategy(strategy | QFont::NoSubpixelAntialias));
  return f;
}

namespace {
bool PlainText(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD) return false;
  return true;
}
}  // namespace

TResolvedFont::~TResolvedFont() = default;

const TResolvedFont::TShaped& TResolvedFont::Find(const std::string& text) const {
  for (std::size_t i = 0; i < shaped_.size(); ++i)
    if (shaped_[i].text == text) {
      if (i != 0) std::swap(shaped_[0], shaped_[i]);
      return shaped_[0];
    }
  constexpr std::size_t kKept = 8;
  if (shaped_.size() == kKept) shaped_.pop_back();
  TShaped s{text, nullptr, 0};
  if (PlainText(text)) {
    s.layout = std::make_unique<QTextLayout>(Latin1(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    s.layout->setTextOption(option);
    s.layout->setCacheEnabled(true);  // the glyphs are drawn from this shaping
    s.layout->beginLayout();
    QTextLine line = s.layout->createLine();
    line.setLineWidth(1e9);
    s.layout->endLayout();
    s.width = qRound(line.horizontalAdvance());
  } else {
    s.width = metrics.horizontalAdvance(Latin1(text));
  }
  shaped_.insert(shaped_.begin(), std::move(s));
  return shaped_[0];
}

int TResolvedFont::Advance(const std::string& text) const { return Find(text).width; }

const QTextLayout* TResolvedFont::Shaped(const std::string& text) const { return Find(text).layout.get(); }

const TResolvedFont& ResolvedFont(const TFont& font) {
  struct Entry {
    TFont key;
    std::unique_ptr<TResolvedFont> value;
  };
  static std::vector<Entry> cache;  // most recent first; the UI thread only
  for (std::size_t i = 0; i < cache.size(); ++i) {
    const TFont& k = cache[i].key;
    if (k.Name == font.Name && k.Height == font.Height && k.Style == font.Style && k.Quality == font.Quality) {
      if (i != 0) std::swap(cache[0], cache[i]);
      return *cache[0].value;
    }
  }
  constexpr std::size_t kKept = 24;
  if (cache.size() == kKept) cache.pop_back();
  QFont q = ToQFont(font);
  Entry e{font, std::make_unique<TResolvedFont>(q)};
  e.key.OnChange = nullptr;
  cache.insert(cache.begin(), std::move(e));
  return *cache[0].value;
}

std::string ToLatin1(const QString& s) {
  std::string out;
  out.reserve(std::size_t(s.size()));
  for (qsizetype i = 0; i < s.size(); ++i) {
    QChar ch = s[i];
    if (ch.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;  // one character, one "?"
    out.push_back(ch.unicode() < 256 ? char(ch.unicode()) : '?');
  }
  return out;
}
