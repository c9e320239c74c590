/*
 * Runs OnTimer from a QTimer whose start and stop are decided in UpdateTimer, reached from the
 * setters and from Loaded.
 */
#include "platform/classlib/ExtCtrls.h"

#include <QTimer>

struct TTimer::Impl {
  QTimer timer;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {
  impl_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    if (OnTimer) OnTimer(this);
  });
}

TTimer::~TTimer() { impl_->timer.stop(); }

void TTimer::UpdateTimer() {
  // Settings made while loading are only stored; Loaded calls this again to act on them.
  if (Loading()) return;
  if (enabled_ && interval_ > 0 && OnTimer)
    impl_->timer.start(interval_);  // restarting counts the interval afresh
  else
    impl_->timer.stop();
}

void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  UpdateTimer();
}

void TTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  UpdateTimer();
}

// Has no equality test, so setting even the same handler restarts a running count.
void TTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  UpdateTimer();
}

void TTimer::Loaded() { UpdateTimer(); }
