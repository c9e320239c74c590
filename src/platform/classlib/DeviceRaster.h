// DeviceRaster: the raster a window paints into and the one its screen
// shows, at the device pixel ratio of that screen.
//
// Controls lay out and paint in logical pixels; a screen of ratio r shows
// r device pixels to each of them. The window paints only at whole scales,
// so every exact one-pixel rule of the drawing primitives holds at the
// raster's pixels (Graphics.h): at a whole ratio it paints at that scale
// and shows the same raster; at a ratio between (1.25, 1.5, 1.75) it paints
// at the paint scale below and shows the area filter of it (Resample.h) at
// the window's device size. Layout stays in logical integers; a control's
// edges are whole raster pixels of the paint raster, so rectangles tile, and
// the filter shares each raster pixel between the device pixels over it,
// so nothing between two controls shows a gap or a seam.
//
//   ratio            paint scale                       shown
//   1, 2, 3, ...     the ratio                         the paint raster
//   between 1 and 2  twice the ratio, rounded up       area filter of it
//                    (1.5 paints at 3: 2 x 2 boxes)
//   above 2          the ratio rounded up              area filter of it
//
// Device size: the window's own size in device pixels, as its platform
// window has it; it is given, not computed here.
//
// Pixels: both rasters are 24-bit (blue, green, red bytes, rows top-down).
// Coordinates: Resolve takes logical rectangles of the window and gives
// device rectangles.
#pragma once

#include <memory>
#include <vector>

#include "platform/classlib/Graphics.h"

// The whole scale a window at a device pixel ratio paints at (see the table).
int PaintScaleFor(double ratio);

// A shape given in raster pixels at a whole paint scale (rectangles of a
// width x height logical raster at that scale) as rectangles of device
// pixels at another device size: a device pixel belongs to it when at
// least half of the area under it does (one rectangle per row run).
std::vector<TRect> DeviceShape(const std::vector<TRect>& shape, int width, int height, int scale, TSize device);

class TDeviceRaster {
 public:
  // Makes the rasters for a window of width x height logical pixels on a
  // screen of ratio, device x pixels big. True when they were made afresh
  // (then every pixel needs painting); false when they stay as they were.
  bool Prepare(int width, int height, double ratio, TSize device);
  // Made for this size and ratio already (Prepare would keep them).
  bool Matches(int width, int height, double ratio) const {
    return ratio == ratio_ && paint_.Width() == width && paint_.Height() == height && !paint_.Empty();
  }

  double Ratio() const { return ratio_; }
  int PaintScale() const { return paint_.Scale(); }
  // What the window paints into: logical size, PaintScale().
  TBitmap& Paint() { return paint_; }
  // What the screen shows, device size: the paint raster itself at a whole ratio.
  const TBitmap& Device() const { return shown_ ? *shown_ : paint_; }
  TBitmap& Device() { return shown_ ? *shown_ : paint_; }
  bool Empty() const { return paint_.Empty(); }

  // Brings the shown raster up to date with the painted logical areas (at
  // a whole ratio the paint raster is the shown one: nothing to do).
  void Resolve(const std::vector<TRect>& areas);
  // The device rectangle over a logical one, rounded outwards.
  TRect ToDevice(const TRect& logical) const;

 private:
  double ratio_ = 1.0;
  TBitmap paint_;
  std::unique_ptr<TBitmap> shown_;  // only at a ratio between whole scales
};
