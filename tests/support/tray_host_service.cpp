// A status-notifier tray and a notification service for tests, on the bus
// of DBUS_SESSION_BUS_ADDRESS: it owns org.kde.StatusNotifierWatcher (with a
// host registered, as a panel's status-notifier tray has) and
// org.freedesktop.Notifications, and writes what reaches them into a log,
// one line each, fields apart by tabs:
//
//   item <service>                          an item registered with the watcher
//   notify <id> <app> <summary> <body> <app icon> <image> <timeout>
//                                           <image>: WxH and the first pixel's
//                                           #RRGGBBAA of the image-data hint, or -
//   close <id>                              CloseNotification
//   clicked <id>                            ActionInvoked sent for the default action
//
// Line breaks in a body are logged as "\n".
//
//   tray_host_service --log FILE [--click-after MS]
//
// --click-after: MS after each notification, as if the user clicked it.
// Prints "ready" once both names are owned.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

QString logPath;
int clickAfterMs = -1;

void Log(const QStringList& fields) {
  QFile f(logPath);
  if (f.open(QIODevice::Append | QIODevice::Text)) f.write((fields.join('\t') + "\n").toUtf8());
}

// "WxH #RRGGBBAA" of an image-data hint (iiibiiay), "-" without one.
QString ImageOf(const QVariantMap& hints) {
  QVariant v = hints.value("image-data", hints.value("image_data"));
  if (!v.isValid()) return "-";
  const QDBusArgument arg = v.value<QDBusArgument>();
  int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
  bool alpha = false;
  QByteArray data;
  arg.beginStructure();
  arg >> width >> height >> stride >> alpha >> bits >> channels >> data;
  arg.endStructure();
  QString first = "-";
  if (data.size() >= channels && channels >= 3) {
    auto byte = [&](int i) { return QString::asprintf("%02X", static_cast<unsigned char>(data[i])); };
    first = "#" + byte(0) + byte(1) + byte(2) + (channels == 4 ? byte(3) : QString("FF"));
  }
  return QString("%1x%2 %3").arg(width).arg(height).arg(first);
}

}  // namespace

class TWatcher : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
 public:
  explicit TWatcher(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  QStringList items() const { return items_; }
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
 public slots:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
    // A path instead of a name: the item lives on the caller's connection.
    const QString name = service.startsWith('/') ? message.service() : service;
    items_ << name;
    Log({"item", name});
    emit StatusNotifierItemRegistered(name);
  }
  void RegisterStatusNotifierHost(const QString&) {}
 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  QStringList items_;
};

class TNotifications : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  explicit TNotifications(QObject* parent) : QDBusAbstractAdaptor(parent) {}
 public slots:
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int timeout) {
    const uint id = replaces ? replaces : ++last_;
    QString flatBody = body;
    flatBody.replace("\n", "\\n");
    Log({"notify", QString::number(id), app, summary, flatBody, icon.isEmpty() ? "-" : icon, ImageOf(hints),
         QString::number(timeout)});
    if (clickAfterMs >= 0 && actions.contains("default")) {
      QTimer::singleShot(clickAfterMs, this, [this, id] {
        Log({"clicked", QString::number(id)});
        emit ActionInvoked(id, "default");
      });
    }
    return id;
  }
  void CloseNotification(uint id) {
    Log({"close", QString::number(id)});
    emit NotificationClosed(id, 3);
  }
  QStringList GetCapabilities() { return {"body", "actions"}; }
  QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion) {
    vendor = "tests";
    version = "1";
    protocolVersion = "1.2";
    return "tray_host_service";
  }
 signals:
  void NotificationClosed(uint id, uint reason);
  void ActionInvoked(uint id, const QString& action);

 private:
  uint last_ = 0;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--log") logPath = args[++i];
    if (args[i] == "--click-after") clickAfterMs = args[++i].toInt();
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  QObject watcher, notifications;
  new TWatcher(&watcher);
  new TNotifications(&notifications);
  if (!bus.registerObject("/StatusNotifierWatcher", &watcher) ||
      !bus.registerObject("/org/freedesktop/Notifications", &notifications) ||
      !bus.registerService("org.kde.StatusNotifierWatcher") || !bus.registerService("org.freedesktop.Notifications")) {
    std::fprintf(stderr, "tray_host_service: cannot own the names\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}

#include "tray_host_service.moc"
