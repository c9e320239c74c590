// MonitorWatch: hears every change of the desktop's monitors (one added or
// removed, moved or resized, its work area changed, another made primary)
// and runs its function once after each burst of them (a monitor removed,
// another made primary, the work areas redone all come at once).
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QScreen;

class MonitorWatch : public QObject {
 public:
  MonitorWatch(std::function<void()> changed, QObject* parent);

 private:
  void Watch(QScreen* s);
  QTimer check_;
};
