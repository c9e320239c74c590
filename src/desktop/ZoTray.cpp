#include "desktop/ZoTray.h"

#include <algorithm>
#include <climits>

#include "platform/classlib/Forms.h"
#include "platform/os/ScreenReader.h"
#include "platform/os/X11Mapping.h"

namespace {

constexpr int kBalloonTitleChars = 63;
constexpr int kBalloonTextChars = 255;

// The component that holds the application's minimise and restore
// notifications, so a freed component can give them back.
TZoTrayIcon* notificationHolder = nullptr;

// Runs fn with flag set, and puts the flag back afterwards, also when fn throws.
template <class Fn>
void WithFlag(bool& flag, Fn fn) {
  const bool before = flag;
  flag = true;
  try {
    fn();
  } catch (...) {
    flag = before;
    throw;
  }
  flag = before;
}

}  // namespace

TZoTrayIcon::TZoTrayIcon(TComponent* owner, std::unique_ptr<TTrayIconService> service)
    : TComponent(owner), service_(service ? std::move(service) : CreateTrayIconService()) {
  timer_ = std::make_unique<TTimer>(nullptr);
  timer_->SetEnabled(false);
  timer_->SetInterval(1000);
  timer_->SetOnTimer([this](TObject*) { AnimateStep(); });
  balloonTimer_ = std::make_unique<TTimer>(nullptr);
  balloonTimer_->SetEnabled(false);
  balloonTimer_->SetOnTimer([this](TObject*) { BalloonGone(false); });
  useExtendedData_ = service_->SupportsBalloons();

  service_->OnClick = [this](TTrayClick c) { TrayClicked(c); };
  service_->OnBalloonClick = [this] {
    if (!BalloonUp()) return;
    balloonShowing_ = false;
    balloonTimer_->SetEnabled(false);
    if (OnBalloonHintClick) OnBalloonHintClick(this);
  };
  service_->OnTrayReturned = [this] { TrayReturned(); };
  service_->OnTrayGone = [this] { TrayGone(); };
  service_->OnQueryEndSession = [this](bool& allow) {
    allow = true;
    DoQueryEndSession(allow);
  };
  service_->OnEndSession = [this](bool ending) {
    DoEndSession();
    if (ending) RemoveTrayIcon();
  };

  if (!(ComponentState() & csDesigning)) {
    TakeOverApplication();
    UpdateTrayIcon();
  }
  // Field only: nothing goes into the tray before loading has ended.
  enabled_ = true;
}

TZoTrayIcon::~TZoTrayIcon() {
  SetDestroying();
  if (!(ComponentState() & csDesigning)) RemoveTrayIcon();
  timer_->SetEnabled(false);
  balloonTimer_->SetEnabled(false);
  if (icons_) icons_->UnRegisterChanges(this);
  if (notificationHolder == this) {
    notificationHolder = nullptr;
    if (Application) {
      Application->OnMinimize = nullptr;
      Application->OnRestore = nullptr;
    }
  }
}

// ---------------------------------------------------------------- properties

bool TZoTrayIcon::GetAnimate() const { return timer_->Enabled(); }
void TZoTrayIcon::SetAnimate(bool v) { timer_->SetEnabled(v); }
int TZoTrayIcon::GetInterval() const { return timer_->Interval(); }
void TZoTrayIcon::SetInterval(int ms) { timer_->SetInterval(ms); }

void TZoTrayIcon::SetEnabled(bool v) {
  if (v == enabled_ && !readding_) return;
  enabled_ = v;
  if (CanApply() && !(ComponentState() & csDesigning)) ApplyEnabled();
}

void TZoTrayIcon::ApplyEnabled() {
  if (enabled_) {
    if (!service_->Add()) enabled_ = false;  // refused: no tray here
    TakeOverApplication();
  } else {
    RemoveTrayIcon();
  }
}

void TZoTrayIcon::SetHint(const std::string& s) {
  if (s == hint_) return;
  hint_ = s;
  service_->SetToolTip(s.substr(0, std::size_t(HintLimit())));
  UpdateTrayIcon();
}

void TZoTrayIcon::SetIcons(TZoIconList* list) {
  if (icons_) icons_->UnRegisterChanges(this);
  icons_ = list;
  if (icons_) {
    icons_->RegisterChanges(this, [this] { SetIconIndex(iconIndex_); });
    icons_->FreeNotification(this);
  }
  if (!Loading()) SetIconIndex(iconIndex_);
}

void TZoTrayIcon::SetIconIndex(int i) {
  iconIndex_ = i;
  ShowCurrentIcon(i);
  UpdateTrayIcon();
}

void TZoTrayIcon::ShowCurrentIcon(int index) {
  if (icons_ && index >= 0 && index < icons_->Count()) {
    icon_.Assign(icons_->Images(index));
    appIcon_ = false;
  } else {
    appIcon_ = true;
  }
}

void TZoTrayIcon::SetPopupMenuLink(TComponent* menu, std::function<void(int, int)> popup) {
  popupMenu_ = menu;
  popup_ = std::move(popup);
  if (menu) menu->FreeNotification(this);
}

// ---------------------------------------------------------------- life

void TZoTrayIcon::Loaded() {
  TComponent::Loaded();
  ShowCurrentIcon(iconIndex_);
  if (!(ComponentState() & csDesigning) && enabled_) ApplyEnabled();
  UpdateTrayIcon();
}

void TZoTrayIcon::Notification(TComponent* component, bool removing) {
  TComponent::Notification(component, removing);
  if (!removing) return;
  if (component == popupMenu_) {
    popupMenu_ = nullptr;
    popup_ = nullptr;
  }
  if (icons_ && component == icons_) {
    // The list is half destroyed already: forget it before the setter runs.
    icons_ = nullptr;
    SetIcons(nullptr);
  }
}

void TZoTrayIcon::TakeOverApplication() {
  if (!Application) return;
  notificationHolder = this;
  // Minimising by any means hides to the tray; restoring by any means
  // restores from it. The guards keep the component's own calls from
  // coming back here.
  Application->OnMinimize = [this](TObject*) {
    if (!hiding_) HideToTray();
  };
  Application->OnRestore = [this](TObject*) {
    if (!restoring_) RestoreFromTray();
  };
}

// ---------------------------------------------------------------- tray

void TZoTrayIcon::UpdateTrayIcon() {
  if (ComponentState() & csDesigning) return;
  service_->SetIcon(appIcon_ ? nullptr : &icon_);
}

void TZoTrayIcon::RemoveTrayIcon() {
  if (BalloonUp()) BalloonGone(true);
  service_->Remove();
}

void TZoTrayIcon::TrayReturned() {
  if (!enabled_) return;
  try {
    WithFlag(readding_, [this] { SetEnabled(true); });
  } catch (...) {
    // A tray that fails to take the icon back leaves things as they were.
  }
}

void TZoTrayIcon::TrayGone() {
  if (BalloonUp()) {
    // A balloon the desktop's notification service shows outlives the tray:
    // it would point at an icon that is no more.
    service_->HideBalloon();
    BalloonGone(true);
  }
  // Hidden in a tray that is no more, the application could not be reached.
  if (!hiddenInTray_) return;
  RestoreFromTray();
  // The tray often goes with its window manager, which may not show
  // anything any more.
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i) EnsureMapped(Screen->Forms(i));
}

void TZoTrayIcon::AnimateStep() {
  if (!icons_ || (ComponentState() & csDesigning)) return;
  SetIconIndex(iconIndex_ < icons_->Count() - 1 ? iconIndex_ + 1 : 0);
}

// ---------------------------------------------------------------- hide, restore

void TZoTrayIcon::HideToTray() {
  const bool intoTray = enabled_ && HideOnMinimize && Application && Application->MainForm();
  if (Application) WithFlag(hiding_, [intoTray] { Application->Minimize(intoTray); });
  if (intoTray) {
    // Minimised by the desktop before, the window is still on the taskbar.
    HideTaskbarEntry(Application->MainForm());
    hiddenInTray_ = true;
  }
  DoMinimizeApp();
}

void TZoTrayIcon::RestoreFromTray() {
  if (popupShowing_) return;
  hiddenInTray_ = false;
  WithFlag(restoring_, [this] {
    if (Application) {
      Application->Restore();
      if (enabled_ && Application->MainForm()) Application->MainForm()->BringToFront();
    }
    DoRestoreApp();
  });
}

void TZoTrayIcon::ShowPopupMenu() {
  if (!popupMenu_ || !popup_) return;
  // NOTE: the classic desktop needs the owner window in front for the menu
  // to close when clicked elsewhere; Qt's popups grab the input themselves,
  // and raising the window here would bring back an application hidden in
  // the tray.
  TPoint p = GetCursorPos();
  WithFlag(popupShowing_, [&] { popup_(p.X, p.Y); });
}

// ---------------------------------------------------------------- balloons

void TZoTrayIcon::ShowBalloonHint(const std::string& title, const std::string& text, int kind, int timeoutSeconds) {
  if (!useExtendedData_) return;
  HideBalloonHint();
  if (kind < 0 || kind > 3) kind = 0;
  int ms = int(std::clamp<long long>(static_cast<long long>(timeoutSeconds) * 1000, 0, INT_MAX));
  if (!service_->ShowBalloon(title.substr(0, kBalloonTitleChars), text.substr(0, kBalloonTextChars), kind, ms)) return;
  balloonShowing_ = true;
  // The desktop does not tell when a balloon times out: the component keeps
  // the time itself, on a timer only when the end is to be reported.
  balloonEnds_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(1, ms));
  if (!OnBalloonHintClose) return;
  balloonTimer_->SetInterval(std::max(1, ms));
  balloonTimer_->SetEnabled(true);
}

void TZoTrayIcon::HideBalloonHint() {
  if (!useExtendedData_) return;
  service_->HideBalloon();
  if (BalloonUp()) BalloonGone(true);
}

bool TZoTrayIcon::BalloonUp() {
  if (balloonShowing_ && !balloonTimer_->Enabled() && std::chrono::steady_clock::now() >= balloonEnds_)
    balloonShowing_ = false;  // timed out with nobody to tell
  return balloonShowing_;
}

void TZoTrayIcon::BalloonGone(bool early) {
  balloonShowing_ = false;
  balloonTimer_->SetEnabled(false);
  const TNotifyEvent& e = early ? OnBalloonHintHide : OnBalloonHintClose;
  if (e) e(this);
}

// ---------------------------------------------------------------- gestures

void TZoTrayIcon::TrayClicked(TTrayClick click) {
  switch (click) {
    case tcLeftClick:
      DoLButtonDown();
      DoLButtonUp();
      break;
    case tcLeftDoubleClick:
      DoLButtonDblClick();
      DoLButtonUp();
      break;
    case tcRightClick:
      DoRButtonDown();
      DoRButtonUp();
      break;
    case tcMiddleClick: break;
  }
}

void TZoTrayIcon::Gesture(TZoTrayIconClicks gesture, const TNotifyEvent& event) {
  if (RestoreOn == gesture) RestoreFromTray();
  if (PopupMenuOn == gesture) ShowPopupMenu();
  if (event) event(this);
}

void TZoTrayIcon::DoQueryEndSession(bool& allowSessionToEnd) {
  if (OnQueryEndSession) OnQueryEndSession(this, allowSessionToEnd);
}
void TZoTrayIcon::DoEndSession() {
  if (OnEndSession) OnEndSession(this);
}
void TZoTrayIcon::DoLButtonDown() { Gesture(ticLeftClick, OnLButtonDown); }
void TZoTrayIcon::DoLButtonUp() { Gesture(ticLeftClickUp, OnLButtonUp); }
void TZoTrayIcon::DoLButtonDblClick() { Gesture(ticLeftDblClick, OnLButtonDblClick); }
void TZoTrayIcon::DoRButtonDown() { Gesture(ticRightClick, OnRButtonDown); }
void TZoTrayIcon::DoRButtonUp() { Gesture(ticRightClickUp, OnRButtonUp); }
void TZoTrayIcon::DoRButtonDblClick() { Gesture(ticRightDblClick, OnRButtonDblClick); }
void TZoTrayIcon::DoMinimizeApp() {
  if (OnMinimizeApp) OnMinimizeApp(this);
}
void TZoTrayIcon::DoRestoreApp() {
  if (OnRestoreApp) OnRestoreApp(this);
}
