// TrayIcon: the desktop's notification-area (tray) icon service.
//
// One TTrayIconService is one icon. Add puts it into the tray and answers
// whether the desktop took it: false where the desktop has no tray, which a
// caller treats as a refusal. Icon, tooltip and balloon settings may be
// given at any time and apply while the icon is in the tray.
//
// Balloons: the tray's own where it has them (an X tray); under a
// status-notifier tray (a panel's, on the session bus), which has none, the
// desktop's notification service shows them (DesktopNotification.h), and
// the icon keeps its own picture meanwhile.
//
// What the desktop reports comes back through the On... callbacks, on the
// user-interface thread:
//   OnClick           a click on the icon, as far as the desktop tells it:
//                     tcLeftClick (press of the left button on X11), tcLeftDoubleClick,
//                     tcRightClick (context request), tcMiddleClick. No release
//                     and no right double click are reported.
//   OnBalloonClick    the balloon was clicked.
//   OnTrayReturned    the tray came back (a restarted panel); an icon in the
//                     tray is shown again by the service itself.
//   OnTrayGone        the tray went away (its panel ended or crashed); an
//                     icon that was in it is no longer shown anywhere.
//   OnQueryEndSession the session manager asks whether the session may end.
//   OnEndSession      the session ends (true) or its end was cancelled (false).
//
// Images: a 24-bit bitmap (not kept; copied at the call), whose pixels of
// its transparent colour are left out when Transparent is set; nullptr
// stands for the application's icon. A picture loaded from a file brings
// its drawings for screens of ratio 1.5, 2 and 3 along (TBitmap::DrawingFor:
// "name@2x.png" beside it, keyed alike): a tray at such a ratio shows that
// drawing, pixel for pixel where the tray's slot is the picture's size.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TBitmap;
class TForm;

enum TTrayClick { tcLeftClick, tcLeftDoubleClick, tcRightClick, tcMiddleClick };

class TTrayIconService {
 public:
  virtual ~TTrayIconService() = default;
  virtual bool Add() = 0;
  virtual void Remove() = 0;
  // The icon is in a tray now (false once the tray has gone).
  virtual bool Added() const = 0;
  virtual void SetIcon(const TBitmap* image) = 0;
  virtual void SetToolTip(const std::string& text) = 0;  // empty: no tooltip
  virtual bool SupportsBalloons() const = 0;
  // kind 0 none, 1 information, 2 warning, 3 error. "\r" breaks the line.
  // False when nothing could be shown (the icon is not in the tray).
  virtual bool ShowBalloon(const std::string& title, const std::string& text, int kind, int timeoutMs) = 0;
  virtual void HideBalloon() = 0;

  std::function<void(TTrayClick click)> OnClick;
  std::function<void()> OnBalloonClick;
  std::function<void()> OnTrayReturned;
  std::function<void()> OnTrayGone;
  std::function<void(bool& allowSessionToEnd)> OnQueryEndSession;
  std::function<void(bool sessionEnds)> OnEndSession;
};

// The desktop's own service (a QSystemTrayIcon).
std::unique_ptr<TTrayIconService> CreateTrayIconService();
bool TrayAvailable();

// Takes a minimised form off the taskbar by hiding its window;
// TApplication::Restore shows it again.
void HideTaskbarEntry(TForm* form);
