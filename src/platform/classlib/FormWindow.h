// FormWindow: what the desktop integration components need of a form's
// window beyond the form's own interface.
//
// TFormWindowWatch reports the life of a form's desktop window: each time
// it is about to appear (before it is mapped, so a new place set then is
// where it first shows) or has been hidden, each change of its place, size
// or state (minimised, normal) while it exists, and the moment the window is
// destroyed (while the form still exists, during its destruction). It also
// carries posted work: a function run from the event loop after the current
// event, dropped if the watch is gone by then.
//
// Coordinates are those of TForm::Left/Top (the desktop's window
// coordinates), also for the screens below, so a form's place can be
// compared with them directly.
//
// Every window of the program belongs on a monitor: ReachablePlacement is
// the rule (used when a stored place is restored), and while the program
// runs the application applies it to all its windows whenever the desktop's
// monitors change (KeepWindowsOnMonitors).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classlib/Types.h"

class TForm;

class TFormWindowWatch {
 public:
  explicit TFormWindowWatch(TForm* form);
  ~TFormWindowWatch();
  TFormWindowWatch(const TFormWindowWatch&) = delete;
  TFormWindowWatch& operator=(const TFormWindowWatch&) = delete;

  std::function<void(bool shown)> OnShowingChanged;
  std::function<void()> OnPlaceChanged;
  std::function<void()> OnWindowDestroyed;

  // Runs fn from the event loop once delayMs have passed (0: as soon as the
  // current event is done).
  void Post(std::function<void()> fn, int delayMs = 0);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The form's normal (neither minimised nor maximised) place.
TRect FormNormalBounds(const TForm* form);
// Every screen, and the primary screen's work area (without panels).
std::vector<TRect> DesktopScreenRects();
TRect DesktopPrimaryWorkArea();

// Rows at the top of a window that must be on a screen for it to count as reachable.
constexpr int kTitleRows = 20;

// How much of a window's top kTitleRows rows must lie on the screens for it
// to stay where it is.
enum TTitleOnScreens {
  tsAnyPart,  // a place of the user's own, kept while any of it can be grabbed
  tsWhole,    // after a monitor change: a window manager may have pushed the window
              // to a monitor's edge already, a few pixels of it left on it (openbox)
};

// Where a window of that place goes so that it can be reached: unchanged
// when its top kTitleRows rows lie on the screens as need asks, else moved
// into workArea (as near to the place as fits). No screens known: unchanged.
TRect ReachablePlacement(const TRect& place, const std::vector<TRect>& screens, const TRect& workArea,
                         TTitleOnScreens need = tsAnyPart);

// From now on, whenever a monitor is added, removed, moved or resized, or
// another becomes the primary, every form of the program (shown or hidden)
// and every other window it shows whose top kTitleRows rows are not wholly
// on the monitors any more moves into the primary monitor's work area, each
// by itself; then TScreen::OnFormsBroughtOntoMonitors hears which forms moved,
// so that the program can set its windows apart again. Installed once per
// application; the first call installs it.
void KeepWindowsOnMonitors();
// The same check, now.
void BringWindowsOntoMonitors();
