// A form to put text controls on, and the pictures the controls should
// paint, composed directly with the engine (TZoAATFontEx) on plain bitmaps:
// the controls' placement and background logic is checked against them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classlib/Forms.h"
#include "TextScene.h"
#include "toolkit/ZoAATCtrls.h"

// An unshown form; its raster is painted on demand.
struct TLabelForm {
  std::unique_ptr<TForm> form;
  explicit TLabelForm(int w = 120, int h = 40, TColor colour = clWhite) : form(std::make_unique<TForm>(nullptr)) {
    form->SetBounds(0, 0, w, h);
    form->SetColor(colour);
  }
  template <class T>
  T* Add(int left, int top, int w, int h) {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetBounds(left, top, w, h);
    return c;
  }
  // Everything painted afresh.
  TBitmap& Paint() {
    form->Invalidate();
    return form->Raster();
  }
  // Only what is pending.
  TBitmap& Raster() { return form->Raster(); }
  // Repaints area alone over junk, as a control's own repaint does, and
  // compares the result with a whole paint: a pixel left out of the repaint
  // keeps the junk.
  ::testing::AssertionResult AreaRepaintIsWhole(const TRect& area);
};

using TBitmapPtr = std::unique_ptr<TBitmap>;

inline TBitmapPtr Crop(const TBitmap& src, const TRect& r) {
  auto out = std::make_unique<TBitmap>(r.Width(), r.Height(), pf24bit);
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out->SetPixelColor(x, y, src.PixelColor(r.Left + x, r.Top + y));
  return out;
}

inline TBitmapPtr Filled(int w, int h, TColor colour) {
  auto b = std::make_unique<TBitmap>(w, h, pf24bit);
  TCanvas& c = b->Canvas();
  c.Brush.Color = colour;
  c.Brush.Style = bsSolid;
  c.FillRect(Bounds(0, 0, w, h));
  return b;
}

// text drawn by the engine alone at (x, y) over image, in font, with effect
// and quality.
inline void EngineTextOut(TBitmap& image, int x, int y, const std::string& text, const TFont& font,
                          const TZoAATEffect& effect, TZoAATQuality quality) {
  TCanvas& c = image.Canvas();
  c.Font.Assign(font);
  c.Brush.Style = bsClear;
  TZoAATFontEx fx(&c);
  fx.Mask().SetQuality(quality);
  fx.Effect().Assign(effect);
  fx.TextOut(x, y, text);
}

inline TSize EngineExtent(const std::string& text, const TFont& font, const TZoAATEffect& effect,
                          TZoAATQuality quality) {
  TBitmap scratch(1, 1, pf24bit);
  scratch.Canvas().Font.Assign(font);
  TZoAATFontEx fx(&scratch.Canvas());
  fx.Mask().SetQuality(quality);
  fx.Effect().Assign(effect);
  return fx.TextExtent(text);
}

inline TFont ArialFont(int height, TColor colour = clBlack, int style = 0) {
  TFont f;
  f.Name = "Arial";
  f.Height = height;
  f.Color = colour;
  f.Style = style;
  return f;
}

inline ::testing::AssertionResult TLabelForm::AreaRepaintIsWhole(const TRect& area) {
  TBitmap& r = form->Raster();
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) r.SetPixelColor(x, y, RGB(1, 2, 3));
  form->InvalidateFormRect(area);
  auto repainted = Crop(form->Raster(), area);
  TBitmap whole;
  form->PaintTo(whole);
  return SameBitmap(*Crop(whole, area), *repainted);
}
