// The text masks kept between drawings, by what makes them.
#include "toolkit/ZoAATTextCache.h"

#include <functional>

namespace {

// Bytes a mask's coverage takes.
std::size_t CoverageBytes(const TZoAATMask& m) { return std::size_t(m.Stride()) * std::size_t(m.Height()); }

}  // namespace

TZoAATTextKey TextKeyOf(const TZoAATFontEx& fontEx, const std::string& text) {
  TZoAATTextKey k;
  k.text = text;
  const TZoAATEffect& e = fontEx.Effect();
  if (const TCanvas* c = fontEx.Canvas) {
    const TFont& f = c->Font;
    k.fontName = f.Name;
    k.fontHeight = f.Height;
    k.fontStyle = f.Style;
    k.escapement = f.Escapement;
    k.smoothing = f.Quality;
    k.deviceScale = c->Scale();
  }
  k.quality = fontEx.Mask().Quality();
  k.outline = e.Outline();
  k.horzMirror = e.HorzMirror();
  k.vertMirror = e.VertMirror();
  k.blur = e.Blur();
  k.shadow = e.Shadow().Enabled();
  k.shadowBlur = k.shadow ? e.Shadow().Blur() : 0;
  return k;
}

std::size_t TZoAATTextCache::THash::operator()(const TZoAATTextKey& k) const {
  std::size_t h = std::hash<std::string>()(k.text);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>()(k.fontName));
  for (int v : {k.fontHeight, k.fontStyle, k.escapement, k.smoothing, k.quality, k.deviceScale, int(k.outline),
                int(k.horzMirror), int(k.vertMirror), k.blur, int(k.shadow), k.shadowBlur})
    mix(std::size_t(v));
  return h;
}

const TZoAATKeptMasks* TZoAATTextCache::Find(const TZoAATTextKey& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, it->second);
  return &it->second->masks;
}

void TZoAATTextCache::Keep(const TZoAATTextKey& key, const TZoAATMask& text, const TZoAATMask* shadow) {
  if (auto it = index_.find(key); it != index_.end()) {
    bytes_ -= it->second->bytes;
    entries_.erase(it->second);
    index_.erase(it);
  }
  entries_.emplace_front();
  TEntry& e = entries_.front();
  e.key = key;
  e.masks.text.Assign(text);
  if (shadow) {
    e.masks.shadow = std::make_unique<TZoAATMask>(nullptr);
    e.masks.shadow->Assign(*shadow);
  }
  e.bytes = sizeof(TEntry) + 2 * key.text.size() + key.fontName.size() + CoverageBytes(e.masks.text) +
            (shadow ? CoverageBytes(*e.masks.shadow) : 0);
  bytes_ += e.bytes;
  index_.emplace(e.key, entries_.begin());
  while (bytes_ > kTextCacheBudget && entries_.size() > 1) {
    TEntry& last = entries_.back();
    bytes_ -= last.bytes;
    index_.erase(last.key);
    entries_.pop_back();
  }
}

void TZoAATTextCache::Clear() {
  index_.clear();
  entries_.clear();
  bytes_ = 0;
}

TZoAATTextCache& AATTextCache() {
  static TZoAATTextCache cache;
  return cache;
}
