// Monitors: where the desktop's monitors are, in the class library's two
// kinds of coordinates.
//
//   screen coordinates   physical pixels, 0, 0 at the primary monitor's
//                        top-left corner, negative left of or above it: the
//                        pointer (GetCursorPos), the screen reader, TScreen's
//                        rectangles, popup menu positions
//   desktop coordinates  the toolkit's device-independent pixels: a form's
//                        Left and Top, window placement (FormWindow.h)
//
// Both start from the native (X server root) pixels. The toolkit keeps each
// monitor's native top-left corner as its desktop top-left and scales only
// within the monitor, by that monitor's scale factor s:
//
//   native = origin + (desktop - origin) * s      desktop size = native size / s
//   screen = native - the primary monitor's native top-left
//
// So with a scale other than 1 neighbouring monitors can leave gaps or
// overlap in desktop coordinates, and a point maps through the monitor that
// holds it (the nearest one when none does). Scaled values are rounded to the
// nearest integer.
#pragma once

#include <vector>

#include "raster/Types.h"

struct TMonitor {
  TRect Desktop;          // desktop coordinates; its top-left is also its native top-left
  TRect DesktopWorkArea;  // without panels, desktop coordinates
  double Scale = 1;       // native pixels per desktop pixel
};

class TMonitorLayout {
 public:
  std::vector<TMonitor> Monitors;  // the primary first; may be empty

  // The primary monitor's native top-left: screen 0, 0 (0, 0 without monitors).
  TPoint NativeOrigin() const;
  // A monitor's rectangle and work area in screen coordinates.
  TRect ScreenBounds(const TMonitor& m) const;
  TRect ScreenWorkArea(const TMonitor& m) const;
  TPoint ScreenFromDesktop(TPoint desktop) const;
  TPoint DesktopFromScreen(TPoint screen) const;

 private:
  const TMonitor* HoldingDesktop(TPoint p) const;
  const TMonitor* HoldingNative(TPoint p) const;
};

// The desktop's monitors now.
TMonitorLayout DesktopMonitors();
// The primary monitor's native top-left, without building the whole layout
// (the screen reader asks for it at every read).
TPoint PrimaryNativeOrigin();
