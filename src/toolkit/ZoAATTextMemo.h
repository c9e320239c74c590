// ZoAATTextMemo: remembers one anti-aliased text drawing so that drawing
// the same again costs a copy instead of a rasterisation.
//
// TZoAATFontEx::TextOut is a pure function of its inputs per destination
// pixel: the text, its place, the canvas font and brush, the effect, the
// mask quality, and the pixel that was under it. The memo keeps those
// inputs (the pixels as the canvas's clip held them before drawing) and the
// pixels after drawing, for the last two drawings (a fade text alternates
// between two lines, a value between two colours). When the next drawing
// has equal inputs and its clip lies inside a remembered one, the
// remembered pixels are written back; otherwise the text is drawn and
// remembered in place of the older one. Random effects (noise, spray) are
// drawn once and then kept as drawn.
//
// Pixel layout: both snapshots are rows of blue, green, red bytes of the
// remembered clip rectangle's raster pixels, top-down, 3 bytes a pixel, no
// padding. Coordinates are canvas coordinates (the canvas origin applied),
// so the memo of a control keeps working wherever the control's canvas
// points; the canvas's scale is one of the inputs. Canvases that are not
// 24-bit are always drawn, never remembered.
//
// Extent() does the same for measuring (TextExtent creates a scaled font
// each time): it remembers the last text, font, quality and effect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classlib/Graphics.h"
#include "toolkit/ZoAATFont.h"

// Every setting of an effect that changes its pixels, in a fixed order;
// equal signatures draw equal pixels. The texture picture takes part by a
// hash of its bytes when the texture is on.
std::vector<std::int64_t> EffectSignature(const TZoAATEffect& effect);

class TZoAATTextMemo {
 public:
  // fontEx.TextOut(x, y, text) on fontEx.Canvas, or the remembered result.
  // True when it rasterised.
  bool TextOut(TZoAATFontEx& fontEx, int x, int y, const std::string& text);
  // fontEx.TextExtent(text), measured only when an input changed.
  TSize Extent(TZoAATFontEx& fontEx, const std::string& text);
  void Forget();

 private:
  struct TDrawKey {
    std::string text;
    int x = 0, y = 0;
    TFont font;
    TBrush brush;
    TZoAATQuality quality = aqNormal;
    std::vector<std::int64_t> effect;
    int scale = 1;
    bool operator==(const TDrawKey& o) const {
      return text == o.text && x == o.x && y == o.y && font.SameAs(o.font) && brush.Color == o.brush.Color &&
             brush.Style == o.brush.Style && quality == o.quality && effect == o.effect && scale == o.scale;
    }
  };
  struct TExtentKey {
    std::string text;
    TFont font;
    TZoAATQuality quality = aqNormal;
    std::vector<std::int64_t> effect;
    bool operator==(const TExtentKey& o) const {
      return text == o.text && font.SameAs(o.font) && quality == o.quality && effect == o.effect;
    }
  };

  struct TDrawing {
    bool drawn = false;
    TDrawKey key;
    TRect area;  // canvas coordinates
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
  };
  static constexpr std::size_t kKept = 2;
  TDrawing drawings_[kKept];  // [0] the most recent

  bool measured_ = false;
  TExtentKey extentKey_;
  TSize extent_;
};
