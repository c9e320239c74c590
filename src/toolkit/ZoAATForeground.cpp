// Foreground builders of the fill step: gradient, texture and noise rasters
// the size of the mask, and the process's random source.
#include <random>

#include "toolkit/ZoAATFont.h"

namespace {

void SizeForeground(TBitmap& foreground, int width, int height, int scale = 1) {
  foreground.SetPixelFormat(pf24bit);
  foreground.SetScale(scale);
  foreground.SetSize(width / scale, height / scale);
}

}  // namespace

TZoRandom& AATRandom() {
  // Seeded once, on the first call; the first draw fills the upper 32 bits and the second the
  // lower. Later calls carry on the same sequence, so noise and spray share it.
  static TZoRandom random{(std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()};
  return random;
}

void BuildGradient(TBitmap& foreground, int width, int height, const TZoAATGradual& gradual) {
  SizeForeground(foreground, width, height);
  if (foreground.Empty()) return;
  FillGradient(foreground.View24(), gradual.Style(), ColorToRGB(gradual.StartColor()), ColorToRGB(gradual.EndColor()));
}

void BuildTexture(TBitmap& foreground, int width, int height, const TZoAATTexture& texture, TColor fontColour,
                  int deviceScale) {
  SizeForeground(foreground, width, height, deviceScale);
  if (foreground.Empty()) return;
  width = foreground.Width();
  height = foreground.Height();
  TCanvas& c = foreground.Canvas();
  c.SetOrigin({0, 0});
  c.Brush.Style = bsSolid;
  c.Brush.Color = fontColour;
  c.FillRect(Bounds(0, 0, width, height));
  const TBitmap& picture = texture.Picture();
  if (picture.Empty()) return;
  const int pw = picture.Width(), ph = picture.Height();
  switch (texture.Mode()) {
    case tmTiled:
      for (int i = 0; i <= height / ph; ++i)
        for (int j = 0; j <= width / pw; ++j) c.Draw(j * pw, i * ph, picture);
      break;
    case tmStretched: c.StretchDraw(Bounds(0, 0, width, height), picture); break;
    case tmCenter: c.Draw((width - pw) / 2, (height - ph) / 2, picture); break;
    case tmNormal: c.Draw(0, 0, picture); break;
  }
}

void BuildNoise(TBitmap& foreground, int width, int height, TColor fontColour, int noise) {
  SizeForeground(foreground, width, height);
  if (foreground.Empty()) return;
  FillNoise(foreground.View24(), ColorToRGB(fontColour), noise, AATRandom());
}
