// ScreenCastReader: the screen reader of a Wayland session, on the
// desktop's screen cast (ScreenCastPortal.h), its PipeWire streams
// (CastStream.h) and their frame store (FrameStore.h), standing in front of
// the reader the session has without it (X11 under Xwayland, nothing on
// native Wayland): the fallback.
//
// It reads the latest frame of each monitor and the pointer where the
// stream last put it; its reach is Everything while every monitor has sent
// a frame. Until then, and wherever the cast is refused, unavailable or
// ends, every call goes to the fallback and the reach is the fallback's.
//
//   state        what happens                                  reach
//   Idle         nothing streams                               fallback's
//   Starting     the portal conversation runs (the desktop     fallback's
//                may ask the user); then streams or gives up
//   Streaming    frames come; reach changes once all came      Everything
//   Refused      the user said no: not asked again this run    fallback's
//   Failed       no session, a closed one, a broken stream     fallback's
//   Unavailable  no screen cast with the pointer here          fallback's
//
// OnReachChanged runs when the reach changes and when the cast gives up
// (Refused, Failed, Unavailable), on the UI thread.
//
// A monitor added or removed while streaming (the toolkit's screens; a
// burst of them gathered for kMonitorsSettleMs) starts the session anew,
// with the same restore token, so the desktop names the monitors it
// streams now; the reach stays as it was meanwhile unless the new start
// gives up. A cast that ends (the stream, or the desktop's session) waits
// kLostVerdictMs for such a change of monitors before it gives up: the
// desktop ends a cast whose monitor went.
//
// SetLive(true) starts the cast from Idle; SetLive(false) stops it (the
// desktop's "screen is being shared" mark goes with it), so it streams
// only while values are live. A start in progress runs to its end first:
// the desktop's dialog takes the focus, which ends the values' life.
// Every start gives the desktop the restore token of the last session, so
// after the first consent it starts without a question; OnRestoreToken
// hands a new one to be kept.
//
// The stream thread only fills the store, and wakes the UI thread through
// one eventfd when something came (a frame, the pointer, the end): written
// only when no wake is pending, so wakes gather while the UI thread is
// busy, and nothing at all is written or woken while nothing arrives. The
// UI thread takes the news (all monitors' first frames, the end) and hands
// it on (OnNews) while streaming: the sampler ticks on it instead of a
// timer (abfColorPicker.h). Reads take the newest frames at the moment: no
// waiting, no allocation.
//
// MAVISTO_CAST_TRACE=1 in the environment writes a line to standard error
// for each value shown (TracePointerNs: when the stream thread had the
// pointer position it came from) and the stream's counts at each stop; for
// the figures of bench/process/screen_cast.py, nothing otherwise.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/os/ScreenReader.h"
#include "platform/os/ScreenCastPortal.h"

class TFrameStore;
class TCastStream;
class QObject;
class QSocketNotifier;
class QTimer;

class TScreenCastReader : public TScreenReader {
 public:
  enum class TState { Idle, Starting, Streaming, Refused, Failed, Unavailable };

  // busAddress: a D-Bus address; empty is the session bus.
  static constexpr int kMonitorsSettleMs = 250;
  static constexpr int kLostVerdictMs = 1000;

  explicit TScreenCastReader(std::unique_ptr<TScreenReader> fallback, const std::string& busAddress = {});
  ~TScreenCastReader() override;

  TPoint CursorPos() override;
  ColorRef PixelAt(TPoint p) override;
  TPointerSample ReadPositionAndColor() override;
  bool CopyArea(const TRect& src, TBitmap& dst) override;
  TScreenReach Reach() override;
  void SetLive(bool live) override;
  bool Wakes() override { return Streaming(); }

  // The trace is on (MAVISTO_CAST_TRACE=1).
  static bool Tracing();
  // Steady clock nanoseconds of the pointer position last taken by the stream
  // thread; -1 while none.
  std::int64_t TracePointerNs() const;
  TState State() const { return state_; }
  // Why the cast is not streaming, as a sentence for the user ("" while it is).
  const std::string& Message() const { return message_; }
  // The frames stream and every monitor has sent one.
  bool Streaming() const;
  TScreenReader& Fallback() { return *fallback_; }
  TScreenCastPortal& Portal() { return portal_; }

  // The token kept from the last session; given at every start.
  std::string RestoreToken;
  std::function<void(const std::string&)> OnRestoreToken;
  // The desktop's dialog's parent window ("x11:<hex>" or ""), asked at each start.
  std::function<std::string()> ParentWindow;
  // Milliseconds from SetLive(true) to the first full picture of the last start.
  double LastStartMs() const { return lastStartMs_; }
  // Of the last start, steady clock milliseconds: the portal's steps
  // (Portal().LastSteps()), then the stream's start, its connection to
  // PipeWire, the first format, the first frame, and the UI thread's word
  // that every monitor has one; for figures.
  struct TStreamSteps {
    double start = -1, started = -1, connected = -1, format = -1, firstFrame = -1, complete = -1;
  };
  const TStreamSteps& LastStreamSteps() const { return streamSteps_; }

 private:
  void Begin();
  void Started(TScreenCastPortal::TAnswer& answer);
  void CheckFrames();
  void Shutdown();
  void GiveUp(TState state, const std::string& message);
  void SetState(TState s);
  void Woken();
  void MonitorsChanged();
  void Lost(const std::string& message);
  std::unique_ptr<TScreenReader> fallback_;
  TScreenCastPortal portal_;
  std::unique_ptr<QObject> context_;  // the stream thread's queued calls land here
  std::unique_ptr<TFrameStore> store_;
  std::unique_ptr<TCastStream> stream_;
  int wakeFd_ = -1;  // an eventfd: the stream thread's word that something came
  std::unique_ptr<QSocketNotifier> wakeNotifier_;
  std::atomic<bool> wakePending_{false};
  TState state_ = TState::Idle;
  std::string message_;
  bool live_ = false;
  bool complete_ = false;
  bool restarting_ = false;  // a new start for new monitors: the reach is not news
  std::unique_ptr<QTimer> monitorsSettle_;
  std::unique_ptr<QTimer> verdict_;  // a lost cast gives up when it fires
  std::string lostMessage_;
  TScreenReach lastReach_ = TScreenReach::Nothing;
  double startedAt_ = 0;
  double lastStartMs_ = -1;
  TStreamSteps streamSteps_;
  TPoint lastPointer_;
};
