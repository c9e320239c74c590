// StatusNotifierTray: the tray a panel offers on the session bus (a
// status-notifier watcher, org.kde.StatusNotifierWatcher, with a host
// registered), the kind the toolkit puts its tray icon into when one runs as
// the icon is made, instead of into an X tray.
//
// StatusNotifierTrayRuns asks the bus now (a moment at most: a watcher that
// does not answer counts as none). A TStatusNotifierWatch follows the tray
// from then on: the watcher's name coming and going on the bus and its hosts
// registering and going, and calls Changed on the user-interface thread
// whenever the answer turns. Look asks again at once, for a decision that
// must be right now: a watcher may take its host a moment after its name,
// and not every watcher tells of a new host (xfce4-panel's does not).
// NOTE: the toolkit's own status-notifier icon asks once, as it starts, and
// takes itself for shown ever after: when the panel ends, nothing of the
// toolkit tells that the icon is shown nowhere any more.
#pragma once

#include <QObject>

#include <functional>

class QDBusServiceWatcher;

bool StatusNotifierTrayRuns();

class TStatusNotifierWatch : public QObject {
  Q_OBJECT
 public:
  TStatusNotifierWatch();
  bool Runs() const { return runs_; }
  std::function<void(bool runs)> Changed;

 public slots:
  void Look();

 private:
  QDBusServiceWatcher* names_ = nullptr;
  bool runs_ = false;
};
