#include "platform/os/abfColorPicker.h"

#include "platform/classlib/ExtCtrls.h"

// The sampler is a timer underneath; only its colour reads the screen.
TabfColorPicker::TabfColorPicker(TComponent* owner) : TComponent(owner), timer_(std::make_unique<TTimer>(nullptr)) {
  timer_->SetEnabled(false);
  timer_->SetInterval(20);
  timer_->SetOnTimer([this](TObject*) {
    if (OnTimer) OnTimer(this);
  });
}

TabfColorPicker::~TabfColorPicker() = default;

void TabfColorPicker::UpdateTimer() { timer_->SetEnabled(enabled_ && !standby_ && !Loading()); }
void TabfColorPicker::SetEnabled(bool v) {
  enabled_ = v;
  UpdateTimer();
}
bool TabfColorPicker::Enabled() const { return enabled_; }
void TabfColorPicker::SetStandby(bool v) {
  standby_ = v;
  UpdateTimer();
}
bool TabfColorPicker::Ticking() const { return timer_->Enabled(); }
void TabfColorPicker::SetInterval(int ms) { timer_->SetInterval(ms); }
int TabfColorPicker::Interval() const { return timer_->Interval(); }
void TabfColorPicker::Loaded() { UpdateTimer(); }

ColorRef TabfColorPicker::ReadScreenColor() const {
  TScreenReader& r = ScreenReader();
  return r.PixelAt(r.CursorPos());
}

TPointerSample TabfColorPicker::ReadPositionAndColor() const { return ScreenReader().ReadPositionAndColor(); }
