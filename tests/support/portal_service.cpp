// A desktop portal for tests: owns org.freedesktop.portal.Desktop on the
// bus of DBUS_SESSION_BUS_ADDRESS and offers the Screenshot interface's
// PickColor, answering through a request object the way the desktop does.
//
//   portal_service [--version N] [--answer 0|1|2|none] [--color R,G,B]
//                  [--no-color] [--early] [--log FILE]
//
// --answer: the Response code (none: never answers; Close ends the request);
// --color: the picked colour's channels, 0..1 (default 0.2,0.4,0.6);
// --early: the Response goes out before the call's reply;
// --log: one line per event ("pick <parent> <token>", "close <path>").
// Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QTimer>

#include <cstdio>

// Reads the command line into the global settings, exports one object carrying the Screenshot
// interface, takes the portal's bus name and then serves calls from the event loop. Each PickColor
// call creates a request object at a path built from the caller's bus name and token, and returns
// that path. The Response signal goes out from the same path, either before the call returns or 30
// ms later. With no answer configured, the request stays until the caller invokes Close.
struct TColourTriple {
  double r = 0, g = 0, b = 0;
};
// QVariant::fromValue needs this declaration to put the triple into the results map.
Q_DECLARE_METATYPE(TColourTriple)

QDBusArgument& operator<<(QDBusArgument& a, const TColourTriple& c) {
  // The structure makes the three doubles one D-Bus value of type (ddd) instead of three separate
  // ones.
  a.beginStructure();
  a << c.r << c.g << c.b;
  a.endStructure();
  return a;
}
// Nothing here reads a triple, but qDBusRegisterMetaType needs both operators.
const QDBusArgument& operator>>(const QDBusArgument& a, TColourTriple& c) {
  a.beginStructure();
  a >> c.r >> c.g >> c.b;
  a.endStructure();
  return a;
}

struct TSettings {
  uint version = 2;
  QString answer = "0";
  TColourTriple colour{0.2, 0.4, 0.6};
  bool withColour = true;
  bool early = false;
  QString log;
};
// Filled by main before the object is exported, and only read after that.
TSettings g;

void Log(const QString& line) {
  if (g.log.isEmpty()) return;
  QFile f(g.log);
  // The file is opened and closed for each line, so a test can read an event while the service
  // still runs.
  if (f.open(QIODevice::Append | QIODevice::Text)) f.write((line + "\n").toUtf8());
}

class TRequest : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
};

class TRequestAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
 public:
  TRequestAdaptor(QObject* parent, QString path) : QDBusAbstractAdaptor(parent), path_(std::move(path)) {}
 public slots:
  void Close() {
    Log("close " + path_);
    // The path is freed at once, but the object goes through deleteLater because this slot still
    // runs on its child.
    QDBusConnection::sessionBus().unregisterObject(path_);
    parent()->deleteLater();
  }

 private:
  QString path_;
};

class TScreenshot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
  Q_PROPERTY(uint version READ version)
 public:
  explicit TScreenshot(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  uint version() const { return g.version; }
 public slots:
  QDBusObjectPath PickColor(const QString& parentWindow, const QVariantMap& options, const QDBusMessage& message) {
    QString token = options.value("handle_token").toString();
    // A unique name such as ":1.42" becomes "1_42": the colon is cut off and dots are not allowed
    // in object paths.
    QString sender = message.service().mid(1).replace('.', '_');
    // With the token "t1" the path ends in "/1_42/t1". The caller can work it out beforehand and
    // listen there before it calls.
    QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    Log("pick " + (parentWindow.isEmpty() ? QString("-") : parentWindow) + " " + token);
    auto* request = new TRequest(this);
    // An adaptor has to be a child of the object it serves; it is also deleted with it.
    new TRequestAdaptor(request, path);
    QDBusConnection::sessionBus().registerObject(path, request);
    if (g.answer != "none") {
      auto respond = [path, request] {
        QVariantMap results;
        if (g.withColour) results.insert("color", QVariant::fromValue(g.colour));
        QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        // The uint cast fixes the D-Bus type of the code as unsigned 32-bit.
        signal << uint(g.answer.toUInt()) << results;
        QDBusConnection::sessionBus().send(signal);
        QDBusConnection::sessionBus().unregisterObject(path);
        request->deleteLater();
      };
      // The reply is sent only when this method returns, so responding here puts the signal ahead
      // of it.
      if (g.early)
        respond();
      else
        QTimer::singleShot(30, this, respond);
    }
    return QDBusObjectPath(path);
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // An option that comes last without its value gets an empty string, so "--version" alone sets
    // version 0.
    QString next = i + 1 < args.size() ? args[i + 1] : QString();
    if (a == "--version")
      g.version = next.toUInt(), ++i;
    else if (a == "--answer")
      g.answer = next, ++i;
    else if (a == "--color") {
      QStringList p = next.split(',');
      // Anything but three comma-separated parts leaves the default colour in place.
      if (p.size() == 3) g.colour = {p[0].toDouble(), p[1].toDouble(), p[2].toDouble()};
      ++i;
    } else if (a == "--no-color")
      g.withColour = false;
    else if (a == "--early")
      g.early = true;
    else if (a == "--log")
      g.log = next, ++i;
  }
  qDBusRegisterMetaType<TColourTriple>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  QObject root;
  new TScreenshot(&root);
  // The object is exported before the name is taken, so whoever sees the name finds the object
  // there.
  if (!bus.registerObject("/org/freedesktop/portal/desktop", &root) ||
      !bus.registerService("org.freedesktop.portal.Desktop")) {
    std::fprintf(stderr, "portal_service: cannot own the portal's name\n");
    return 1;
  }
  std::printf("ready\n");
  // Output to a pipe is buffered; without the flush a waiting parent would not see the line.
  std::fflush(stdout);
  return app.exec();
}

#include "portal_service.moc"
