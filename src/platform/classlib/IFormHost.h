// IFormHost: the desktop window of one form, as the form asks things of it
// (the seam: Backend.h).
//
// A host is made hidden, for one form, by the backend (IBackend::
// CreateFormHost) and owned by that form; it goes before the form does. It
// shows the form's raster: when the window system asks it to paint it takes
// what the form has painted (TForm::PaintPending, TForm::PaintedRaster). It
// hands the form's controls their input (the control under the pointer, or
// the one that has the mouse captured), shows their hints and cursors, and
// reports to the form through its Host* members: a move or resize by the
// desktop, activation, minimising and restoring, keys, a change of the
// screen's device pixel ratio (TForm::HostRatioChanged), and the close
// button (TForm::Close). It shows the raster at its device pixels, one to
// one (TForm::PaintedRaster, TForm::DeviceArea).
//
// Coordinates: Bounds and geometry are the window's place in screen pixels
// (Monitors.h), which is the form's Left/Top/Width/Height; everything else
// is in the form's client pixels. Text is 8-bit.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classlib/IPresenter.h"
#include "platform/classlib/Types.h"

class QWidget;

// What the window manager is told a form's window is: a normal window, a
// utility window (a palette that stays beside its owner) or a dialog.
enum TWindowKind { wkNormal, wkUtility, wkDialog };

// Set before the window is mapped (a mapped window whose owner or role
// changes is mapped again). A window that belongs to another is never
// wkNormal.
struct TWindowSetup {
  TWindowKind Kind = wkNormal;
  // The window this one belongs to (it is transient for it, kept above it
  // and out of the taskbar): nullptr for none.
  class IFormHost* Owner = nullptr;
  std::string Title;  // also the icon's title
};

// Hears of the window's life (FormWindow.h builds on this).
class IWindowObserver {
 public:
  virtual ~IWindowObserver() = default;
  // Before the window is mapped (true: a new place set now is where it
  // first shows), or after it has been hidden (false).
  virtual void WindowShowing(bool shown) = 0;
  // The window's place, size or state (minimised, normal) changed.
  virtual void WindowPlaceChanged() = 0;
  // The window is being destroyed; its form still exists. The observer is
  // forgotten after this.
  virtual void WindowDestroyed() = 0;
};

class IFormHost {
 public:
  virtual ~IFormHost() = default;

  // Place and title. Bounds of less than one pixel become one pixel; the
  // form hears nothing back of a place it set itself.
  virtual void SetBounds(const TRect& bounds) = 0;
  // The window's normal place while the desktop shows it maximised or full
  // screen; nullopt otherwise (a minimised window keeps its place).
  virtual std::optional<TRect> MaximizedNormalBounds() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void Prepare(const TWindowSetup& setup) = 0;

  // Showing. Map shows the window; one without a taskbar entry is first
  // marked to stay out of taskbars and pagers, and never comes back iconic
  // (it could not be reached). Mapped: shown, also while minimised.
  virtual void Map(bool taskbarEntry) = 0;
  virtual void Unmap() = 0;
  virtual bool Mapped() const = 0;
  virtual bool Minimized() const = 0;
  virtual void ShowMinimized() = 0;
  virtual void ShowNormal() = 0;

  // The desktop's active window is this one.
  virtual bool Active() const = 0;
  // Raises and activates a mapped window and gives it the keyboard.
  virtual void Activate() = 0;
  // The window itself takes the keyboard back from a child window of its
  // own (a memo's editor), for a windowless control of the form; nothing
  // else changes (Forms.h, "Keyboard focus").
  virtual void TakeKeyboard() = 0;
  // Restores a minimised window, raises and activates it.
  virtual void BringToFront() = 0;
  // The window manager keeps the window above every normal one (on X11 its
  // "above" state); changing it never unmaps the window.
  virtual void SetStaysOnTop(bool onTop) = 0;
  virtual bool StaysOnTop() const = 0;
  // Blocks input to every other window while set (before the window maps).
  virtual void SetModal(bool modal) = 0;
  // The window's shape: the union of the rectangles; empty: the rectangle.
  virtual void SetShape(const std::vector<TRect>& rects) = 0;
  // The same in the window's device pixels, over the one of SetShape, for a
  // window on a screen whose ratio is not 1 (a shape in client pixels would
  // be scaled up in whole steps there); empty: SetShape's alone. Kept, and
  // given again to a window made afresh. Where the window system takes no
  // shape in device pixels it keeps SetShape's.
  virtual void SetDeviceShape(const std::vector<TRect>& deviceRects) = 0;
  // Hands the window to the desktop's move loop (a mouse button is down),
  // or follows the pointer itself where the desktop has none.
  virtual void StartSystemMove() = 0;

  // Painting. Repaint asks the window system to paint area (the host takes
  // the form's painting then); CreatePresenter makes the way past it, for
  // a mapped window, or answers nullptr where there is none.
  virtual void Repaint(const TRect& area) = 0;
  virtual std::unique_ptr<IPresenter> CreatePresenter() = 0;
  // Device pixels per client pixel of the window's screen (kept from the
  // last showing or change of screen: asked at every paint).
  virtual double DevicePixelRatio() const = 0;
  // A client size in the window's device pixels, as the window system
  // rounds it for the window itself.
  virtual TSize DeviceSizeOf(TSize client) const = 0;
  // Real child windows (a memo's editor) are shown over the raster: the
  // window system paints those, so a presenter would paint over them.
  virtual bool ChildWindowsShown() const = 0;

  virtual void AddWindowObserver(IWindowObserver* observer) = 0;
  virtual void RemoveWindowObserver(IWindowObserver* observer) = 0;

  // The backend's own window (desktop integration, tests).
  virtual QWidget* Widget() = 0;
};
