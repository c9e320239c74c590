// ScreenCastPortal: the desktop portal's screen cast
// (org.freedesktop.portal.ScreenCast, version 4 or later), asked for every
// monitor with the pointer as metadata, through Qt's D-Bus.
//
// Probe: the interface's "version", "AvailableSourceTypes" and
// "AvailableCursorModes" properties; offered only with version >= 4,
// monitors among the sources and metadata (4) among the cursor modes. A
// desktop that draws the pointer into the picture or leaves it out gives
// no pointer position: the program reads as it would without a cast.
//
// Start, one session at a time, each step a portal request
// (PortalRequest.h):
//   CreateSession                        -> session_handle
//   SelectSources  types 1 (monitors), multiple, cursor_mode 4,
//                  persist_mode 2, restore_token (when a valid one is kept)
//   Start          parent window         -> streams a(ua{sv}): node id,
//                                           "position" (ii), "size" (ii);
//                                           restore_token
//   OpenPipeWireRemote                   -> a file descriptor (h)
// The desktop asks the user at Start, unless the restore token lets it
// remember the last answer. What the portal says is checked: a session
// handle that is no object path, a stream without a size or with one beyond
// TFrameStore::kMaxSide, a position far off the desktop, or no stream at
// all fail the start.
//
// The session ends by Stop (Session.Close) or by the desktop (its Closed
// signal: OnClosed). Answers arrive later through the event loop, never
// inside Start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/PortalOffer.h"
#include "raster/Types.h"

class TForm;

// A window as the portal's dialogs take their parent: "x11:<hex id>" on an
// X server (Xwayland too), "" where the toolkit gives no handle (native
// Wayland) or for no window.
std::string PortalParentWindow(TForm* form);

class TScreenCastPortal {
 public:
  using TOffer = TPortalOffer;
  enum class TOutcome {
    Started,      // Session holds the streams and the remote
    Refused,      // the user said no (or closed the desktop's dialog)
    Failed,       // Message says why, as a sentence for the user
    Unavailable,  // no screen cast with the pointer as metadata here
  };
  struct TSource {
    std::uint32_t Node = 0;
    TRect Place;  // desktop coordinates
  };
  struct TSession {
    int Fd = -1;  // the PipeWire remote; owned by whoever takes it
    std::vector<TSource> Sources;
    std::string RestoreToken;  // to give the next Start; "" when none came
  };
  struct TAnswer {
    TOutcome Outcome = TOutcome::Failed;
    TSession Session;
    std::string Message;
  };
  using TAnswerEvent = std::function<void(TAnswer&)>;

  // busAddress: a D-Bus address; empty is the session bus.
  explicit TScreenCastPortal(const std::string& busAddress = {});
  ~TScreenCastPortal();  // closes a running session
  TScreenCastPortal(const TScreenCastPortal&) = delete;
  TScreenCastPortal& operator=(const TScreenCastPortal&) = delete;

  int ReplyTimeoutMs = 10000;
  int AnswerTimeoutMs = 180000;  // the user takes their time over the dialog

  void Probe(std::function<void()> done = {});
  TOffer Offer() const;

  // Starts a session; parentWindow as the portal takes it ("x11:<hex>", or
  // ""). False (and no answer) while a start runs or a session is open.
  bool Start(const std::string& parentWindow, const std::string& restoreToken, TAnswerEvent done);
  bool Starting() const;
  bool Open() const;  // a session started and not yet closed
  // Closes the session (and a start in progress, without its answer).
  void Stop();
  // The desktop closed the open session.
  std::function<void()> OnClosed;

  // Steady clock milliseconds at which each step of the last start was
  // answered (CreateSession, SelectSources, Start, OpenPipeWireRemote), and
  // at Start itself; for figures.
  struct TSteps {
    double begun = -1, created = -1, selected = -1, started = -1, remote = -1;
  };
  const TSteps& LastSteps() const;

  // A restore token as the portal takes it: a UUID in its text form.
  static bool ValidRestoreToken(const std::string& token);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
