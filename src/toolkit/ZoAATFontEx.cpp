// TZoAATFontEx: measuring and drawing a text with its effect.
#include <algorithm>
#include <cstdlib>

#include "toolkit/ZoAATFont.h"

namespace {

// Gives the canvas font the effect's angle for the lifetime of the guard
// and puts the original back on every exit, also when a step raises.
class TRotatedFontGuard {
 public:
  TRotatedFontGuard(TCanvas& canvas, int angle) : canvas_(angle != 0 ? &canvas : nullptr) {
    if (!canvas_) return;
    kept_.Assign(canvas.Font);
    TFont rotated;
    rotated.Assign(canvas.Font);
    rotated.Escapement = angle * 10;
    canvas.Font.Assign(rotated);
  }
  ~TRotatedFontGuard() {
    if (canvas_) canvas_->Font.Assign(kept_);
  }
  TRotatedFontGuard(const TRotatedFontGuard&) = delete;
  TRotatedFontGuard& operator=(const TRotatedFontGuard&) = delete;

 private:
  TCanvas* canvas_;
  TFont kept_;
};

}  // namespace

TZoAATFontEx::TZoAATFontEx(TCanvas* canvas) : TZoAATFont(canvas), effect_(std::make_unique<TZoAATEffect>()) {}

TZoAATFontEx::~TZoAATFontEx() = default;

TSize TZoAATFontEx::TextExtent(const std::string& text) {
  TSize size;
  if (Canvas) {
    TRotatedFontGuard rotated(*Canvas, effect_->Angle());
    size = Mask().Measure(text);
  }
  const TZoAATShadow& shadow = effect_->Shadow();
  if (shadow.Enabled()) {
    size.cx += std::abs(shadow.OffsetX());
    size.cy += std::abs(shadow.OffsetY());
  }
  return size;
}

void TZoAATFontEx::TextOut(int x, int y, const std::string& text) {
  if (!Canvas || text.empty()) return;
  TCanvas& canvas = *Canvas;
  const TZoAATEffect& fx = *effect_;
  const TZoAATShadow& shadow = fx.Shadow();
  TRotatedFontGuard rotated(canvas, fx.Angle());

  // The whole drawing starts at (x, y): a negative offset pushes the text
  // away from the shadow instead of the shadow out of the box.
  TPoint textPos{x, y};
  TPoint shadowPos{x, y};
  if (shadow.Enabled()) {
    textPos = {x + (shadow.OffsetX() < 0 ? -shadow.OffsetX() : 0), y + (shadow.OffsetY() < 0 ? -shadow.OffsetY() : 0)};
    shadowPos = {x + std::max(shadow.OffsetX(), 0), y + std::max(shadow.OffsetY(), 0)};
  }

  TZoAATMask& mask = Mask();
  mask.RenderText(text);
  if (fx.Outline()) mask.Outline();
  if (fx.Spray() > 0) mask.Spray(fx.Spray());
  if (fx.HorzMirror()) mask.MirrorHorz();
  if (fx.VertMirror()) mask.MirrorVert();

  const TBrushStyle brushStyle = canvas.Brush.Style;
  if (shadow.Enabled()) {
    // A copy, so the shadow carries outline, spray and mirrors but not the
    // text blur below.
    TZoAATMask shadowMask(this);
    shadowMask.Assign(mask);
    if (shadow.Blur() > 0) shadowMask.Blur(shadow.Blur());
    Blend().BlendColor(shadowPos.X, shadowPos.Y, shadowMask, fx.Alpha() * shadow.Alpha() / 100, shadow.Color());
    canvas.Brush.Style = bsClear;  // the text goes over the shadow now on the canvas
  }

  if (fx.Blur() > 0) mask.Blur(fx.Blur());

  TZoAATBlend& blend = Blend();
  const TColor fontColour = canvas.Font.Color;
  if (fx.Texture().Enabled() && fx.Texture().HasGraphic()) {
    BuildTexture(blend.Foreground(), mask.Width(), mask.Height(), fx.Texture(), fontColour, mask.DeviceScale());
    if (fx.Noise() > 0) AddNoise(blend.Foreground().View24(), fx.Noise(), AATRandom());
    blend.BlendForeground(textPos.X, textPos.Y, mask, fx.Alpha());
  } else if (fx.Gradual().Enabled()) {
    BuildGradient(blend.Foreground(), mask.Width(), mask.Height(), fx.Gradual());
    if (fx.Noise() > 0) AddNoise(blend.Foreground().View24(), fx.Noise(), AATRandom());
    blend.BlendForeground(textPos.X, textPos.Y, mask, fx.Alpha());
  } else if (fx.Noise() > 0) {
    BuildNoise(blend.Foreground(), mask.Width(), mask.Height(), fontColour, fx.Noise());
    blend.BlendForeground(textPos.X, textPos.Y, mask, fx.Alpha());
  } else {
    blend.BlendColor(textPos.X, textPos.Y, mask, fx.Alpha(), fontColour);
  }

  if (shadow.Enabled()) canvas.Brush.Style = brushStyle;
}
