// FormWindow: what the desktop integration components need of a form's
// window beyond the form's own interface.
//
// TFormWindowWatch reports the life of a form's desktop window: each time
// it is about to appear (before it is mapped, so a new place set then is
// where it first shows) or has been hidden, and the moment the window is
// destroyed (while the form still exists, during its destruction). It also
// carries posted work: a function run from the event loop after the current
// event, dropped if the watch is gone by then.
//
// Coordinates are those of TForm::Left/Top (the desktop's window
// coordinates), also for the screens below, so a form's place can be
// compared with them directly.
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
