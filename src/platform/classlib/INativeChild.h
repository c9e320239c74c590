// INativeChild: a real child window of a form's window, as a windowed
// control (NativeChild.h) places it (the seam: Backend.h).
//
// The child lives in at most one form's window at a time. Moving it into
// another window (or into none) hides it first; outside a window it never
// shows. Owned by its control; if the form's window is destroyed first the
// child goes with it, and from then on the calls do nothing.
#pragma once

#include <functional>

#include "platform/classlib/Types.h"

class IFormHost;
class QWidget;

class INativeChild {
 public:
  virtual ~INativeChild() = default;

  // The form's window the child is in; nullptr for none.
  virtual IFormHost* Host() const = 0;
  virtual void SetHost(IFormHost* host) = 0;
  // Its place (form client pixels), enabled state and visibility in the
  // window; each is applied only where it differs from what the child has.
  virtual void Place(const TRect& bounds, bool enabled, bool shown) = 0;
  // Runs before every repaint of the window the child is in: parents that
  // move or hide repaint, and that is the one moment all of them pass
  // through, so the control places the child again then.
  virtual void SetBeforeHostPaint(std::function<void()> fn) = 0;

  // The backend's own widget (tests); nullptr once it went with its window.
  virtual QWidget* Widget() const = 0;
};
