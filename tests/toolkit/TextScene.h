// A 24-bit bitmap (at a device scale) with a canvas set up as the text
// controls set theirs up: Arial (Liberation Sans) 10 pixels, black, clear
// brush; and helpers to build masks from ASCII art and compare bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "platform/classlib/Graphics.h"
#include "RasterArt.h"
#include "toolkit/ZoAATFont.h"
#include "ValueLabelLook.h"

struct TTextScene {
  TBitmap bitmap;
  // scale: the bitmap's device scale (Graphics.h).
  explicit TTextScene(int w = 80, int h = 30, ColorRef background = RGB(0x30, 0x60, 0x90), int scale = 1) {
    bitmap.SetScale(scale);
    bitmap.SetSize(w, h);
    TCanvas& c = bitmap.Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = background;
    c.FillRect(Bounds(0, 0, w, h));
    c.Brush.Style = bsClear;
    c.Font.Name = "Arial";
    c.Font.Height = -10;
    c.Font.Color = clBlack;
  }
  TCanvas& Canvas() { return bitmap.Canvas(); }
};

// The look of the picker's value labels: aqHigh; shadow blur 90, alpha 85,
// silver, offsets 1, 1; text blur 1.
inline void SetValueLabelLook(TZoAATFontEx& fx) {
  fx.Mask().SetQuality(aqHigh);
  SetValueLabelEffect(fx.Effect());
}

// A mask of the art's size holding the art's coverage (rows from the top).
inline void SetMask(TZoAATMask& mask, const TGrey& art) {
  mask.Render("", {art.width, art.height}, {0, 0});
  for (int y = 0; y < art.height; ++y)
    for (int x = 0; x < art.width; ++x) mask.Row(y)[x] = art.At(x, y);
}

inline TGrey MaskPixels(const TZoAATMask& mask) {
  TGrey g(mask.Width(), mask.Height());
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) g.At(x, y) = mask.Row(y)[x];
  return g;
}

inline ::testing::AssertionResult SameBitmap(const TBitmap& expected, const TBitmap& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure() << "sizes differ";
  int diffs = 0;
  std::ostringstream out;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (expected.PixelColor(x, y) != actual.PixelColor(x, y) && ++diffs <= 5)
        out << " (" << x << "," << y << "): expected 0x" << std::hex << expected.PixelColor(x, y) << " got 0x"
            << actual.PixelColor(x, y) << std::dec;
  if (diffs == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diffs << " pixels differ:" << out.str();
}

inline int CountDiffering(const TBitmap& a, const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.PixelColor(x, y) != b.PixelColor(x, y);
  return n;
}
