// The drawing memo: snapshots of the clip before and after one TextOut.
#include "toolkit/ZoAATTextMemo.h"

#include <algorithm>
#include <cstring>

namespace {

std::int64_t PictureHash(const TBitmap& picture) {
  // FNV-1a over the rows; only the picture's own bytes, not the padding.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  mix(std::uint64_t(picture.Width()));
  mix(std::uint64_t(picture.Height()));
  mix(picture.PixelFormat());
  mix(picture.Transparent);
  mix(picture.TransparentColor);
  if (picture.Scale() != 1) mix(std::uint64_t(picture.Scale()));
  const int rowBytes = picture.DeviceWidth() * (picture.PixelFormat() == pf24bit ? 3 : 1);
  for (int y = 0; y < picture.DeviceHeight(); ++y) {
    const std::uint8_t* p = picture.ScanLine(y);
    for (int i = 0; i < rowBytes; ++i) mix(p[i]);
  }
  return std::int64_t(h);
}

// The canvas's clip, in raster pixels and in canvas coordinates.
struct TClipArea {
  // Pixels are read and written in raster coordinates, while remembered areas and the key use
  // canvas coordinates, so a drawing can be found again under another origin.
  TRect raster;
  TRect canvas;
};

TClipArea ClipOf(const TCanvas& c) { return {c.RasterClip().Scaled(c.Scale()), c.ClipRect()}; }

void Snapshot(const TRaster24View& r, const TRect& area, std::vector<std::uint8_t>& out) {
  // Rows are packed without padding: an area of 10 by 4 takes 4 rows of 30 bytes.
  const std::size_t rowBytes = std::size_t(area.Width()) * 3;
  out.resize(rowBytes * std::size_t(area.Height()));
  std::uint8_t* dst = out.data();
  for (int y = area.Top; y < area.Bottom; ++y, dst += rowBytes) std::memcpy(dst, r.Pixel(area.Left, y), rowBytes);
}

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

}  // namespace

// Lists what the effect contributes to the drawn pixels. A new effect setting must be added here
// too, or the memo would restore pixels drawn with its old value.
std::vector<std::int64_t> EffectSignature(const TZoAATEffect& e) {
  const TZoAATShadow& s = e.Shadow();
  const TZoAATGradual& g = e.Gradual();
  const TZoAATTexture& t = e.Texture();
  std::vector<std::int64_t> sig = {
      e.Alpha(),      e.Blur(),    e.Angle(),      e.Noise(),    e.Spray(),   e.Outline(), e.HorzMirror(),
      e.VertMirror(), s.Enabled(), s.Blur(),       s.Alpha(),    s.Color(),   s.OffsetX(), s.OffsetY(),
      g.Enabled(),    g.Style(),   g.StartColor(), g.EndColor(), t.Enabled(), t.Mode(),
  };
  // Hashed only when the texture is used, as this reads every pixel of the picture.
  if (t.Enabled() && t.HasGraphic()) sig.push_back(PictureHash(t.Picture()));
  return sig;
}

bool TZoAATTextMemo::TextOut(TZoAATFontEx& fontEx, int x, int y, const std::string& text) {
  TCanvas* canvas = fontEx.Canvas;
  if (!canvas || text.empty()) return false;  // TextOut draws nothing then
  const TRaster24View raster = canvas->Raster24();
  const TClipArea clip = ClipOf(*canvas);
  if (clip.raster.IsEmpty()) return false;
  if (!raster.bits) {
    fontEx.TextOut(x, y, text);
    for (TDrawing& d : drawings_) d.drawn = false;
    return true;
  }

  const int s = canvas->Scale();
  TDrawKey key{text, x, y, canvas->Font, canvas->Brush, fontEx.Mask().Quality(), EffectSignature(fontEx.Effect()), s};
  for (std::size_t i = 0; i < kKept; ++i) {
    TDrawing& d = drawings_[i];
    if (!d.drawn || !(key == d.key) || !Contains(d.area, clip.canvas)) continue;
    // Compare and restore row by row inside the remembered rectangle.
    const std::size_t storedRow = std::size_t(d.area.Width()) * s * 3;
    const std::size_t rowBytes = std::size_t(clip.canvas.Width()) * s * 3;
    const std::size_t column = std::size_t(clip.canvas.Left - d.area.Left) * s * 3;
    const int rows = clip.canvas.Height() * s;
    bool same = true;
    for (int y0 = 0; same && y0 < rows; ++y0) {
      const std::size_t at = std::size_t((clip.canvas.Top - d.area.Top) * s + y0) * storedRow + column;
      same = std::memcmp(raster.Pixel(clip.raster.Left, clip.raster.Top + y0), d.before.data() + at, rowBytes) == 0;
    }
    if (!same) continue;
    for (int y0 = 0; y0 < rows; ++y0) {
      const std::size_t at = std::size_t((clip.canvas.Top - d.area.Top) * s + y0) * storedRow + column;
      std::memcpy(raster.Pixel(clip.raster.Left, clip.raster.Top + y0), d.after.data() + at, rowBytes);
    }
    if (i != 0) std::swap(drawings_[0], drawings_[i]);
    return false;
  }

  // The older drawing makes room; its buffers are reused.
  std::rotate(std::begin(drawings_), std::end(drawings_) - 1, std::end(drawings_));
  TDrawing& d = drawings_[0];
  Snapshot(raster, clip.raster, d.before);
  fontEx.TextOut(x, y, text);
  Snapshot(raster, clip.raster, d.after);
  d.key = std::move(key);
  d.area = clip.canvas;
  d.drawn = true;
  return true;
}

TSize TZoAATTextMemo::Extent(TZoAATFontEx& fontEx, const std::string& text) {
  // Without a canvas there is no font for the key, so the result is not kept.
  if (!fontEx.Canvas) return fontEx.TextExtent(text);
  // Position and brush are left out because they do not change the measured size.
  TExtentKey key{text, fontEx.Canvas->Font, fontEx.Mask().Quality(), EffectSignature(fontEx.Effect())};
  if (measured_ && key == extentKey_) return extent_;
  extent_ = fontEx.TextExtent(text);
  extentKey_ = std::move(key);
  measured_ = true;
  return extent_;
}

void TZoAATTextMemo::Forget() {
  for (TDrawing& d : drawings_) {
    d.drawn = false;
    // Clearing empties the buffers but keeps their capacity for the next snapshot.
    d.before.clear();
    d.after.clear();
  }
  measured_ = false;
}
