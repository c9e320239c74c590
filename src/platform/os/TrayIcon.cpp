#include "platform/os/TrayIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

#include "platform/classlib/Forms.h"
#include "platform/classlib/Graphics.h"
#include "platform/classlib/QtBridge.h"
#include "platform/os/DesktopNotification.h"

namespace {

QIcon ApplicationIcon() {
  QIcon icon = QGuiApplication::windowIcon();
  // An icon without pixels would leave an empty slot in the tray.
  if (icon.isNull() && qApp && QApplication::style())
    icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
  return icon;
}

// Where the toolkit puts its tray icon into a status-notifier tray (the
// platform's theme finds one on the session bus and keeps to that answer)
// rather than into an X tray.
bool StatusNotifierTray() {
  static const bool statusNotifier = [] {
    const QString platform = QGuiApplication::platformName();
    return (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) &&
           StatusNotifierTrayRuns();
  }();
  return statusNotifier;
}

// A 24-bit icon picture with its key colour see-through.
QImage ImageOf(const TBitmap& bmp) {
  QImage img(bmp.Width(), bmp.Height(), QImage::Format_ARGB32);
  ColorRef key =
      bmp.TransparentColor == clNone ? bmp.PixelColor(0, bmp.Height() - 1) : ColorToRGB(bmp.TransparentColor);
  for (int y = 0; y < bmp.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < bmp.Width(); ++x) {
      ColorRef c = bmp.PixelColor(x, y);
      int alpha = (bmp.Transparent && c == key) ? 0 : 255;
      row[x] = qRgba(GetRValue(c), GetGValue(c), GetBValue(c), alpha);
    }
  }
  return img;
}

// The screens' ratios besides 1 that a tray icon comes drawn for.
constexpr double kIconRatios[] = {1.5, 2.0, 3.0};

// The icon with the picture's drawings for other ratios beside it, so a tray
// at ratio 2 shows the drawing for 2, not the picture enlarged.
QIcon IconOf(const TBitmap& bmp) {
  if (bmp.Empty()) return ApplicationIcon();
  QIcon icon(QPixmap::fromImage(ImageOf(bmp)));
  for (double ratio : kIconRatios) {
    const std::unique_ptr<TBitmap> drawing = bmp.DrawingFor(ratio);
    if (!drawing) continue;
    QPixmap pixmap = QPixmap::fromImage(ImageOf(*drawing));
    // NOTE: an X tray's icon is painted by the toolkit at the window's
    // ratio, from the pixmaps of that ratio (at 1 the picture stays as it
    // was); a status-notifier host picks among the sizes in pixels, which
    // the toolkit lists from the pixmaps of ratio 1 only.
    if (!StatusNotifierTray()) pixmap.setDevicePixelRatio(ratio);
    icon.addPixmap(pixmap);
  }
  return icon;
}

QSystemTrayIcon::MessageIcon MessageIconOf(int kind) {
  switch (kind) {
    case 1: return QSystemTrayIcon::Information;
    case 2: return QSystemTrayIcon::Warning;
    case 3: return QSystemTrayIcon::Critical;
    default: return QSystemTrayIcon::NoIcon;
  }
}

// The balloon's text uses "\r" between lines; Qt's balloons break at "\n".
QString BalloonText(const std::string& s) {
  QString t = Latin1(s);
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

class TrayReturnRelay : public QObject {
  Q_OBJECT
 public:
  std::function<void()> fire;
 public slots:
  void trayWindowChanged(QScreen*) {
    if (fire) fire();
  }
};

class QtTrayIconService : public TTrayIconService {
 public:
  QtTrayIconService() {
    tray_.setIcon(ApplicationIcon());
    // NOTE: the toolkit's status-notifier icon hears the clicks on every
    // notification of the program, its own or not: only ours count then.
    QObject::connect(&tray_, &QSystemTrayIcon::messageClicked, [this] {
      if (OnBalloonClick && !notifications_) OnBalloonClick();
    });
    if (notifications_)
      notifications_->OnClicked = [this] {
        if (OnBalloonClick) OnBalloonClick();
      };
    QObject::connect(&tray_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
      if (!OnClick) return;
      switch (r) {
        case QSystemTrayIcon::Trigger: OnClick(tcLeftClick); break;
        case QSystemTrayIcon::DoubleClick: OnClick(tcLeftDoubleClick); break;
        case QSystemTrayIcon::Context: OnClick(tcRightClick); break;
        case QSystemTrayIcon::MiddleClick: OnClick(tcMiddleClick); break;
        default: break;
      }
    });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QObject::connect(app, &QGuiApplication::commitDataRequest, &tray_, [this](QSessionManager& manager) {
        bool allow = true;
        if (OnQueryEndSession) OnQueryEndSession(allow);
        if (allow) {
          sessionEnding_ = true;
          return;
        }
        if (manager.allowsInteraction()) manager.cancel();
        if (OnEndSession) OnEndSession(false);
      });
      QObject::connect(app, &QCoreApplication::aboutToQuit, &tray_, [this] {
        if (sessionEnding_ && OnEndSession) OnEndSession(true);
      });
      WatchTrayReturn();
    }
  }

  bool Add() override {
    // No tray on this desktop: the request counts as refused.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    tray_.show();
    return tray_.isVisible();
  }
  void Remove() override { tray_.hide(); }
  bool Added() const override { return tray_.isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }
  void SetIcon(const TBitmap* image) override { tray_.setIcon(image ? IconOf(*image) : ApplicationIcon()); }
  void SetToolTip(const std::string& text) override { tray_.setToolTip(Latin1(text)); }
  bool SupportsBalloons() const override { return QSystemTrayIcon::supportsMessages(); }
  bool ShowBalloon(const std::string& title, const std::string& text, int kind, int timeoutMs) override {
    if (!tray_.isVisible()) return false;
    if (notifications_) return notifications_->Show(title, text, kind, timeoutMs, tray_.icon());
    tray_.showMessage(BalloonText(title), BalloonText(text), MessageIconOf(kind), timeoutMs);
    return true;
  }
  void HideBalloon() override {
    if (notifications_) {
      notifications_->Hide();
      return;
    }
    // NOTE: Qt has no call to withdraw a message; its own balloon (the one
    // used on a plain X11 tray) closes when an empty message is shown.
    if (tray_.isVisible()) tray_.showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 0);
  }

 private:
  void WatchTrayReturn() {
    // NOTE: on X11 the platform announces a change of tray through a signal
    // of its native interface, a QObject whose class is not public API.
    auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
    if (!native || native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") < 0) return;
    relay_.fire = [this] {
      // The same signal tells of a tray that went away and of one that came.
      if (QSystemTrayIcon::isSystemTrayAvailable()) {
        if (OnTrayReturned) OnTrayReturned();
      } else if (OnTrayGone) {
        OnTrayGone();
      }
    };
    QObject::connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), &relay_, SLOT(trayWindowChanged(QScreen*)));
  }

  // A status-notifier tray shows no balloons (the toolkit's own stand-in
  // marks the icon as needing attention with a generic icon for the
  // balloon's time): the desktop's notification service shows them. Decided
  // before the icon exists, as the toolkit decides when it makes it.
  std::unique_ptr<TDesktopNotification> notifications_ =
      StatusNotifierTray() ? std::make_unique<TDesktopNotification>() : nullptr;
  QSystemTrayIcon tray_;
  TrayReturnRelay relay_;
  bool sessionEnding_ = false;
};

}  // namespace

std::unique_ptr<TTrayIconService> CreateTrayIconService() { return std::make_unique<QtTrayIconService>(); }

bool TrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void HideTaskbarEntry(TForm* form) {
  if (form && form->HostWidget()) form->HostWidget()->hide();
}

#include "TrayIcon.moc"
