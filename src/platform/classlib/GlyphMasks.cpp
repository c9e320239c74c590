#include "platform/classlib/GlyphMasks.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <array>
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

// The ink of a drawing: the box of its non-zero coverage. Blitted: offset
// from the whole pixel of the first pen; filled: raster pixels.
struct TInk {
  int left = 0, top = 0, w = 0, h = 0;
  std::vector<std::uint8_t> coverage;  // h rows of w bytes
};

// Glyphs whose inks meet are drawn together, as Qt draws them in the text;
// more than this many in one such group and the text goes to Qt.
constexpr int kMostTogether = 4;

// A glyph and its pen, in 1/64 pixel.
struct TGlyphPen {
  quint32 glyph = 0;
  std::int64_t x = 0, y = 0;
  bool operator==(const TGlyphPen&) const = default;
};

// What a drawing is of: one glyph, or the glyphs of a group, in the order
// the text draws them. Blitted: the pens less the first one's whole pixels
// (Qt draws the same bytes at every whole pixel, so its fractions decide).
// Filled: the pens and the text's origin as they are, for a path filled
// elsewhere rounds its curves' control points differently in the last bits.
struct TKey {
  unsigned font = 0;
  bool filled = false;
  std::int64_t originX = 0, originY = 0;
  int count = 0;
  std::array<TGlyphPen, kMostTogether> pens{};
  bool operator==(const TKey& o) const {
    return font == o.font && filled == o.filled && originX == o.originX && originY == o.originY && count == o.count &&
           std::equal(pens.begin(), pens.begin() + count, o.pens.begin());
  }
};

struct TKeyHash {
  std::size_t operator()(const TKey& k) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
      h ^= v;
      h *= 1099511628211ull;
    };
    mix(k.font);
    mix(k.filled);
    mix(std::uint64_t(k.originX));
    mix(std::uint64_t(k.originY));
    for (int i = 0; i < k.count; ++i) {
      mix(k.pens[std::size_t(i)].glyph);
      mix(std::uint64_t(k.pens[std::size_t(i)].x));
      mix(std::uint64_t(k.pens[std::size_t(i)].y));
    }
    return std::size_t(h);
  }
};

struct TEntry {
  std::unique_ptr<TInk> ink;  // nullptr: never composed (its ink ran off the raster it was drawn on)
  std::uint64_t used = 0;
};

// The non-zero box of image as ink, offset by (ox, oy); nullptr when it
// touches the image's edge (some of it may be cut off), or only its right
// or bottom edge when the image's top-left corner is the raster's own.
std::unique_ptr<TInk> InkOf(const QImage& image, int ox, int oy, bool rasterCorner = false) {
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
  if ((!rasterCorner && (x0 == 0 || y0 == 0)) || x1 == w - 1 || y1 == h - 1) return nullptr;
  ink->left = x0 + ox, ink->top = y0 + oy;
  ink->w = x1 - x0 + 1, ink->h = y1 - y0 + 1;
  ink->coverage.resize(std::size_t(ink->w) * ink->h);
  for (int y = 0; y < ink->h; ++y)
    std::memcpy(ink->coverage.data() + std::size_t(y) * ink->w, image.constScanLine(y0 + y) + x0, ink->w);
  return ink;
}

// Qt draws the glyphs, white on black, as TCanvas::TextOut would: the
// painter moved to origin, each glyph at its pen (pixels).
void DrawGlyphs(QImage& image, const QRawFont& font, const TKey& key, QPoint origin, QPointF shift) {
  image.fill(0);
  QPainter p(&image);
  p.setPen(Qt::white);
  p.translate(origin);
  QList<quint32> glyphs;
  QList<QPointF> pens;
  for (int i = 0; i < key.count; ++i) {
    const TGlyphPen& pen = key.pens[std::size_t(i)];
    glyphs.push_back(pen.glyph);
    pens.push_back(shift + QPointF(pen.x / double(kFractions), pen.y / double(kFractions)));
  }
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(glyphs);
  run.setPositions(pens);
  p.drawGlyphRun(QPointF(0, 0), run);
}

// The box the key's glyphs' outlines take from the first pen's whole pixel.
QRectF OutlineBox(const QRawFont& font, const TKey& key) {
  QRectF box;
  for (int i = 0; i < key.count; ++i) {
    const TGlyphPen& pen = key.pens[std::size_t(i)];
    box |= font.boundingRect(pen.glyph).translated(pen.x / double(kFractions), pen.y / double(kFractions));
  }
  return box;
}

// Blitted: drawn anywhere with room around the outlines.
std::unique_ptr<TInk> DrawBlitted(const QRawFont& font, const TKey& key) {
  const QRectF box = OutlineBox(font, key);
  int margin = 4 + int(font.pixelSize()) / 8;
  for (int attempt = 0; attempt < 3; ++attempt, margin *= 2) {
    const int left = int(std::floor(box.left())), top = int(std::floor(box.top()));
    const int ox = margin - left, oy = margin - top;
    QImage image(int(std::ceil(box.right())) - left + 2 * margin + 1,
                 int(std::ceil(box.bottom())) - top + 2 * margin + 1, QImage::Format_Alpha8);
    DrawGlyphs(image, font, key, {0, 0}, QPointF(ox, oy));
    if (std::unique_ptr<TInk> ink = InkOf(image, -ox, -oy)) return ink;
  }
  return nullptr;
}

// Filled: drawn where the text puts them, on a raster reaching from the
// raster's top-left corner to past their outlines.
std::unique_ptr<TInk> DrawFilled(const QRawFont& font, const TKey& key) {
  const QRectF box = OutlineBox(font, key);
  const int margin = 4 + int(font.pixelSize()) / 8;
  const double right = double(key.originX) + box.right(), bottom = double(key.originY) + box.bottom();
  if (right < 0 || bottom < 0 || right > 1 << 14 || bottom > 1 << 14) return nullptr;
  QImage image(int(std::ceil(right)) + margin, int(std::ceil(bottom)) + margin, QImage::Format_Alpha8);
  DrawGlyphs(image, font, key, QPoint(int(key.originX), int(key.originY)), QPointF(0, 0));
  // Ink cut at the raster's top or left edge is cut there in the text too.
  return InkOf(image, 0, 0, true);
}

class TGlyphStore {
 public:
  // A new text begins: what it finds is not dropped before it ends.
  void Begin() { ++clock_; }

  // The ink of the key's glyphs, drawn now when new; nullptr when it
  // cannot be composed.
  const TInk* Find(const TResolvedFont& font, const TKey& key) {
    auto [it, added] = entries_.try_emplace(key);
    TEntry& e = it->second;
    e.used = clock_;
    if (added) {
      e.ink = key.filled ? DrawFilled(font.GlyphFont(), key) : DrawBlitted(font.GlyphFont(), key);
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

// The key of glyphs pens[first..], count of them, drawn from (x, y), and
// where its ink's box is measured from (raster pixels).
TKey KeyOf(const TResolvedFont& font, bool filled, int x, int y, const TGlyphPen* pens, int count, TPoint& from) {
  TKey k;
  k.font = font.id;
  k.filled = filled;
  k.count = count;
  if (filled) {
    k.originX = x, k.originY = y;
    std::copy(pens, pens + count, k.pens.begin());
    from = {0, 0};
    return k;
  }
  int left, across, top, down;
  SplitFraction(std::int64_t(x) * kFractions + pens[0].x, left, across);
  SplitFraction(std::int64_t(y) * kFractions + pens[0].y, top, down);
  for (int i = 0; i < count; ++i)
    k.pens[std::size_t(i)] = {pens[i].glyph, pens[i].x - pens[0].x + across, pens[i].y - pens[0].y + down};
  from = {left, top};
  return k;
}

int Root(std::vector<int>& group, int i) {
  while (group[std::size_t(i)] != i) i = group[std::size_t(i)] = group[std::size_t(group[std::size_t(i)])];
  return i;
}

}  // namespace

bool DrawWhiteText(TRaster8View raster, const TRect& clip, int x, int y, const TResolvedFont& font,
                   const std::string& text) {
  if (!raster.bits || font.font.underline() || font.font.strikeOut() || font.font.overline()) return false;
  const std::vector<TPlacedGlyph>* glyphs = font.Placed(text);
  if (!glyphs) return false;
  TGlyphStore& store = Store();
  store.Begin();
  TTrimAtEnd trim;
  const int pixels = font.font.pixelSize();
  const bool filled =
      pixels <= 0 || std::int64_t(pixels) * pixels > std::int64_t(CachedGlyphLimit()) * CachedGlyphLimit();
  // The UI thread only; kept to spare the allocations.
  static std::vector<TGlyphPen> pens;
  static std::vector<TPlacedInk> alone, placed;
  static std::vector<int> group;
  pens.clear();
  alone.clear();
  placed.clear();
  for (const TPlacedGlyph& g : *glyphs) pens.push_back({g.index, g.x64, g.y64});
  // Each glyph alone first: where its ink lies.
  for (std::size_t i = 0; i < pens.size(); ++i) {
    TPoint from;
    const TInk* ink = store.Find(font, KeyOf(font, filled, x, y, &pens[i], 1, from));
    if (!ink) return false;
    alone.push_back({ink, Bounds(from.X + ink->left, from.Y + ink->top, ink->w, ink->h)});
  }
  // Glyphs whose inks meet go together, drawn as the text draws them.
  group.resize(pens.size());
  for (std::size_t i = 0; i < pens.size(); ++i) group[i] = int(i);
  bool together = false;
  for (std::size_t i = 0; i < pens.size(); ++i)
    for (std::size_t j = i + 1; j < pens.size(); ++j)
      if (alone[i].ink->w > 0 && alone[j].ink->w > 0 && Meet(alone[i].box, alone[j].box)) {
        group[std::size_t(Root(group, int(j)))] = Root(group, int(i));
        together = true;
      }
  for (std::size_t i = 0; i < pens.size(); ++i) {
    if (alone[i].ink->w == 0) continue;
    if (!together) {
      placed.push_back(alone[i]);
      continue;
    }
    const int root = Root(group, int(i));
    if (root != int(i)) continue;  // drawn with the group's first glyph
    TGlyphPen members[kMostTogether];
    int count = 0;
    for (std::size_t j = i; j < pens.size(); ++j)
      if (Root(group, int(j)) == root) {
        if (count == kMostTogether) return false;
        members[count++] = pens[j];
      }
    if (count == 1) {
      placed.push_back(alone[i]);
      continue;
    }
    TPoint from;
    const TInk* ink = store.Find(font, KeyOf(font, filled, x, y, members, count, from));
    if (!ink) return false;
    placed.push_back({ink, Bounds(from.X + ink->left, from.Y + ink->top, ink->w, ink->h)});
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
