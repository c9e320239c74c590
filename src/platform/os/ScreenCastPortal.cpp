#include "platform/os/ScreenCastPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <cctype>

#include <fcntl.h>
#include <unistd.h>

#include "platform/classlib/Forms.h"
#include "platform/os/FrameStore.h"
#include "platform/os/PortalRequest.h"
#include "platform/os/SteadyClock.h"

namespace {

constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";
constexpr const char* kSession = "org.freedesktop.portal.Session";
constexpr unsigned kVersion = 4;  // persist_mode and restore_token
constexpr unsigned kMonitors = 1;
constexpr unsigned kMetadata = 4;
constexpr unsigned kPersistAlways = 2;
constexpr int kFarOff = 1 << 20;  // positions beyond this are no desktop's

std::string FailureText(const QDBusError& e) {
  if (e.type() == QDBusError::NoReply || e.type() == QDBusError::Timeout || e.type() == QDBusError::TimedOut)
    return "The desktop's screen cast did not answer.";
  if (e.type() == QDBusError::Disconnected || e.type() == QDBusError::NoServer)
    return "The desktop's message bus cannot be reached.";
  return "The desktop's screen cast failed: " + e.message().toStdString();
}

// An (ii) out of a variant, as the portal sends position and size.
bool IntPair(const QVariant& v, int& a, int& b) {
  if (!v.canConvert<QDBusArgument>()) return false;
  const QDBusArgument arg = v.value<QDBusArgument>();
  if (arg.currentSignature() != QLatin1String("(ii)")) return false;
  arg.beginStructure();
  arg >> a >> b;
  arg.endStructure();
  return true;
}

// The streams of Start's results; false when they are not what a portal
// sends.
bool ParseStreams(const QVariant& v, std::vector<TScreenCastPortal::TSource>& out) {
  if (!v.canConvert<QDBusArgument>()) return false;
  const QDBusArgument arg = v.value<QDBusArgument>();
  if (arg.currentSignature() != QLatin1String("a(ua{sv})")) return false;
  // Read whole first: a demarshalling left inside an array or a structure
  // keeps what it holds.
  std::vector<std::pair<uint, QVariantMap>> entries;
  arg.beginArray();
  while (!arg.atEnd()) {
    uint node = 0;
    QVariantMap props;
    arg.beginStructure();
    arg >> node >> props;
    arg.endStructure();
    entries.emplace_back(node, std::move(props));
  }
  arg.endArray();
  for (const auto& [node, props] : entries) {
    int x = 0, y = 0, w = 0, h = 0;
    if (props.contains(QStringLiteral("position")) && !IntPair(props.value(QStringLiteral("position")), x, y))
      return false;
    if (!IntPair(props.value(QStringLiteral("size")), w, h)) return false;
    if (w <= 0 || h <= 0 || w > TFrameStore::kMaxSide || h > TFrameStore::kMaxSide) return false;
    if (x < -kFarOff || x > kFarOff || y < -kFarOff || y > kFarOff) return false;
    out.push_back({node, Bounds(x, y, w, h)});
  }
  return !out.empty() && int(out.size()) <= TFrameStore::kMaxMonitors;
}

}  // namespace

std::string PortalParentWindow(TForm* form) {
  if (!form || !form->HostWidget() || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  return QStringLiteral("x11:%1").arg(form->HostWidget()->winId(), 0, 16).toStdString();
}

// Hears the session's Closed signal; a QObject because D-Bus signals reach
// slots only.
class TSessionClosedReceiver : public QObject {
  Q_OBJECT
 public:
  std::function<void()> OnClosed;
 public slots:
  void Closed(const QVariantMap&) {
    if (OnClosed) OnClosed();
  }
};

struct TScreenCastPortal::TImpl {
  TScreenCastPortal& owner;
  QDBusConnection bus;
  QObject context;
  TPortalRequest request;
  TSessionClosedReceiver closed;
  TPortalProbe probe;
  // The session.
  bool starting = false;
  bool open = false;
  QString session;  // its object path
  TAnswerEvent done;
  TAnswer answer;
  QString parent;
  QString restoreToken;
  int generation = 0;
  TSteps steps;

  TImpl(TScreenCastPortal& o, const std::string& address)
      : owner(o),
        bus(TPortalRequest::Bus(address, QStringLiteral("mavisto-cast"))),
        request(bus),
        probe(bus, kScreenCast, [](const QVariantMap& p) {
          bool ok1 = false, ok2 = false, ok3 = false;
          uint version = p.value(QStringLiteral("version")).toUInt(&ok1);
          uint sources = p.value(QStringLiteral("AvailableSourceTypes")).toUInt(&ok2);
          uint cursors = p.value(QStringLiteral("AvailableCursorModes")).toUInt(&ok3);
          return ok1 && ok2 && ok3 && version >= kVersion && (sources & kMonitors) && (cursors & kMetadata);
        }) {}

  ~TImpl() {
    Close();
    if (!bus.name().isEmpty() && bus.name() != QDBusConnection::sessionBus().name())
      QDBusConnection::disconnectFromBus(bus.name());
  }

  void Begin() {
    if (probe.Offer() != TOffer::Offered) {
      Finish(TOutcome::Unavailable, "The desktop offers no screen cast with the pointer.");
      return;
    }
    request.ReplyTimeoutMs = owner.ReplyTimeoutMs;
    request.AnswerTimeoutMs = owner.ReplyTimeoutMs;  // no dialog before Start
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), TPortalRequest::NewToken());
    int gen = generation;
    request.Call(kScreenCast, QStringLiteral("CreateSession"), {}, options,
                 [this, gen](const TPortalRequest::TResult& r) {
                   if (!Answered(gen, r)) return;
                   steps.created = SteadyMs();
                   QString handle = r.Results.value(QStringLiteral("session_handle")).toString();
                   if (!QDBusObjectPath(handle).path().startsWith(QLatin1Char('/'))) {
                     Finish(TOutcome::Failed, "The desktop's screen cast gave no session.");
                     return;
                   }
                   session = handle;
                   WatchClosed();
                   SelectSources(gen);
                 });
  }

  void WatchClosed();
  void UnwatchClosed();

  void SelectSources(int gen) {
    QVariantMap options;
    options.insert(QStringLiteral("types"), kMonitors);
    options.insert(QStringLiteral("multiple"), true);
    options.insert(QStringLiteral("cursor_mode"), kMetadata);
    options.insert(QStringLiteral("persist_mode"), kPersistAlways);
    if (ValidRestoreToken(restoreToken.toStdString())) options.insert(QStringLiteral("restore_token"), restoreToken);
    request.Call(kScreenCast, QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(session))}, options,
                 [this, gen](const TPortalRequest::TResult& r) {
                   if (!Answered(gen, r)) return;
                   steps.selected = SteadyMs();
                   StartSession(gen);
                 });
  }

  void StartSession(int gen) {
    request.AnswerTimeoutMs = owner.AnswerTimeoutMs;  // the desktop may ask the user now
    request.Call(kScreenCast, QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(session)), parent}, {},
                 [this, gen](const TPortalRequest::TResult& r) {
                   if (!Answered(gen, r)) return;
                   steps.started = SteadyMs();
                   std::vector<TSource> sources;
                   if (!ParseStreams(r.Results.value(QStringLiteral("streams")), sources)) {
                     Finish(TOutcome::Failed, "The desktop's screen cast gave no monitors to read.");
                     return;
                   }
                   answer.Session.Sources = std::move(sources);
                   QString token = r.Results.value(QStringLiteral("restore_token")).toString();
                   if (ValidRestoreToken(token.toStdString())) answer.Session.RestoreToken = token.toStdString();
                   OpenRemote(gen);
                 });
  }

  void OpenRemote(int gen) {
    QDBusMessage call = QDBusMessage::createMethodCall(TPortalRequest::kService, TPortalRequest::kPath, kScreenCast,
                                                       QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(session)) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, owner.ReplyTimeoutMs), &context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context, [this, gen](QDBusPendingCallWatcher* w) {
      w->deleteLater();
      if (gen != generation || !starting) return;
      QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
      if (reply.isError() || !reply.value().isValid()) {
        Finish(TOutcome::Failed,
               reply.isError() ? FailureText(reply.error()) : "The desktop's screen cast gave no stream to read.");
        return;
      }
      // The descriptor in the reply closes with it: ours is a copy.
      answer.Session.Fd = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
      if (answer.Session.Fd < 0) {
        Finish(TOutcome::Failed, "The desktop's screen cast gave no stream to read.");
        return;
      }
      open = true;
      steps.remote = SteadyMs();
      Finish(TOutcome::Started, {});
    });
  }

  // True when the step went through; otherwise the start is finished.
  bool Answered(int gen, const TPortalRequest::TResult& r) {
    if (gen != generation || !starting) return false;
    switch (r.End) {
      case TPortalRequest::TEnd::CallFailed:
        if (r.Error.type() == QDBusError::UnknownMethod || r.Error.type() == QDBusError::UnknownInterface ||
            r.Error.type() == QDBusError::ServiceUnknown || r.Error.type() == QDBusError::UnknownObject)
          Finish(TOutcome::Unavailable, "The desktop offers no screen cast with the pointer.");
        else
          Finish(TOutcome::Failed, FailureText(r.Error));
        return false;
      case TPortalRequest::TEnd::NoAnswer:
        Finish(TOutcome::Failed, "The desktop's screen cast did not answer.");
        return false;
      case TPortalRequest::TEnd::Answered: break;
    }
    if (r.Code == 0) return true;
    if (r.Code == 1)
      Finish(TOutcome::Refused, "The desktop's screen cast was refused.");
    else
      Finish(TOutcome::Failed, "The desktop could not start its screen cast.");
    return false;
  }

  void Finish(TOutcome outcome, const std::string& message) {
    bool started = outcome == TOutcome::Started;
    if (!started) CloseSession();
    starting = false;
    answer.Outcome = outcome;
    answer.Message = message;
    TAnswer a = std::move(answer);
    answer = {};
    TAnswerEvent d = std::move(done);
    done = nullptr;
    if (d) d(a);
    if (a.Session.Fd >= 0) close(a.Session.Fd);  // nobody took it
  }

  void CloseSession() {
    request.Cancel();
    if (!session.isEmpty()) {
      UnwatchClosed();
      bus.asyncCall(
          QDBusMessage::createMethodCall(TPortalRequest::kService, session, kSession, QStringLiteral("Close")));
    }
    session.clear();
    open = false;
  }

  void Close() {
    ++generation;
    starting = false;
    done = nullptr;
    if (answer.Session.Fd >= 0) close(answer.Session.Fd);
    answer = {};
    CloseSession();
  }
};

void TScreenCastPortal::TImpl::WatchClosed() {
  closed.OnClosed = [this] {
    if (!open) return;
    UnwatchClosed();
    session.clear();
    open = false;
    if (owner.OnClosed) owner.OnClosed();
  };
  bus.connect(TPortalRequest::kService, session, kSession, QStringLiteral("Closed"), &closed,
              SLOT(Closed(QVariantMap)));
}

void TScreenCastPortal::TImpl::UnwatchClosed() {
  bus.disconnect(TPortalRequest::kService, session, kSession, QStringLiteral("Closed"), &closed,
                 SLOT(Closed(QVariantMap)));
}

TScreenCastPortal::TScreenCastPortal(const std::string& busAddress)
    : impl_(std::make_unique<TImpl>(*this, busAddress)) {}
TScreenCastPortal::~TScreenCastPortal() = default;

void TScreenCastPortal::Probe(std::function<void()> done) {
  impl_->probe.ReplyTimeoutMs = ReplyTimeoutMs;
  impl_->probe.Probe(std::move(done));
}

TScreenCastPortal::TOffer TScreenCastPortal::Offer() const { return impl_->probe.Offer(); }
bool TScreenCastPortal::Starting() const { return impl_->starting; }
bool TScreenCastPortal::Open() const { return impl_->open; }

bool TScreenCastPortal::Start(const std::string& parentWindow, const std::string& restoreToken, TAnswerEvent done) {
  if (impl_->starting || impl_->open) return false;
  impl_->starting = true;
  impl_->done = std::move(done);
  impl_->parent = QString::fromStdString(parentWindow);
  impl_->restoreToken = QString::fromStdString(restoreToken);
  impl_->steps = {};
  impl_->steps.begun = SteadyMs();
  int gen = ++impl_->generation;
  auto go = [this, gen] {
    if (!impl_->starting || gen != impl_->generation) return;
    impl_->Begin();
  };
  if (impl_->probe.Offer() == TOffer::Offered)
    QTimer::singleShot(0, &impl_->context, go);  // never inside Start
  else
    impl_->probe.AfterProbe(go);
  return true;
}

void TScreenCastPortal::Stop() { impl_->Close(); }

const TScreenCastPortal::TSteps& TScreenCastPortal::LastSteps() const { return impl_->steps; }

bool TScreenCastPortal::ValidRestoreToken(const std::string& t) {
  // 8-4-4-4-12 hexadecimal digits.
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = t[i];
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

#include "ScreenCastPortal.moc"
