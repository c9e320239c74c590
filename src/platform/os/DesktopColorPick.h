// DesktopColorPick: the desktop's own colour picker, asked through the XDG
// desktop portal (org.freedesktop.portal.Screenshot.PickColor, offered from
// interface version 2 on). Under Wayland it is the only way to learn the
// colour of a pixel outside our own windows.
//
// Probe: reads the interface's "version" property of
// org.freedesktop.portal.Desktop at /org/freedesktop/portal/desktop
// (TPortalProbe, PortalRequest.h).
//
// Pick, one at a time, through a portal request (PortalRequest.h: the
// request path, the Response from the portal only, the time-outs): parent
// window "x11:<hex id>" or ""; Response 0 with "color" (ddd), each 0..1,
// gives the colour, rounded to 0..255 (halves to even); 1 is the user's
// cancel; anything else is a failure. No service, a D-Bus error, no reply
// within ReplyTimeoutMs or no Response within AnswerTimeoutMs (the request
// is then closed) are failures too.
// The answer always arrives later through the event loop, never inside Pick.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/classlib/Graphics.h"
#include "platform/os/PortalOffer.h"

class TForm;

class TDesktopColorPick {
 public:
  using TOffer = TPortalOffer;
  enum class TOutcome {
    Picked,       // Colour holds the desktop's pick
    Cancelled,    // the user turned the desktop's picker down
    Failed,       // Message says why, as a sentence for the user
    Unavailable,  // the desktop offers no colour pick (found out while asked)
  };
  struct TAnswer {
    TOutcome Outcome = TOutcome::Failed;
    ColorRef Colour = 0;
    std::string Message;
  };
  using TAnswerEvent = std::function<void(const TAnswer&)>;

  // busAddress: a D-Bus address; empty is the session bus.
  explicit TDesktopColorPick(const std::string& busAddress = {});
  ~TDesktopColorPick();
  TDesktopColorPick(const TDesktopColorPick&) = delete;
  TDesktopColorPick& operator=(const TDesktopColorPick&) = delete;

  int ReplyTimeoutMs = 10000;
  int AnswerTimeoutMs = 180000;  // the user takes their time over the desktop's picker

  // Asks whether the desktop offers PickColor; done runs once it is known.
  void Probe(std::function<void()> done = {});
  TOffer Offer() const;
  // Starts a pick for a window (may be nullptr); while the probe is still
  // out, the pick follows it. False (and no answer) while one is running.
  bool Pick(TForm* parent, TAnswerEvent done);
  bool Busy() const;

  // The request path for a sender's unique name and a token.
  static std::string RequestPath(const std::string& uniqueName, const std::string& token);
  // A channel value 0..1 as 0..255, halves to even; outside 0..1 is clamped.
  static int Channel255(double v);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
