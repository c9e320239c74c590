// X11Shape: a window's shape in its device pixels, through the X shape
// extension.
//
// The toolkit takes a widget's mask in logical pixels and scales it to the
// window's device pixels, so a round corner at ratio 2 comes out in steps
// of 2 pixels. The shape given here is the union of rectangles of device
// pixels (the window's raster pixels, from its top-left corner) and becomes
// the window's bounding shape as it is; the input shape follows it.
// Nothing happens (false) where the application does not run on X11, the
// server lacks the extension, or the widget has no window yet.
#pragma once

#include <vector>

#include "raster/Types.h"

class QWidget;

bool SetX11WindowShape(QWidget* window, const std::vector<TRect>& deviceRects);
