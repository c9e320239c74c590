// ZoTray: TZoTrayIcon, the application's icon in the desktop's tray.
//
// The component puts one icon into the notification area, hides the
// application there (HideToTray) and brings it back (RestoreFromTray, or
// the RestoreOn gesture on the icon), pops up a menu on the PopupMenuOn
// gesture, shows balloon tips, animates the icon through an icon list and
// reports the end of the user's session.
//
// Gestures. The desktop reports one event per click, which the component
// turns into the classic button sequence:
//   left click          -> left button down (ticLeftClick), left button up (ticLeftClickUp)
//   left double click   -> left double click (ticLeftDblClick), left button up
//   right click         -> right button down (ticRightClick), right button up (ticRightClickUp)
// A right double click is never reported, so ticRightDblClick and
// OnRButtonDblClick never fire; a middle click has no gesture. For each step
// the component first restores (RestoreOn), then pops the menu up
// (PopupMenuOn), then raises the step's own event.
//
// Balloons: OnBalloonHintClick when the desktop reports a click on it;
// OnBalloonHintClose when its time-out has run without a click;
// OnBalloonHintHide when it is taken away early (HideBalloonHint, a new
// balloon, the icon leaving the tray). The component times the balloon
// itself; a balloon shown while OnBalloonHintClose is unset has no timer
// (its end would wake the program for nothing): its time-out is noted when
// the balloon is next asked about.
//
// A desktop without a tray refuses the icon: Enabled turns False on the add
// request, so HideToTray then only minimises (nothing is hidden where the
// user could not find it again). For the same reason, when the tray goes
// away (its panel ends or crashes) while the application hides in it, the
// component restores the application (RestoreFromTray, with OnRestoreApp)
// and sees its windows onto the screen (EnsureMapped, X11Mapping.h: a window
// manager ending with its tray may drop the request), and takes a balloon
// that is up away with the icon; an enabled icon goes back into a tray that
// returns.
//
// Ownership: the icon list and the popup menu belong to the form; the
// component hears when they are freed. Events have the component as sender.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/classlib/Classes.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/Graphics.h"
#include "platform/os/TrayIcon.h"
#include "desktop/ZoIconList.h"

enum TZoTrayIconClicks {
  ticNone,
  ticLeftClick,
  ticLeftDblClick,
  ticLeftClickUp,
  ticRightClick,
  ticRightDblClick,
  ticRightClickUp
};

using TZoQueryEndSessionEvent = std::function<void(TObject* sender, bool& allowSessionToEnd)>;

class TZoTrayIcon : public TComponent {
 public:
  // service: the tray to talk to; nullptr takes the desktop's own.
  explicit TZoTrayIcon(TComponent* owner, std::unique_ptr<TTrayIconService> service = nullptr);
  ~TZoTrayIcon() override;

  // Properties; the accessors are virtual as the component's descendants
  // may override them.
  virtual bool GetAnimate() const;
  virtual void SetAnimate(bool v);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  const std::string& Hint() const { return hint_; }
  virtual void SetHint(const std::string& s);
  virtual int GetInterval() const;
  virtual void SetInterval(int ms);
  int IconIndex() const { return iconIndex_; }
  virtual void SetIconIndex(int i);
  TZoIconList* Icons() const { return icons_; }
  virtual void SetIcons(TZoIconList* list);

  // Any component with Popup(x, y) that returns when the menu closes.
  TComponent* PopupMenu() const { return popupMenu_; }
  template <class Menu>
  void SetPopupMenu(Menu* menu) {
    SetPopupMenuLink(menu, menu ? std::function<void(int, int)>([menu](int x, int y) { menu->Popup(x, y); })
                                : std::function<void(int, int)>());
  }

  bool HideOnMinimize = true;
  TZoTrayIconClicks RestoreOn = ticLeftDblClick;
  TZoTrayIconClicks PopupMenuOn = ticRightClickUp;

  TNotifyEvent OnBalloonHintHide;
  TNotifyEvent OnBalloonHintClose;
  TNotifyEvent OnBalloonHintClick;
  TNotifyEvent OnMinimizeApp;
  TNotifyEvent OnRestoreApp;
  TNotifyEvent OnLButtonDown;
  TNotifyEvent OnLButtonUp;
  TNotifyEvent OnLButtonDblClick;
  TNotifyEvent OnRButtonDown;
  TNotifyEvent OnRButtonUp;
  TNotifyEvent OnRButtonDblClick;
  TNotifyEvent OnEndSession;
  TZoQueryEndSessionEvent OnQueryEndSession;

  // Minimises the application; with the icon in the tray and HideOnMinimize
  // also takes it off the taskbar; then OnMinimizeApp.
  void HideToTray();
  // Restores the application and (icon enabled) brings it to the front, then
  // OnRestoreApp. Ignored while the popup menu is open.
  void RestoreFromTray();
  // kind 0 none, 1 information, 2 warning, 3 error; title cut to 63
  // characters, text to 255; "\r" breaks the line.
  void ShowBalloonHint(const std::string& title, const std::string& text, int kind, int timeoutSeconds);
  void HideBalloonHint();
  void ShowPopupMenu();
  void UpdateTrayIcon();
  void RemoveTrayIcon();
  void ApplyEnabled();
  void AnimateStep();

  // The application is hidden in the tray (HideToTray took it off the
  // taskbar and nothing has restored it since).
  bool HiddenInTray() const { return hiddenInTray_; }
  // The icon is in a tray now: enabled, and the desktop shows it.
  bool InTray() const { return enabled_ && service_->Added(); }

  // The tooltip's limit in characters (127; 63 on a tray without balloons).
  int HintLimit() const { return useExtendedData_ ? 127 : 63; }

 protected:
  void Loaded() override;
  void Notification(TComponent* component, bool removing) override;

  // Event dispatch, one operation per event.
  virtual void DoQueryEndSession(bool& allowSessionToEnd);
  virtual void DoEndSession();
  virtual void DoLButtonDown();
  virtual void DoLButtonUp();
  virtual void DoLButtonDblClick();
  virtual void DoRButtonDown();
  virtual void DoRButtonUp();
  virtual void DoRButtonDblClick();
  virtual void DoMinimizeApp();
  virtual void DoRestoreApp();

 private:
  void SetPopupMenuLink(TComponent* menu, std::function<void(int, int)> popup);
  void Gesture(TZoTrayIconClicks gesture, const TNotifyEvent& event);
  void TrayClicked(TTrayClick click);
  void TrayReturned();
  void TrayGone();
  void TakeOverApplication();
  void ShowCurrentIcon(int index);
  void BalloonGone(bool early);
  // A balloon is showing: shown, not clicked, taken away or timed out.
  bool BalloonUp();

  std::unique_ptr<TTrayIconService> service_;
  std::unique_ptr<TTimer> timer_;
  std::unique_ptr<TTimer> balloonTimer_;
  TBitmap icon_;
  bool appIcon_ = true;  // icon_ unused: the application's icon is shown
  bool enabled_ = false;
  std::string hint_;
  int iconIndex_ = 0;
  TZoIconList* icons_ = nullptr;
  TComponent* popupMenu_ = nullptr;
  std::function<void(int, int)> popup_;
  bool useExtendedData_ = true;
  bool balloonShowing_ = false;
  std::chrono::steady_clock::time_point balloonEnds_;
  bool popupShowing_ = false;
  bool restoring_ = false;
  bool readding_ = false;
  bool hiding_ = false;
  bool hiddenInTray_ = false;
};
