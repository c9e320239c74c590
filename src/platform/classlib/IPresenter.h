// IPresenter: puts painted rectangles of a form's raster on screen, past
// the window system's own paint path (which a form uses where no presenter
// can: IFormHost::Repaint).
//
// The raster is the form's 24-bit raster (rows of blue, green, red bytes,
// Graphics.h) as it was just painted; areas are in raster pixels, clipped
// to the raster by the presenter. A raster made at the window's device
// size (IFormHost::DevicePixelRatio) is put as it is, pixel for pixel.
// Made by the form's window (IFormHost::CreatePresenter) and owned by the
// form; it may not outlive that window.
#pragma once

#include <vector>

#include "platform/classlib/Graphics.h"

class IPresenter {
 public:
  virtual ~IPresenter() = default;
  // Puts the areas into the window now and flushes what it sent.
  virtual void Put(const TBitmap& raster, const std::vector<TRect>& areas) = 0;
};
