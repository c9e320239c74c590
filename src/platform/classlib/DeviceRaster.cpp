#include "platform/classlib/DeviceRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster/Pixel24.h"
#include "raster/Resample.h"
#include "raster/Rounding.h"

namespace {

// Ratios within this of a whole number are that number (a screen's ratio
// comes as a real computed from its dots per inch or a scale factor).
constexpr double kWhole = 1e-6;

}  // namespace

int PaintScaleFor(double ratio) {
  if (!(ratio > kWhole)) return 1;
  const long long whole = RoundHalfEven(ratio);
  if (whole >= 1 && std::fabs(ratio - double(whole)) < kWhole) return int(whole);
  return int(std::ceil((ratio < 2 ? 2 * ratio : ratio) - kWhole));
}

std::vector<TRect> DeviceShape(const std::vector<TRect>& shape, int width, int height, int scale, TSize device) {
  // White where the shape is, at the paint scale's pixels, then filtered.
  TBitmap inside(width * scale, height * scale), shown(device.cx, device.cy);
  if (inside.Empty() || shown.Empty()) return {};
  TCanvas& c = inside.Canvas();
  c.Brush.Color = clWhite;
  for (const TRect& r : shape) c.FillRect(r);
  AreaResample(inside.View24(), shown.View24());
  std::vector<TRect> out;
  for (int y = 0; y < shown.DeviceHeight(); ++y) {
    const std::uint8_t* row = shown.ScanLine(y);
    auto in = [row](int x) { return GetRValue(GetPixel24(row + 3 * x)) >= 128; };
    for (int x = 0; x < shown.DeviceWidth();) {
      if (!in(x)) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < shown.DeviceWidth() && in(x)) ++x;
      out.push_back({from, y, x, y + 1});
    }
  }
  return out;
}

bool TDeviceRaster::Prepare(int width, int height, double ratio, TSize device) {
  const int scale = PaintScaleFor(ratio);
  const bool whole = std::fabs(ratio - scale) < kWhole;
  if (whole) device = {width * scale, height * scale};
  const bool same = paint_.Width() == width && paint_.Height() == height && paint_.Scale() == scale &&
                    (whole ? !shown_ : shown_ && shown_->Width() == device.cx && shown_->Height() == device.cy);
  ratio_ = ratio;
  if (same) return false;
  paint_.SetPixelFormat(pf24bit);
  paint_.SetScale(scale);
  paint_.SetSize(width, height);
  if (whole) {
    shown_.reset();
  } else {
    shown_ = std::make_unique<TBitmap>(std::max(0, device.cx), std::max(0, device.cy));
  }
  return true;
}

TRect TDeviceRaster::ToDevice(const TRect& logical) const {
  if (!shown_)
    return logical.Scaled(paint_.Scale()).Intersect(Bounds(0, 0, paint_.DeviceWidth(), paint_.DeviceHeight()));
  return ResampledArea(paint_.View24(), shown_->View24(), logical.Scaled(paint_.Scale()));
}

void TDeviceRaster::Resolve(const std::vector<TRect>& areas) {
  if (!shown_) return;
  for (const TRect& a : areas) {
    const TRect d = ToDevice(a);
    if (!d.IsEmpty()) AreaResample(paint_.View24(), shown_->View24(), d);
  }
}
