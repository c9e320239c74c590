// DesktopNotification: a balloon shown by the desktop's notification
// service (org.freedesktop.Notifications on the session bus), for a tray
// that cannot show balloons itself: a status-notifier tray, the kind a
// panel offers on the session bus (StatusNotifierTray.h).
//
// One TDesktopNotification is one balloon at a time: Show replaces the one
// shown before, Hide takes it away. The notification carries the program's
// own icon (its window icon, else the given one) as pixels, the title and
// the text ("\r" breaks the line), an urgency from the icon kind (3, error:
// critical; else normal), and the time-out. A click on it reaches OnClicked,
// on the user-interface thread.
#pragma once

#include <QIcon>
#include <QObject>

#include <functional>
#include <string>

class TDesktopNotification : public QObject {
  Q_OBJECT
 public:
  TDesktopNotification();
  // False when no notification service runs or can be started.
  bool Show(const std::string& title, const std::string& text, int kind, int timeoutMs, const QIcon& icon);
  void Hide();

  std::function<void()> OnClicked;

 private slots:
  void ActionInvoked(uint id, const QString& action);
  void Closed(uint id, uint reason);

 private:
  uint id_ = 0;  // the notification shown now, 0: none
};
