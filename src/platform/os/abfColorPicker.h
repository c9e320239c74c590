// abfColorPicker: the screen colour sampler component.
//
// TabfColorPicker is a timer whose colour reads the screen pixel under the
// pointer, through the installed screen reader (ScreenReader.h), at each
// read. OnTimer is raised every Interval ms (20 by default) while Enabled
// and not on standby.
//
// Over a reader that wakes (ScreenReader.h: the screen cast) there is no
// timer: OnTimer is raised when the reader has news, at once when the last
// one was Interval ms ago or longer, else when Interval ms have passed
// since it (news meanwhile gather into that one), and once when this mode
// begins. Nothing changes, nothing runs.
#pragma once

#include <memory>

#include "platform/classlib/Classes.h"
#include "platform/os/ScreenReader.h"

class TTimer;

class TabfColorPicker : public TComponent {
 public:
  explicit TabfColorPicker(TComponent* owner);
  ~TabfColorPicker() override;
  bool Enabled() const;
  void SetEnabled(bool v);
  int Interval() const;
  void SetInterval(int ms);
  // Standby holds the ticks back while Enabled stays as it is: the owner
  // sets it while its tick would do nothing, so an idle program is not woken
  // fifty times a second. Leaving standby starts a full Interval afresh.
  bool Standby() const { return standby_; }
  void SetStandby(bool v);
  // Ticks come: Enabled, not on standby, loaded (by the timer, or by the
  // reader's news).
  bool Ticking() const;
  // Ticks come by the reader's news, not by the timer.
  bool Waking() const { return waking_; }
  TNotifyEvent OnTimer;
  // Reads the screen pixel under the pointer now.
  ColorRef ReadScreenColor() const;
  // The pointer position, then one ReadScreenColor.
  TPointerSample ReadPositionAndColor() const;

 protected:
  void Loaded() override;

 private:
  void UpdateTimer();
  void News();
  void Tick();
  std::unique_ptr<TTimer> timer_;
  std::unique_ptr<TTimer> due_;  // the tick that news waits for
  bool enabled_ = false;
  bool standby_ = false;
  bool waking_ = false;
  TScreenReader* heard_ = nullptr;  // whose OnNews is ours
  double lastTickMs_ = -1e9;
};
