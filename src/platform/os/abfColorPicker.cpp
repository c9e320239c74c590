#include "platform/os/abfColorPicker.h"

#include "platform/classlib/ExtCtrls.h"
#include "platform/os/SteadyClock.h"

// The sampler is a timer underneath; only its colour reads the screen.
TabfColorPicker::TabfColorPicker(TComponent* owner)
    : TComponent(owner), timer_(std::make_unique<TTimer>(nullptr)), due_(std::make_unique<TTimer>(nullptr)) {
  timer_->SetEnabled(false);
  timer_->SetInterval(20);
  timer_->SetOnTimer([this](TObject*) { Tick(); });
  due_->SetEnabled(false);
  due_->SetOnTimer([this](TObject*) {
    due_->SetEnabled(false);
    Tick();
  });
}

TabfColorPicker::~TabfColorPicker() {
  if (heard_ && &ScreenReader() == heard_) heard_->OnNews = nullptr;
}

void TabfColorPicker::Tick() {
  lastTickMs_ = SteadyMs();
  if (OnTimer) OnTimer(this);
}

void TabfColorPicker::UpdateTimer() {
  const bool on = enabled_ && !standby_ && !Loading();
  TScreenReader& reader = ScreenReader();
  const bool wakes = on && reader.Wakes();
  timer_->SetEnabled(on && !wakes);
  if (!wakes) due_->SetEnabled(false);
  if (wakes) {
    heard_ = &reader;
    reader.OnNews = [this] { News(); };
  }
  const bool began = wakes && !waking_;
  waking_ = wakes;
  // What changed before this mode began is shown once.
  if (began) News();
}

void TabfColorPicker::News() {
  if (!waking_ || due_->Enabled()) return;
  const double since = SteadyMs() - lastTickMs_;
  if (since >= Interval()) {
    Tick();
    return;
  }
  due_->SetInterval(std::max(1, int(Interval() - since)));
  due_->SetEnabled(true);
}

void TabfColorPicker::SetEnabled(bool v) {
  enabled_ = v;
  UpdateTimer();
}
bool TabfColorPicker::Enabled() const { return enabled_; }
void TabfColorPicker::SetStandby(bool v) {
  standby_ = v;
  UpdateTimer();
}
bool TabfColorPicker::Ticking() const { return timer_->Enabled() || waking_; }
void TabfColorPicker::SetInterval(int ms) { timer_->SetInterval(ms); }
int TabfColorPicker::Interval() const { return timer_->Interval(); }
void TabfColorPicker::Loaded() { UpdateTimer(); }

ColorRef TabfColorPicker::ReadScreenColor() const {
  TScreenReader& r = ScreenReader();
  return r.PixelAt(r.CursorPos());
}

TPointerSample TabfColorPicker::ReadPositionAndColor() const { return ScreenReader().ReadPositionAndColor(); }
