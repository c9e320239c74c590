// ExtCtrls: the timer component.
//
// OnTimer is raised through the event loop every Interval milliseconds while
// Enabled, the interval is above 0 and a handler is set; a timer being
// loaded starts when loading ends.
#pragma once

#include <memory>

#include "platform/classlib/Classes.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  void SetOnTimer(TNotifyEvent handler);
  TNotifyEvent OnTimer;  // set through SetOnTimer to (re)start

 protected:
  void Loaded() override;

 private:
  void UpdateTimer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool enabled_ = true;
  int interval_ = 1000;
};
