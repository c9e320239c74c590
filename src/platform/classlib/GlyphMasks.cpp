#include "platform/classlib/GlyphMasks.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/classlib/QtBridge.h"

namespace {

constexpr int kFractions = 64;  // Qt places glyphs in 1/64 pixel

// Qt blits glyphs from its own glyph cache up to this pixel size (squared
// against the transform's determinant, 1 here) and fills their outlines as
// one path above it; QT_MAX_CACHED_GLYPH_SIZE moves the limit, as in Qt.
int CachedGlyphLimit() {
  static const int limit = [] {
    const int env = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
    return env > 0 ? env : 64;
  }();
  return limit;
}

// A glyph's ink drawn alone: the box of its non-zero coverage. Blitted
// glyphs: offset from the whole pixel of the pen position; filled ones:
// raster pixels.
struct TInk {
  int left = 0, top = 0, w = 0, h = 0;
  std::vector<std::uint8_t> coverage;  // h rows of w bytes
};

// Where a glyph is drawn. Blitted: the fractions of its pen position (Qt
// draws the same bytes at every whole pixel). Filled: the text's origin and
// the pen position from it, as they are, for a path filled elsewhere rounds
// its curves' control points differently in the last bits.
struct TKey {
  unsigned font;
  quint32 glyph;
  bool filled;
  std::int64_t x, y, originX, originY;
  bool operator==(const TKey&) const = default;
};

struct TKeyHash {
  std::size_t operator()(const TKey& k) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint64_t v : {std::uint64_t(k.font), std::uint64_t(k.glyph), std::uint64_t(k.filled), std::uint64_t(k.x),
                            std::uint64_t(k.y), std::uint64_t(k.originX), std::uint64_t(k.originY)}) {
      h ^= v;
      h *= 1099511628211ull;
    }
    return std::size_t(h);
  }
};

struct TEntry {
  std::unique_ptr<TInk> ink;  // nullptr: this glyph is never composed there (its ink ran off its raster)
  std::uint64_t used = 0;
};

// The non-zero box of image as ink, offset by (ox, oy); nullptr when it
// touches the image's edge (some of it may be cut off).
std::unique_ptr<TInk> InkOf(const QImage& image, int ox, int oy) {
  const int w = image.width(), h = image.height();
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = image.constScanLine(y);
    for (int x = 0; x < w; ++x)
      if (row[x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  auto ink = std::make_unique<TInk>();
  if (x1 < 0) return ink;  // no ink: a space
  if (x0 == 0 || y0 == 0 || x1 == w - 1 || y1 == h - 1) return nullptr;
  ink->left = x0 + ox, ink->top = y0 + oy;
  ink->w = x1 - x0 + 1, ink->h = y1 - y0 + 1;
  ink->coverage.resize(std::size_t(ink->w) * ink->h);
  for (int y = 0; y < ink->h; ++y)
    std::memcpy(ink->coverage.data() + std::size_t(y) * ink->w, image.constScanLine(y0 + y) + x0, ink->w);
  return ink;
}

// Qt draws the glyph alone, white on black, as TCanvas::TextOut would: the
// painter moved to origin, the glyph at pen (in 1/64 pixel).
void DrawGlyph(QImage& image, const QRawFont& font, quint32 glyph, QPoint origin, QPointF pen) {
  image.fill(0);
  QPainter p(&image);
  p.setPen(Qt::white);
  p.translate(origin);
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes({glyph});
  run.setPositions({pen});
  p.drawGlyphRun(QPointF(0, 0), run);
}

// A blitted glyph at a fraction: drawn anywhere with room around its box.
std::unique_ptr<TInk> DrawBlitted(const QRawFont& font, quint32 glyph, int across, int down) {
  const QRectF box = font.boundingRect(glyph);
  int margin = 4 + int(font.pixelSize()) / 8;
  for (int attempt = 0; attempt < 3; ++attempt, margin *= 2) {
    const int left = int(std::floor(box.left())), top = int(std::floor(box.top()));
    const int ox = margin - left, oy = margin - top;
    QImage image(int(std::ceil(box.right())) - left + 2 * margin + 1,
                 int(std::ceil(box.bottom())) - top + 2 * margin + 1, QImage::Format_Alpha8);
    DrawGlyph(image, font, glyph, {0, 0}, {ox + across / double(kFractions), oy + down / double(kFractions)});
    if (std::unique_ptr<TInk> ink = InkOf(image, -ox, -oy)) return ink;
  }
  return nullptr;
}

// A filled glyph: drawn where the text puts it, on a raster reaching from
// the raster's top-left corner to past its box.
std::unique_ptr<TInk> DrawFilled(const QRawFont& font, quint32 glyph, QPoint origin, std::int64_t x64,
                                 std::int64_t y64) {
  const QRectF box = font.boundingRect(glyph);
  const QPointF pen(x64 / double(kFractions), y64 / double(kFractions));
  const int margin = 4 + int(font.pixelSize()) / 8;
  const double right = origin.x() + pen.x() + box.right(), bottom = origin.y() + pen.y() + box.bottom();
  if (right < 0 || bottom < 0 || right > 1 << 14 || bottom > 1 << 14) return nullptr;
  QImage image(int(std::ceil(right)) + margin, int(std::ceil(bottom)) + margin, QImage::Format_Alpha8);
  DrawGlyph(image, font, glyph, origin, pen);
  return InkOf(image, 0, 0);  // also nullptr when the ink reaches the raster's top or left edge
}

class TGlyphStore {
 public:
  // A new text begins: what it finds is not dropped before it ends.
  void Begin() { ++clock_; }

  // The ink of the glyph there, drawn now when new; nullptr when it
  // cannot be composed.
  const TInk* Find(const TResolvedFont& font, const TKey& key) {
    auto [it, added] = entries_.try_emplace(key);
    TEntry& e = it->second;
    e.used = clock_;
    if (added) {
      const QRawFont& raw = font.GlyphFont();
      e.ink = key.filled ? DrawFilled(raw, key.glyph, QPoint(int(key.originX), int(key.originY)), key.x, key.y)
                         : DrawBlitted(raw, key.glyph, int(key.x), int(key.y));
      bytes_ += Bytes(e);
    }
    return e.ink.get();
  }

  // Back under the budget: the glyphs used longest ago go, down to seven
  // eighths of it, never those of the text under way.
  void Trim() {
    if (bytes_ <= kGlyphMaskBudget) return;
    std::vector<std::unordered_map<TKey, TEntry, TKeyHash>::iterator> byAge;
    byAge.reserve(entries_.size());
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.used < clock_) byAge.push_back(it);
    std::sort(byAge.begin(), byAge.end(), [](auto a, auto b) { return a->second.used < b->second.used; });
    for (auto it : byAge) {
      if (bytes_ <= kGlyphMaskBudget / 8 * 7) break;
      bytes_ -= Bytes(it->second);
      entries_.erase(it);
    }
  }

  void Forget(unsigned fontId) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->first.font != fontId) {
        ++it;
        continue;
      }
      bytes_ -= Bytes(it->second);
      it = entries_.erase(it);
    }
  }

  std::size_t Bytes() const { return bytes_; }

 private:
  static std::size_t Bytes(const TEntry& e) {
    return sizeof(TKey) + sizeof(TEntry) + (e.ink ? sizeof(TInk) + e.ink->coverage.size() : 0);
  }
  std::unordered_map<TKey, TEntry, TKeyHash> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
};

TGlyphStore& Store() {
  static TGlyphStore store;
  return store;
}

// Floor of v / 64 and the remainder 0..63, for negative v too.
void SplitFraction(std::int64_t v, int& whole, int& fraction) {
  const std::int64_t w = v >= 0 ? v / kFractions : -((-v + kFractions - 1) / kFractions);
  whole = int(w);
  fraction = int(v - w * kFractions);
}

struct TPlacedInk {
  const TInk* ink;
  TRect box;  // raster pixels
};

bool Meet(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

class TTrimAtEnd {
 public:
  ~TTrimAtEnd() { Store().Trim(); }
};

}  // namespace

bool DrawWhiteText(TRaster8View raster, const TRect& clip, int x, int y, const TResolvedFont& font,
                   const std::string& text) {
  if (!raster.bits || font.font.underline() || font.font.strikeOut() || font.font.overline()) return false;
  const std::vector<TPlacedGlyph>* glyphs = font.Placed(text);
  if (!glyphs) return false;
  TGlyphStore& store = Store();
  store.Begin();
  TTrimAtEnd trim;
  static std::vector<TPlacedInk> placed;  // the UI thread only; kept to spare the allocation
  placed.clear();
  const int pixels = font.font.pixelSize();
  const bool filled =
      pixels <= 0 || std::int64_t(pixels) * pixels > std::int64_t(CachedGlyphLimit()) * CachedGlyphLimit();
  for (const TPlacedGlyph& g : *glyphs) {
    if (filled) {
      const TInk* ink = store.Find(font, {font.id, g.index, true, g.x64, g.y64, x, y});
      if (!ink) return false;
      if (ink->w > 0) placed.push_back({ink, Bounds(ink->left, ink->top, ink->w, ink->h)});
      continue;
    }
    int left, across, top, down;
    SplitFraction(std::int64_t(x) * kFractions + g.x64, left, across);
    SplitFraction(std::int64_t(y) * kFractions + g.y64, top, down);
    const TInk* ink = store.Find(font, {font.id, g.index, false, across, down, 0, 0});
    if (!ink) return false;
    if (ink->w > 0) placed.push_back({ink, Bounds(left + ink->left, top + ink->top, ink->w, ink->h)});
  }
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j)
      if (Meet(placed[i].box, placed[j].box)) return false;
  const TRect area = clip.Intersect(Bounds(0, 0, raster.width, raster.height));
  for (const TPlacedInk& p : placed) {
    const TRect r = p.box.Intersect(area);
    for (int row = r.Top; row < r.Bottom; ++row) {
      const std::uint8_t* d = raster.Row(row) + r.Left;
      if (std::any_of(d, d + r.Width(), [](std::uint8_t v) { return v != 0; })) return false;
    }
  }
  for (const TPlacedInk& p : placed) {
    const TRect r = p.box.Intersect(area);
    for (int row = r.Top; row < r.Bottom; ++row)
      std::memcpy(raster.Row(row) + r.Left,
                  p.ink->coverage.data() + std::size_t(row - p.box.Top) * p.ink->w + (r.Left - p.box.Left),
                  std::size_t(r.Width()));
  }
  return true;
}

std::size_t GlyphMaskBytes() { return Store().Bytes(); }

void ForgetGlyphMasks(unsigned fontId) { Store().Forget(fontId); }
