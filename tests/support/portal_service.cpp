// A desktop portal for tests: owns org.freedesktop.portal.Desktop on the
// bus of DBUS_SESSION_BUS_ADDRESS and offers the Screenshot interface's
// PickColor and the ScreenCast interface, answering through request
// objects the way the desktop does.
//
//   portal_service [--version N] [--answer 0|1|2|none] [--color R,G,B]
//                  [--no-color] [--early] [--log FILE]
//                  [--cast-version N] [--cast-cursor-modes N]
//                  [--cast-answer STEP=CODE]... [--cast-streams LIST]
//                  [--cast-close-after MS] [--cast-forward]
//                  [--cast-streams-file FILE]
//
// --answer: the Response code (none: never answers; Close ends the request);
// --color: the picked colour's channels, 0..1 (default 0.2,0.4,0.6);
// --early: the Response goes out before the call's reply;
// --log: one line per event ("pick <parent> <token> <sender>", "close <path>",
//   "cast-create", "cast-select <cursor_mode> <persist_mode> <restore_token>",
//   "cast-start <parent>", "cast-open", "cast-close <session>").
// ScreenCast: --cast-version 0 leaves the interface out (default 4);
// --cast-cursor-modes: AvailableCursorModes (default 7: metadata among
// them); --cast-answer: a step's Response code, STEP create, select or
// start (default 0; none: never answers); --cast-streams: the streams
// Start gives, "NODE:X,Y,W,H;..." (default "42:0,0,1280,720"; "NODE:-"
// gives a stream without position or size); --cast-close-after: the
// session closes itself that long after its start; --cast-forward: the
// session is mutter's own (org.gnome.Mutter.ScreenCast, every monitor
// of --cast-streams by its connector "Meta-N" in turn) and the remote is
// the PipeWire daemon of XDG_RUNTIME_DIR, so it really streams;
// --cast-streams-file: --cast-streams read from FILE at each Start (the
// monitors a journey has now).
// Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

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

struct TCastStreamSetting {
  uint node = 0;
  bool placed = true;
  int x = 0, y = 0, w = 0, h = 0;
};

struct TSettings {
  uint version = 2;
  uint castVersion = 4;
  uint castCursorModes = 7;
  QMap<QString, QString> castAnswers;
  QList<TCastStreamSetting> castStreams{{42, true, 0, 0, 1280, 720}};
  int castCloseAfter = -1;
  bool castForward = false;
  QString castStreamsFile;
  QString answer = "0";
  TColourTriple colour{0.2, 0.4, 0.6};
  bool withColour = true;
  bool early = false;
  QString log;
};
// Filled by main before the object is exported, and only read after that.
TSettings g;

// "NODE:X,Y,W,H;..." ("NODE:-": no position or size).
QList<TCastStreamSetting> ParseStreams(const QString& text) {
  QList<TCastStreamSetting> out;
  for (const QString& entry : text.split(';', Qt::SkipEmptyParts)) {
    TCastStreamSetting st;
    st.node = entry.section(':', 0, 0).toUInt();
    QStringList box = entry.section(':', 1).split(',');
    st.placed = box.size() == 4;
    if (st.placed) st.x = box[0].toInt(), st.y = box[1].toInt(), st.w = box[2].toInt(), st.h = box[3].toInt();
    out << st;
  }
  return out;
}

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

QString SenderPart(const QDBusMessage& message) { return message.service().mid(1).replace('.', '_'); }

void SendResponse(const QString& path, uint code, const QVariantMap& results) {
  QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
  signal << code << results;
  QDBusConnection::sessionBus().send(signal);
}

// A request object at the path the caller expects; answers with code
// (none: never) and results, after 30 ms or at once when early. Returns
// the path.
QString Respond(QObject* owner, const QDBusMessage& message, const QVariantMap& options, const QString& code,
                std::function<QVariantMap()> results, bool early = false) {
  QString token = options.value("handle_token").toString();
  QString path = "/org/freedesktop/portal/desktop/request/" + SenderPart(message) + "/" + token;
  auto* request = new TRequest(owner);
  new TRequestAdaptor(request, path);
  QDBusConnection::sessionBus().registerObject(path, request);
  if (code != "none") {
    auto respond = [path, request, code, results] {
      SendResponse(path, code.toUInt(), code == "0" && results ? results() : QVariantMap());
      QDBusConnection::sessionBus().unregisterObject(path);
      request->deleteLater();
    };
    if (early)
      respond();
    else
      QTimer::singleShot(30, owner, respond);
  }
  return path;
}

class TScreenshot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
  Q_PROPERTY(uint version READ version)
 public:
  explicit TScreenshot(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  uint version() const { return g.version; }
 public slots:
  QDBusObjectPath PickColor(const QString& parentWindow, const QVariantMap& options, const QDBusMessage& message) {
    Log("pick " + (parentWindow.isEmpty() ? QString("-") : parentWindow) + " " +
        options.value("handle_token").toString() + " " + message.service());
    QString path = Respond(
        this, message, options, g.answer,
        [] {
          QVariantMap results;
          if (g.withColour) results.insert("color", QVariant::fromValue(g.colour));
          return results;
        },
        g.early);
    return QDBusObjectPath(path);
  }
};

// ---------------------------------------------------------------- screen cast

struct TIntPair {
  int a = 0, b = 0;
};
Q_DECLARE_METATYPE(TIntPair)
QDBusArgument& operator<<(QDBusArgument& arg, const TIntPair& p) {
  arg.beginStructure();
  arg << p.a << p.b;
  arg.endStructure();
  return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, TIntPair& p) {
  arg.beginStructure();
  arg >> p.a >> p.b;
  arg.endStructure();
  return arg;
}

struct TStreamEntry {
  uint node = 0;
  QVariantMap props;
};
Q_DECLARE_METATYPE(TStreamEntry)
QDBusArgument& operator<<(QDBusArgument& arg, const TStreamEntry& e) {
  arg.beginStructure();
  arg << e.node << e.props;
  arg.endStructure();
  return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, TStreamEntry& e) {
  arg.beginStructure();
  arg >> e.node >> e.props;
  arg.endStructure();
  return arg;
}
using TStreamList = QList<TStreamEntry>;
Q_DECLARE_METATYPE(TStreamList)

constexpr const char* kRestoreToken = "0f1e2d3c-4b5a-4697-a8b9-cadbecfd0e1f";

// Hears mutter's stream nodes as they come.
class TMutterStream : public QObject {
  Q_OBJECT
 public:
  std::function<void(uint)> OnNode;
 public slots:
  void PipeWireStreamAdded(uint node) {
    if (OnNode) OnNode(node);
  }
};

class TCastSession;

class TCastSessionAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
 public:
  TCastSessionAdaptor(QObject* parent, QString path) : QDBusAbstractAdaptor(parent), path_(std::move(path)) {}
  std::function<void()> OnClose;
 public slots:
  void Close() {
    Log("cast-close " + path_);
    if (OnClose) OnClose();
  }

 private:
  QString path_;
};

// One session: its object, and mutter's session behind it when forwarding.
class TCastSession : public QObject {
  Q_OBJECT
 public:
  TCastSession(QObject* parent, QString path) : QObject(parent), path_(std::move(path)) {
    adaptor_ = new TCastSessionAdaptor(this, path_);
    adaptor_->OnClose = [this] { End(false); };
    QDBusConnection::sessionBus().registerObject(path_, this);
  }
  const QString& Path() const { return path_; }
  // Ends the session; closedByDesktop: say so with Closed.
  void End(bool closedByDesktop) {
    if (ended_) return;
    ended_ = true;
    if (closedByDesktop) {
      QDBusMessage closed = QDBusMessage::createSignal(path_, "org.freedesktop.portal.Session", "Closed");
      closed << QVariantMap();
      QDBusConnection::sessionBus().send(closed);
    }
    if (!mutter_.isEmpty())
      QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall("org.gnome.Mutter.ScreenCast", mutter_,
                                                                        "org.gnome.Mutter.ScreenCast.Session", "Stop"));
    QDBusConnection::sessionBus().unregisterObject(path_);
    deleteLater();
  }
  // Mutter's own session, one monitor stream each; done gets the nodes.
  bool Forward(int monitors, std::function<void(QList<uint>)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage create = QDBusMessage::createMethodCall("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                                                         "org.gnome.Mutter.ScreenCast", "CreateSession");
    create << QVariantMap();
    QDBusMessage reply = bus.call(create);
    if (reply.type() != QDBusMessage::ReplyMessage) return false;
    mutter_ = reply.arguments().value(0).value<QDBusObjectPath>().path();
    auto nodes = std::make_shared<QList<uint>>();
    for (int i = 0; i < monitors; ++i) {
      QDBusMessage record = QDBusMessage::createMethodCall("org.gnome.Mutter.ScreenCast", mutter_,
                                                           "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor");
      QVariantMap props;
      props.insert("cursor-mode", uint(2));  // metadata
      record << QString("Meta-%1").arg(i) << props;
      QDBusMessage r = bus.call(record);
      if (r.type() != QDBusMessage::ReplyMessage) return false;
      auto* stream = new TMutterStream;
      stream->setParent(this);
      stream->OnNode = [nodes, monitors, done](uint node) {
        nodes->append(node);
        if (nodes->size() == monitors) done(*nodes);
      };
      bus.connect("org.gnome.Mutter.ScreenCast", r.arguments().value(0).value<QDBusObjectPath>().path(),
                  "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded", stream, SLOT(PipeWireStreamAdded(uint)));
    }
    QDBusMessage start = QDBusMessage::createMethodCall("org.gnome.Mutter.ScreenCast", mutter_,
                                                        "org.gnome.Mutter.ScreenCast.Session", "Start");
    return bus.call(start).type() == QDBusMessage::ReplyMessage;
  }

 private:
  QString path_;
  QString mutter_;
  TCastSessionAdaptor* adaptor_;
  bool ended_ = false;
};

class TScreenCast : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
  Q_PROPERTY(uint version READ version)
  Q_PROPERTY(uint AvailableSourceTypes READ sourceTypes)
  Q_PROPERTY(uint AvailableCursorModes READ cursorModes)
 public:
  explicit TScreenCast(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  uint version() const { return g.castVersion; }
  uint sourceTypes() const { return 3; }
  uint cursorModes() const { return g.castCursorModes; }
 public slots:
  QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message) {
    Log("cast-create");
    QString session = "/org/freedesktop/portal/desktop/session/" + SenderPart(message) + "/" +
                      options.value("session_handle_token").toString();
    QString code = g.castAnswers.value("create", "0");
    if (code == "0") sessions_[session] = new TCastSession(this, session);
    return QDBusObjectPath(Respond(this, message, options, code, [session] {
      QVariantMap r;
      r.insert("session_handle", session);
      return r;
    }));
  }
  QDBusObjectPath SelectSources(const QDBusObjectPath&, const QVariantMap& options, const QDBusMessage& message) {
    QString token = options.value("restore_token").toString();
    Log(QString("cast-select %1 %2 %3")
            .arg(options.value("cursor_mode").toUInt())
            .arg(options.value("persist_mode").toUInt())
            .arg(token.isEmpty() ? "-" : token));
    return QDBusObjectPath(Respond(this, message, options, g.castAnswers.value("select", "0"), {}));
  }
  QDBusObjectPath Start(const QDBusObjectPath& session, const QString& parentWindow, const QVariantMap& options,
                        const QDBusMessage& message) {
    Log("cast-start " + (parentWindow.isEmpty() ? QString("-") : parentWindow));
    if (!g.castStreamsFile.isEmpty()) {
      QFile f(g.castStreamsFile);
      if (f.open(QIODevice::ReadOnly)) g.castStreams = ParseStreams(QString::fromUtf8(f.readAll()).trimmed());
    }
    QString code = g.castAnswers.value("start", "0");
    QPointer<TCastSession> s = sessions_.value(session.path());
    if (code == "0" && s && g.castCloseAfter >= 0)
      QTimer::singleShot(g.castCloseAfter, this, [s] {
        if (s) s->End(true);
      });
    if (code != "0" || !g.castForward || !s)
      return QDBusObjectPath(Respond(this, message, options, code, [] { return Streams(g.castStreams); }));
    // Mutter's nodes first, then the answer.
    QString path = Respond(this, message, options, "none", {});
    bool ok = s->Forward(g.castStreams.size(), [path](QList<uint> nodes) {
      QList<TCastStreamSetting> streams = g.castStreams;
      for (int i = 0; i < streams.size() && i < nodes.size(); ++i) streams[i].node = nodes[i];
      SendResponse(path, 0, Streams(streams));
    });
    if (!ok) SendResponse(path, 2, {});
    return QDBusObjectPath(path);
  }
  QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath&, const QVariantMap&) {
    Log("cast-open");
    int fd = -1;
    if (g.castForward) {
      fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      QByteArray where = qgetenv("XDG_RUNTIME_DIR") + "/pipewire-0";
      std::strncpy(addr.sun_path, where.constData(), sizeof(addr.sun_path) - 1);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        fd = -1;
      }
    } else {
      fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    }
    QDBusUnixFileDescriptor out(fd);
    if (fd >= 0) close(fd);  // the descriptor object holds a copy
    return out;
  }

 private:
  static QVariantMap Streams(const QList<TCastStreamSetting>& settings) {
    TStreamList list;
    for (const TCastStreamSetting& st : settings) {
      TStreamEntry e;
      e.node = st.node;
      if (st.placed) {
        e.props.insert("position", QVariant::fromValue(TIntPair{st.x, st.y}));
        e.props.insert("size", QVariant::fromValue(TIntPair{st.w, st.h}));
      }
      e.props.insert("source_type", uint(1));
      list << e;
    }
    QVariantMap r;
    r.insert("streams", QVariant::fromValue(list));
    r.insert("restore_token", QString(kRestoreToken));
    return r;
  }
  QMap<QString, QPointer<TCastSession>> sessions_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    QString next = i + 1 < args.size() ? args[i + 1] : QString();
    if (a == "--version")
      g.version = next.toUInt(), ++i;
    else if (a == "--answer")
      g.answer = next, ++i;
    else if (a == "--color") {
      QStringList p = next.split(',');
      if (p.size() == 3) g.colour = {p[0].toDouble(), p[1].toDouble(), p[2].toDouble()};
      ++i;
    } else if (a == "--no-color")
      g.withColour = false;
    else if (a == "--early")
      g.early = true;
    else if (a == "--log")
      g.log = next, ++i;
    else if (a == "--cast-version")
      g.castVersion = next.toUInt(), ++i;
    else if (a == "--cast-cursor-modes")
      g.castCursorModes = next.toUInt(), ++i;
    else if (a == "--cast-answer") {
      g.castAnswers.insert(next.section('=', 0, 0), next.section('=', 1));
      ++i;
    } else if (a == "--cast-streams") {
      g.castStreams = ParseStreams(next);
      ++i;
    } else if (a == "--cast-streams-file") {
      g.castStreamsFile = next;
      ++i;
    } else if (a == "--cast-close-after")
      g.castCloseAfter = next.toInt(), ++i;
    else if (a == "--cast-forward")
      g.castForward = true;
  }
  qDBusRegisterMetaType<TColourTriple>();
  qDBusRegisterMetaType<TIntPair>();
  qDBusRegisterMetaType<TStreamEntry>();
  qDBusRegisterMetaType<TStreamList>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  QObject root;
  new TScreenshot(&root);
  if (g.castVersion > 0) new TScreenCast(&root);
  if (!bus.registerObject("/org/freedesktop/portal/desktop", &root) ||
      !bus.registerService("org.freedesktop.portal.Desktop")) {
    std::fprintf(stderr, "portal_service: cannot own the portal's name\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}

#include "portal_service.moc"
