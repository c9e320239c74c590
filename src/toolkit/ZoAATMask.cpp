// The coverage mask: measuring, rasterising at S times the size and
// downsampling, and the transforms bound to the mask's storage.
#include <algorithm>

#include "toolkit/ZoAATFont.h"

namespace {

// The canvas font at S times its size, drawn white. A negative height (the
// em height) stays negative.
TFont ScaledFont(const TFont& font, int scale) {
  TFont f;
  f.Assign(font);
  // A height of -12 at scale 4 becomes -48.
  f.Height = font.Height * scale;
  // Drawn white, the grey value of a work pixel reads as coverage whatever colour the canvas font
  // has.
  f.Color = clWhite;
  return f;
}

// Mask size and rotation origin of text in font at scale.
void MeasureScaled(const TFont& font, int scale, const std::string& text, TSize& size, TPoint& origin) {
  const TSize big = MeasureText(ScaledFont(font, scale), text);
  // Rounded up so no part of the text is cut: 101 work pixels at scale 4 need 26 mask pixels, not
  // 25.
  int cx = CeilDiv(big.cx, scale);
  const int cy = CeilDiv(big.cy, scale);
  // The extra width for slanted glyphs is added before the rotation, so the rotated box includes
  // it.
  if ((font.Style & fsItalic) && !text.empty()) cx += ItalicExtra(cx, int(text.size()));
  RotatedTextBox(cx, cy, font.Escapement, size, origin);
}

}  // namespace

TZoAATMask::TZoAATMask(TZoAATFont* font) : Font(font) {}

void TZoAATMask::SetQuality(TZoAATQuality quality) {
  quality_ = quality;
  // scale_ must always match quality_. Pixels already in data_ stay as they are until the next
  // Render.
  scale_ = AATScale(quality);
}

void TZoAATMask::Measure(const std::string& text, TSize& size, TPoint& origin) const {
  size = {0, 0};
  origin = {0, 0};
  // Without a canvas there is no font to measure with, and both results stay zero.
  if (!Font || !Font->Canvas) return;
  MeasureScaled(Font->Canvas->Font, scale_, text, size, origin);
}

TSize TZoAATMask::Measure(const std::string& text) const {
  TSize size;
  TPoint origin;
  Measure(text, size, origin);
  return size;
}

void TZoAATMask::Render(const std::string& text, TSize size, TPoint origin) {
  if (!Font || !Font->Canvas) return;
  const TFont& canvasFont = Font->Canvas->Font;
  const int s = scale_;
  const int d = deviceScale_ = Font->Canvas->Scale();
  width_ = std::max(0, size.cx) * d;
  height_ = std::max(0, size.cy) * d;

  // The work raster lives only for this render.
  TBitmap work(width_ * s, height_ * s, pf8bit);
  TCanvas& wc = work.Canvas();
  wc.Font.Assign(ScaledFont(canvasFont, s * d));
  wc.Brush.Style = bsClear;
  TPoint at{origin.X * s * d, origin.Y * s * d};
  if (canvasFont.Escapement != 0) {
    TSize rotated;
    TPoint rotationOrigin;
    MeasureScaled(canvasFont, s, text, rotated, rotationOrigin);
    at.X += rotationOrigin.X * s * d;
    at.Y += rotationOrigin.Y * s * d;
  }
  if (!work.Empty()) wc.TextOut(at.X, at.Y, text);

  workStride_ = StrideFor(width_ * s, 1);
  stride_ = StrideFor(width_, 1);
  data_.resize(std::size_t(stride_) * height_);
  if (!work.Empty()) DownsampleMask(work.View8(), View(), s);
}

void TZoAATMask::RenderText(const std::string& text) {
  TSize size;
  TPoint origin;
  Measure(text, size, origin);
  // Passes a zero origin because Render adds the rotation offset itself; handing over the measured
  // one would shift rotated text twice.
  Render(text, size, {0, 0});
}

std::uint8_t* TZoAATMask::Row(int i) {
  if (i < 0 || i >= height_) throw EInvalidLine();
  // Rows are stored bottom up: with a height of 10, row 0 starts at 9 * stride_.
  return data_.data() + std::size_t(height_ - 1 - i) * stride_;
}

const std::uint8_t* TZoAATMask::Row(int i) const { return const_cast<TZoAATMask*>(this)->Row(i); }

TRaster8View TZoAATMask::View() {
  if (width_ <= 0 || height_ <= 0 || data_.empty()) return {nullptr, width_, height_, stride_};
  // Starting at the top row with a negative stride lets the transforms walk from top to bottom
  // over the same storage. The view is valid only until data_ is resized.
  return {data_.data() + std::size_t(height_ - 1) * stride_, width_, height_, -stride_};
}

TRaster8View TZoAATMask::View() const { return const_cast<TZoAATMask*>(this)->View(); }

void TZoAATMask::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TZoAATMask*>(&source)) {
    if (s == this) return;
    width_ = s->width_;
    height_ = s->height_;
    SetQuality(s->quality_);
    deviceScale_ = s->deviceScale_;
    workStride_ = s->workStride_;
    stride_ = s->stride_;
    data_.assign(s->data_.begin(), s->data_.begin() + std::ptrdiff_t(std::size_t(s->stride_) * s->height_));
    return;
  }
  TPersistent::Assign(source);
}

void TZoAATMask::Blur(int strength) { BlurMask(View(), kBlurStrength.Clamp(strength), 2 * deviceScale_); }
void TZoAATMask::Outline() { OutlineMask(View(), deviceScale_); }
void TZoAATMask::Spray(int range) { SprayMask(View(), kSprayRange.Clamp(range) * deviceScale_, AATRandom()); }
void TZoAATMask::MirrorHorz() { MirrorMaskHorz(View()); }
void TZoAATMask::MirrorVert() { MirrorMaskVert(View()); }
