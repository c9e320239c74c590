// ZoAATTextCache: the coverage masks of texts drawn before, so that a value
// that comes back is not rasterised, measured or blurred again.
//
// TZoAATFontEx::TextOut makes at most two masks before it blends anything:
// the text's (rendered, outlined, mirrored, then blurred by the effect) and,
// with the shadow on, the shadow's (the text's before that blur, blurred by
// the shadow's own strength). Both depend on nothing but the text, the
// canvas font's typeface (name, height, style, escapement, smoothing; not
// its colour), the mask quality, the device scale of the canvas, and the
// effect's outline, mirrors, blur and shadow blur. Colours, opacities,
// offsets and fills are applied afterwards, at each drawing, so a kept text
// blends exactly as a new one. A spray scatters at random: sprayed texts
// are never kept.
//
// The cache sits in front of the drawing memo (ZoAATTextMemo.h), which
// copies a whole drawing when its background did not change either; this
// one serves a text that comes back over another background, or after more
// than two others (a value label's colours and positions).
//
// Memory: one cache for the process (the UI thread only), at most
// kTextCacheBudget bytes counted whole (masks, text, bookkeeping); past it
// the texts used longest ago are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "toolkit/ZoAATFont.h"

constexpr std::size_t kTextCacheBudget = std::size_t(2) << 20;

// What makes a text's masks.
struct TZoAATTextKey {
  std::string text;
  std::string fontName;
  int fontHeight = 0;
  int fontStyle = 0;
  int escapement = 0;
  int smoothing = 0;  // TFontQuality
  int quality = 0;    // TZoAATQuality
  int deviceScale = 1;
  bool outline = false, horzMirror = false, vertMirror = false;
  int blur = 0;
  bool shadow = false;
  int shadowBlur = 0;
  bool operator==(const TZoAATTextKey&) const = default;
};

// The key of text drawn by fontEx on its canvas as it stands.
TZoAATTextKey TextKeyOf(const TZoAATFontEx& fontEx, const std::string& text);

struct TZoAATKeptMasks {
  TZoAATMask text{nullptr};
  std::unique_ptr<TZoAATMask> shadow;  // with the shadow on only
};

class TZoAATTextCache {
 public:
  // The masks kept for key, now the most recently used; nullptr when none.
  const TZoAATKeptMasks* Find(const TZoAATTextKey& key);
  // Keeps copies of the masks (shadow may be nullptr), dropping the texts
  // used longest ago past the budget.
  void Keep(const TZoAATTextKey& key, const TZoAATMask& text, const TZoAATMask* shadow);
  std::size_t Bytes() const { return bytes_; }
  std::size_t Count() const { return entries_.size(); }
  void Clear();

 private:
  struct THash {
    std::size_t operator()(const TZoAATTextKey& k) const;
  };
  struct TEntry {
    TZoAATTextKey key;
    TZoAATKeptMasks masks;
    std::size_t bytes = 0;
  };
  std::list<TEntry> entries_;  // most recently used first
  std::unordered_map<TZoAATTextKey, std::list<TEntry>::iterator, THash> index_;
  std::size_t bytes_ = 0;
};

// The process's cache.
TZoAATTextCache& AATTextCache();
