#include "platform/os/ScreenCastReader.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/CastStream.h"
#include "platform/os/FrameStore.h"
#include "platform/os/SteadyClock.h"

bool TScreenCastReader::Tracing() {
  static const bool on = [] {
    const char* v = std::getenv("MAVISTO_CAST_TRACE");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

TScreenCastReader::TScreenCastReader(std::unique_ptr<TScreenReader> fallback, const std::string& busAddress)
    : fallback_(std::move(fallback)), portal_(busAddress), context_(std::make_unique<QObject>()) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ >= 0) {
    wakeNotifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
    QObject::connect(wakeNotifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { Woken(); });
  }
  lastReach_ = fallback_->Reach();
  fallback_->OnReachChanged = [this] {
    if (OnReachChanged) OnReachChanged();
  };
  portal_.OnClosed = [this] { Lost("The desktop ended its screen cast."); };
  if (qGuiApp) {
    monitorsSettle_ = std::make_unique<QTimer>();
    monitorsSettle_->setSingleShot(true);
    monitorsSettle_->setInterval(kMonitorsSettleMs);
    QObject::connect(monitorsSettle_.get(), &QTimer::timeout, context_.get(), [this] { MonitorsChanged(); });
    verdict_ = std::make_unique<QTimer>();
    verdict_->setSingleShot(true);
    verdict_->setInterval(kLostVerdictMs);
    QObject::connect(verdict_.get(), &QTimer::timeout, context_.get(), [this] {
      if (restarting_ && state_ == TState::Idle) GiveUp(TState::Failed, lostMessage_);
    });
    auto settle = [this](QScreen*) { monitorsSettle_->start(); };
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context_.get(), settle);
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context_.get(), settle);
  }
  // Ask early: the first activation then starts at once.
  portal_.Probe();
}

TScreenCastReader::~TScreenCastReader() {
  Shutdown();
  wakeNotifier_.reset();
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool TScreenCastReader::Streaming() const { return state_ == TState::Streaming && complete_; }

TScreenReach TScreenCastReader::Reach() { return Streaming() ? TScreenReach::Everything : fallback_->Reach(); }

void TScreenCastReader::SetState(TState s) {
  TState was = state_;
  state_ = s;
  // Started anew for new monitors: the reach is the same once it streams again.
  if (restarting_ && (s == TState::Starting || s == TState::Streaming)) {
    if (Streaming()) restarting_ = false;
    return;
  }
  restarting_ = false;
  TScreenReach now = Reach();
  // A cast that gives up is news even where the reach stays: what the
  // program says about its reading changes.
  bool gaveUp = was != s && (s == TState::Refused || s == TState::Failed || s == TState::Unavailable);
  if (now == lastReach_ && !gaveUp) return;
  lastReach_ = now;
  if (OnReachChanged) OnReachChanged();
}

void TScreenCastReader::SetLive(bool live) {
  live_ = live;
  fallback_->SetLive(live);
  if (!live && restarting_ && state_ == TState::Idle) {
    // Lost while it was being started anew: now simply not live.
    if (verdict_) verdict_->stop();
    SetState(TState::Idle);
  }
  if (live && state_ == TState::Idle) Begin();
  // A start in progress runs on: its dialog has the focus now.
  if (!live && state_ == TState::Streaming) {
    Shutdown();
    SetState(TState::Idle);
  }
}

void TScreenCastReader::MonitorsChanged() {
  // Streaming, or lost with the monitors that changed: started anew.
  const bool lost = restarting_ && state_ == TState::Idle;
  if (!live_ || (state_ != TState::Streaming && !lost)) return;  // a start to come asks the desktop anyway
  if (verdict_) verdict_->stop();
  restarting_ = true;
  Shutdown();
  state_ = TState::Idle;
  Begin();
  if (state_ == TState::Idle) SetState(TState::Idle);  // the portal would not start: that is news
}

void TScreenCastReader::Lost(const std::string& message) {
  // NOTE: the desktop ends a cast whose monitor went (mutter closes the
  // whole session), often before the toolkit hears of the monitor: the
  // verdict waits for that word, which starts the cast anew instead.
  if (!verdict_ || !live_) {
    GiveUp(TState::Failed, message);
    return;
  }
  Shutdown();
  state_ = TState::Idle;
  restarting_ = true;
  lostMessage_ = message;
  if (monitorsSettle_->isActive()) return;  // the monitors changed just now: their settling starts anew
  verdict_->start();
}

void TScreenCastReader::Begin() {
  startedAt_ = SteadyMs();
  bool started = portal_.Start(ParentWindow ? ParentWindow() : std::string(), RestoreToken,
                               [this](TScreenCastPortal::TAnswer& a) { Started(a); });
  if (started) SetState(TState::Starting);
}

void TScreenCastReader::Started(TScreenCastPortal::TAnswer& a) {
  using TOutcome = TScreenCastPortal::TOutcome;
  switch (a.Outcome) {
    case TOutcome::Refused: GiveUp(TState::Refused, a.Message); return;
    case TOutcome::Failed: GiveUp(TState::Failed, a.Message); return;
    case TOutcome::Unavailable: GiveUp(TState::Unavailable, a.Message); return;
    case TOutcome::Started: break;
  }
  if (!a.Session.RestoreToken.empty() && a.Session.RestoreToken != RestoreToken) {
    RestoreToken = a.Session.RestoreToken;
    if (OnRestoreToken) OnRestoreToken(RestoreToken);
  }
  if (!live_) {
    // The values' life ended while the desktop asked: nothing to stream for.
    portal_.Stop();
    SetState(TState::Idle);
    return;
  }
  std::vector<TRect> places;
  std::vector<std::uint32_t> nodes;
  for (const auto& s : a.Session.Sources) {
    places.push_back(s.Place);
    nodes.push_back(s.Node);
  }
  store_ = std::make_unique<TFrameStore>(std::move(places));
  stream_ = std::make_unique<TCastStream>(*store_, a.Session.Fd, std::move(nodes));
  a.Session.Fd = -1;  // the stream's now
  complete_ = false;
  wakePending_.store(false);
  // On the stream thread, after each thing that came: one write while no
  // wake is pending.
  const int fd = wakeFd_;
  std::atomic<bool>* pending = &wakePending_;
  stream_->OnEvent = [fd, pending] {
    if (fd < 0 || pending->exchange(true, std::memory_order_acq_rel)) return;
    eventfd_write(fd, 1);
  };
  state_ = TState::Streaming;
  streamSteps_ = {};
  streamSteps_.start = SteadyMs();
  const bool up = stream_->Start();
  streamSteps_.started = SteadyMs();
  if (!up) {
    GiveUp(TState::Failed, "The desktop's screen cast cannot be read: " + stream_->Error());
    return;
  }
}

void TScreenCastReader::Woken() {
  // Cleared before the count is read: what comes after writes again.
  wakePending_.store(false, std::memory_order_release);
  eventfd_t n = 0;
  eventfd_read(wakeFd_, &n);
  CheckFrames();
  if (Streaming() && OnNews) OnNews();
}

void TScreenCastReader::CheckFrames() {
  if (!store_ || state_ != TState::Streaming) return;
  store_->Take();
  if (store_->Ended()) {
    Lost("The desktop's screen cast ended.");
    return;
  }
  if (!complete_ && store_->Complete()) {
    lastStartMs_ = SteadyMs() - startedAt_;
    TCastStream::TCounts c = stream_->Counts();
    streamSteps_.connected = double(c.connectedAtNs) / 1e6;
    streamSteps_.format = double(c.formatAtNs) / 1e6;
    streamSteps_.firstFrame = double(c.firstFrameAtNs) / 1e6;
    streamSteps_.complete = SteadyMs();
    complete_ = true;
    SetState(TState::Streaming);
  }
}

std::int64_t TScreenCastReader::TracePointerNs() const { return stream_ ? stream_->Counts().pointerAtNs : -1; }

void TScreenCastReader::Shutdown() {
  if (stream_ && store_ && Tracing()) {
    TCastStream::TCounts c = stream_->Counts();
    std::fprintf(stderr, "mavisto-trace stop buffers=%llu frames=%llu damaged=%llu copied=%llu\n",
                 (unsigned long long)c.buffers, (unsigned long long)c.frames, (unsigned long long)c.damaged,
                 (unsigned long long)store_->CopiedBytes());
  }
  // The thread first: no store call runs after this.
  stream_.reset();
  store_.reset();
  complete_ = false;
  portal_.Stop();
}

void TScreenCastReader::GiveUp(TState state, const std::string& message) {
  Shutdown();
  message_ = message;
  SetState(state);
}

// ---------------------------------------------------------------- reads

TPoint TScreenCastReader::CursorPos() {
  if (!Streaming()) return fallback_->CursorPos();
  store_->Take();
  TCastPointer p = store_->Pointer();
  if (p.Place == TPointerPlace::On) lastPointer_ = p.Position;
  return lastPointer_;
}

ColorRef TScreenCastReader::PixelAt(TPoint p) {
  if (!Streaming()) return fallback_->PixelAt(p);
  return store_->PixelAt(p).value_or(0);
}

TPointerSample TScreenCastReader::ReadPositionAndColor() {
  if (!Streaming()) return fallback_->ReadPositionAndColor();
  store_->Take();
  TPointerSample s;
  TCastPointer p = store_->Pointer();
  if (p.Place == TPointerPlace::On) lastPointer_ = p.Position;
  s.Position = lastPointer_;
  std::optional<ColorRef> c = store_->PixelAt(s.Position);
  s.OnScreen = p.Place == TPointerPlace::On && c.has_value();
  s.Colour = c.value_or(0);
  return s;
}

bool TScreenCastReader::CopyArea(const TRect& src, TBitmap& dst) {
  if (!Streaming()) return fallback_->CopyArea(src, dst);
  dst.SetPixelFormat(pf24bit);
  dst.SetSize(src.Width(), src.Height());
  return store_->CopyArea(src, {dst.Bits(), dst.Width(), dst.Height(), dst.Stride()});
}
