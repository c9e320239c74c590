// X11Present: puts rectangles of a form's raster straight into its X window.
//
// Qt's way to the screen for a changed rectangle is update(), a posted
// event, the repaint manager, a paint event that copies the rectangle into
// the backing store (converting every pixel through QPainter), and the
// backing store's flush. For the few small rectangles a sampling tick
// changes, converting them here and sending one PutImage each on the
// toolkit's own connection (so it stays in order with everything Qt sends
// for the window) costs a fraction of that.
//
// Pixels: the raster's rows of blue, green, red bytes become the window's
// 32-bit pixels (blue, green, red, unused, least significant byte first).
// The raster is the window's device pixels (the form's raster at its
// screen's ratio, DeviceRaster.h), so the pixels go one to one at any ratio.
// Only that format is handled, TrueColor depth 24 or 32 at 32 bits a pixel,
// which is what X servers give; For() answers nullptr for anything else and
// the form keeps Qt's path.
//
// Qt still paints the window when it is exposed: its backing store then
// holds older pixels than the window, so every expose repaints the whole
// window from the raster first (the presenter watches the window's expose
// events for that).
#pragma once

#include <memory>
#include <vector>

#include "platform/classlib/IPresenter.h"

class QWidget;

// Put() takes the areas in the window's device pixels (the raster's own),
// clipped to the raster, and flushes the connection.
class TX11Presenter : public IPresenter {
 public:
  // A presenter for the top-level widget's window; nullptr when the
  // application does not run on X11 or the window's pixels are not 32-bit
  // TrueColor. The widget must be shown (its window exists).
  static std::unique_ptr<TX11Presenter> For(QWidget* window);
};
