#include "platform/os/DesktopColorPick.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cmath>

#include "platform/classlib/Forms.h"
#include "raster/Rounding.h"

namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenshot = "org.freedesktop.portal.Screenshot";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr unsigned kPickColorVersion = 2;

std::string FailureText(const QDBusError& e) {
  if (e.type() == QDBusError::ServiceUnknown || e.type() == QDBusError::UnknownObject ||
      e.type() == QDBusError::UnknownInterface || e.type() == QDBusError::UnknownMethod)
    return "The desktop offers no color picker.";
  if (e.type() == QDBusError::NoReply || e.type() == QDBusError::Timeout || e.type() == QDBusError::TimedOut)
    return "The desktop's color picker did not answer.";
  if (e.type() == QDBusError::Disconnected || e.type() == QDBusError::NoServer)
    return "The desktop's message bus cannot be reached.";
  return "The desktop's color picker failed: " + e.message().toStdString();
}

// A connection of each pick's own, so closing one leaves the others be.
QString ConnectionName() {
  static int n = 0;
  return QStringLiteral("mavisto-portal-%1").arg(++n);
}

}  // namespace

// Receives the request object's Response; a QObject because D-Bus signals
// reach slots only.
class TPortalResponse : public QObject {
  Q_OBJECT
 public:
  std::function<void(uint, const QVariantMap&)> OnResponse;
 public slots:
  void Response(uint code, const QVariantMap& results) {
    if (OnResponse) OnResponse(code, results);
  }
};

struct TDesktopColorPick::TImpl {
  TDesktopColorPick& owner;
  QDBusConnection bus;
  TOffer offer = TOffer::Unknown;
  std::vector<std::function<void()>> afterProbe;
  // The running pick.
  bool busy = false;
  TAnswerEvent done;
  QString path;  // the request object we listen on
  TPortalResponse receiver;
  QTimer answerTimer;
  int generation = 0;  // replies of an earlier pick are ignored

  TImpl(TDesktopColorPick& o, const std::string& address)
      : owner(o),
        bus(address.empty() ? QDBusConnection::sessionBus()
                            : QDBusConnection::connectToBus(QString::fromStdString(address), ConnectionName())) {
    answerTimer.setSingleShot(true);
    QObject::connect(&answerTimer, &QTimer::timeout, &receiver, [this] {
      QDBusMessage close = QDBusMessage::createMethodCall(kService, path, kRequest, QStringLiteral("Close"));
      bus.asyncCall(close);
      Finish({TOutcome::Failed, 0, "The desktop's color picker did not answer."});
    });
    receiver.OnResponse = [this](uint code, const QVariantMap& results) { Answered(code, results); };
  }

  ~TImpl() {
    Unsubscribe();
    if (!bus.name().isEmpty() && bus.name() != QDBusConnection::sessionBus().name())
      QDBusConnection::disconnectFromBus(bus.name());
  }

  void Subscribe(const QString& p) {
    path = p;
    bus.connect(kService, path, kRequest, QStringLiteral("Response"), &receiver, SLOT(Response(uint, QVariantMap)));
  }
  void Unsubscribe() {
    if (path.isEmpty()) return;
    bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), &receiver, SLOT(Response(uint, QVariantMap)));
    path.clear();
  }

  void ProbeNow() {
    if (offer == TOffer::Asking) return;
    if (!bus.isConnected()) {
      SetOffer(TOffer::NotOffered);
      return;
    }
    offer = TOffer::Asking;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString(kScreenshot) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, owner.ReplyTimeoutMs), &receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver, [this](QDBusPendingCallWatcher* w) {
      w->deleteLater();
      QDBusPendingReply<QDBusVariant> reply = *w;
      bool offered = false;
      if (!reply.isError()) {
        bool ok = false;
        uint version = reply.value().variant().toUInt(&ok);
        offered = ok && version >= kPickColorVersion;
      }
      SetOffer(offered ? TOffer::Offered : TOffer::NotOffered);
    });
  }

  void SetOffer(TOffer o) {
    offer = o;
    auto waiting = std::move(afterProbe);
    afterProbe.clear();
    for (auto& f : waiting) f();
  }

  void Start(const QString& parentWindow) {
    if (!bus.isConnected()) {
      Finish({TOutcome::Failed, 0, "The desktop's message bus cannot be reached."});
      return;
    }
    int gen = ++generation;
    QString unique = bus.baseService();
    static int counter = 0;
    QString token = QStringLiteral("mavisto%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // Listen before asking: the answer may come before the call's reply.
    Subscribe(QString::fromStdString(RequestPath(unique.toStdString(), token.toStdString())));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("PickColor"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    call << parentWindow << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, owner.ReplyTimeoutMs), &receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver, [this, gen](QDBusPendingCallWatcher* w) {
      w->deleteLater();
      if (gen != generation || !busy) return;
      QDBusPendingReply<QDBusObjectPath> reply = *w;
      if (reply.isError()) {
        Finish({TOutcome::Failed, 0, FailureText(reply.error())});
        return;
      }
      QString handle = reply.value().path();
      if (handle != path) {
        Unsubscribe();
        Subscribe(handle);
      }
      answerTimer.start(owner.AnswerTimeoutMs);
    });
  }

  void Answered(uint code, const QVariantMap& results) {
    if (!busy) return;
    if (code == 1) {
      Finish({TOutcome::Cancelled, 0, {}});
      return;
    }
    if (code != 0) {
      Finish({TOutcome::Failed, 0, "The desktop could not pick a color."});
      return;
    }
    QVariant v = results.value(QStringLiteral("color"));
    double rgb[3];
    bool ok = false;
    if (v.canConvert<QDBusArgument>()) {
      const QDBusArgument arg = v.value<QDBusArgument>();
      if (arg.currentSignature() == QLatin1String("(ddd)")) {
        arg.beginStructure();
        arg >> rgb[0] >> rgb[1] >> rgb[2];
        arg.endStructure();
        ok = std::isfinite(rgb[0]) && std::isfinite(rgb[1]) && std::isfinite(rgb[2]);
      }
    }
    if (!ok) {
      Finish({TOutcome::Failed, 0, "The desktop's color picker gave no color."});
      return;
    }
    Finish({TOutcome::Picked, RGB(Channel255(rgb[0]), Channel255(rgb[1]), Channel255(rgb[2])), {}});
  }

  void Finish(const TAnswer& a) {
    answerTimer.stop();
    Unsubscribe();
    ++generation;
    busy = false;
    TAnswerEvent d = std::move(done);
    done = nullptr;
    if (d) d(a);
  }
};

TDesktopColorPick::TDesktopColorPick(const std::string& busAddress)
    : impl_(std::make_unique<TImpl>(*this, busAddress)) {}
TDesktopColorPick::~TDesktopColorPick() = default;

void TDesktopColorPick::Probe(std::function<void()> done) {
  if (done) impl_->afterProbe.push_back(std::move(done));
  if (impl_->offer == TOffer::Unknown || impl_->offer == TOffer::NotOffered)
    impl_->ProbeNow();
  else if (impl_->offer == TOffer::Offered)
    impl_->SetOffer(TOffer::Offered);
}

TDesktopColorPick::TOffer TDesktopColorPick::Offer() const { return impl_->offer; }
bool TDesktopColorPick::Busy() const { return impl_->busy; }

bool TDesktopColorPick::Pick(TForm* parent, TAnswerEvent done) {
  if (impl_->busy) return false;
  impl_->busy = true;
  impl_->done = std::move(done);
  QString parentWindow;
  if (parent && parent->HostWidget() && QGuiApplication::platformName() == QLatin1String("xcb"))
    parentWindow = QStringLiteral("x11:%1").arg(parent->HostWidget()->winId(), 0, 16);
  int gen = impl_->generation;
  auto go = [this, parentWindow, gen] {
    if (!impl_->busy || gen != impl_->generation) return;
    if (impl_->offer == TOffer::Offered)
      impl_->Start(parentWindow);
    else
      impl_->Finish({TOutcome::Unavailable, 0, "The desktop offers no color picker."});
  };
  if (impl_->offer == TOffer::Offered) {
    // The answer never comes inside Pick, even when the bus is quick.
    QTimer::singleShot(0, &impl_->receiver, go);
  } else {
    impl_->afterProbe.push_back(go);
    if (impl_->offer != TOffer::Asking) impl_->ProbeNow();
  }
  return true;
}

std::string TDesktopColorPick::RequestPath(const std::string& uniqueName, const std::string& token) {
  std::string sender = uniqueName;
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPath) + "/request/" + sender + "/" + token;
}

int TDesktopColorPick::Channel255(double v) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return 255;
  return int(RoundHalfEven(v * 255.0));
}

#include "DesktopColorPick.moc"
