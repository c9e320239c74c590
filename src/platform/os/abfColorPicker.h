// abfColorPicker: the screen colour sampler component.
//
// TabfColorPicker is a timer whose colour reads the screen pixel under the
// pointer, through the installed screen reader (ScreenReader.h), at each
// read. OnTimer is raised every Interval ms (20 by default) while Enabled
// and not on standby.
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
  // The timer is running: Enabled, not on standby, loaded.
  bool Ticking() const;
  TNotifyEvent OnTimer;
  // Reads the screen pixel under the pointer now.
  ColorRef ReadScreenColor() const;
  // The pointer position, then one ReadScreenColor.
  TPointerSample ReadPositionAndColor() const;

 protected:
  void Loaded() override;

 private:
  void UpdateTimer();
  std::unique_ptr<TTimer> timer_;
  bool enabled_ = false;
  bool standby_ = false;
};
