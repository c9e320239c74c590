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
// SetLive(true) starts the cast from Idle; SetLive(false) stops it (the
// desktop's "screen is being shared" mark goes with it), so it streams
// only while values are live. A start in progress runs to its end first:
// the desktop's dialog takes the focus, which ends the values' life.
// Every start gives the desktop the restore token of the last session, so
// after the first consent it starts without a question; OnRestoreToken
// hands a new one to be kept.
//
// The stream thread only fills the store; it wakes the UI thread (a queued
// call) until all monitors have a frame and when the stream ends, never
// per frame. Reads take the newest frames at the moment: no waiting, no
// allocation.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/os/ScreenReader.h"
#include "platform/os/ScreenCastPortal.h"

class TFrameStore;
class TCastStream;
class QObject;

class TScreenCastReader : public TScreenReader {
 public:
  enum class TState { Idle, Starting, Streaming, Refused, Failed, Unavailable };

  // busAddress: a D-Bus address; empty is the session bus.
  explicit TScreenCastReader(std::unique_ptr<TScreenReader> fallback, const std::string& busAddress = {});
  ~TScreenCastReader() override;

  TPoint CursorPos() override;
  ColorRef PixelAt(TPoint p) override;
  TPointerSample ReadPositionAndColor() override;
  bool CopyArea(const TRect& src, TBitmap& dst) override;
  TScreenReach Reach() override;
  void SetLive(bool live) override;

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

 private:
  void Begin();
  void Started(TScreenCastPortal::TAnswer& answer);
  void CheckFrames();
  void Shutdown();
  void GiveUp(TState state, const std::string& message);
  void SetState(TState s);
  std::unique_ptr<TScreenReader> fallback_;
  TScreenCastPortal portal_;
  std::unique_ptr<QObject> context_;  // the stream thread's queued calls land here
  std::unique_ptr<TFrameStore> store_;
  std::unique_ptr<TCastStream> stream_;
  std::shared_ptr<std::atomic<bool>> wake_;  // the stream thread may wake us
  TState state_ = TState::Idle;
  std::string message_;
  bool live_ = false;
  bool complete_ = false;
  TScreenReach lastReach_ = TScreenReach::Nothing;
  double startedAt_ = 0;
  double lastStartMs_ = -1;
  TPoint lastPointer_;
};
