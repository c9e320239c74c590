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
#include "platform/os/PortalRequest.h"
#include "platform/os/ScreenCastPortal.h"
#include "raster/Rounding.h"

namespace {

constexpr const char* kService = TPortalRequest::kService;
constexpr const char* kPath = TPortalRequest::kPath;
constexpr const char* kScreenshot = "org.freedesktop.portal.Screenshot";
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

}  // namespace

struct TDesktopColorPick::TImpl {
  TDesktopColorPick& owner;
  QDBusConnection bus;
  QObject context;  // owns the queued starts
  TPortalRequest request;
  TPortalProbe probe;
  // The running pick.
  bool busy = false;
  TAnswerEvent done;
  int generation = 0;  // a pick's queued start after it finished is ignored

  TImpl(TDesktopColorPick& o, const std::string& address)
      : owner(o),
        bus(TPortalRequest::Bus(address, QStringLiteral("mavisto-portal"))),
        request(bus),
        probe(bus, kScreenshot, [](const QVariantMap& p) {
          bool ok = false;
          uint version = p.value(QStringLiteral("version")).toUInt(&ok);
          return ok && version >= kPickColorVersion;
        }) {
    probe.ReplyTimeoutMs = owner.ReplyTimeoutMs;
  }

  ~TImpl() {
    request.Cancel();
    if (!bus.name().isEmpty() && bus.name() != QDBusConnection::sessionBus().name())
      QDBusConnection::disconnectFromBus(bus.name());
  }

  void Start(const QString& parentWindow) {
    if (!bus.isConnected()) {
      Finish({TOutcome::Failed, 0, "The desktop's message bus cannot be reached."});
      return;
    }
    request.ReplyTimeoutMs = owner.ReplyTimeoutMs;
    request.AnswerTimeoutMs = owner.AnswerTimeoutMs;
    request.Call(kScreenshot, QStringLiteral("PickColor"), {parentWindow}, {},
                 [this](const TPortalRequest::TResult& r) {
                   if (!busy) return;
                   switch (r.End) {
                     case TPortalRequest::TEnd::CallFailed: Finish({TOutcome::Failed, 0, FailureText(r.Error)}); return;
                     case TPortalRequest::TEnd::NoAnswer:
                       Finish({TOutcome::Failed, 0, "The desktop's color picker did not answer."});
                       return;
                     case TPortalRequest::TEnd::Answered: Answered(r.Code, r.Results); return;
                   }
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
    // QtDBus hands over a structure it has no registered type for as a QDBusArgument. A missing
    // "color" gives an invalid variant, which fails this test and leaves ok false.
    if (v.canConvert<QDBusArgument>()) {
      const QDBusArgument arg = v.value<QDBusArgument>();
      if (arg.currentSignature() == QLatin1String("(ddd)")) {
        arg.beginStructure();
        arg >> rgb[0] >> rgb[1] >> rgb[2];
        arg.endStructure();
        // Channel255 would turn NaN into 0 and infinity into 255; refusing them here keeps a
        // broken answer from passing as a colour.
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
    request.Cancel();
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
  impl_->probe.ReplyTimeoutMs = ReplyTimeoutMs;
  impl_->probe.Probe(std::move(done));
}

TDesktopColorPick::TOffer TDesktopColorPick::Offer() const { return impl_->probe.Offer(); }
bool TDesktopColorPick::Busy() const { return impl_->busy; }

bool TDesktopColorPick::Pick(TForm* parent, TAnswerEvent done) {
  if (impl_->busy) return false;
  impl_->busy = true;
  impl_->done = std::move(done);
  QString parentWindow = QString::fromStdString(PortalParentWindow(parent));
  int gen = impl_->generation;
  auto go = [this, parentWindow, gen] {
    if (!impl_->busy || gen != impl_->generation) return;
    if (impl_->probe.Offer() == TOffer::Offered)
      impl_->Start(parentWindow);
    else
      impl_->Finish({TOutcome::Unavailable, 0, "The desktop offers no color picker."});
  };
  if (impl_->probe.Offer() == TOffer::Offered) {
    // The answer never comes inside Pick, even when the bus is quick.
    QTimer::singleShot(0, &impl_->context, go);
  } else {
    impl_->probe.AfterProbe(go);
  }
  return true;
}

std::string TDesktopColorPick::RequestPath(const std::string& uniqueName, const std::string& token) {
  return TPortalRequest::RequestPath(uniqueName, token);
}

int TDesktopColorPick::Channel255(double v) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return 255;
  return int(RoundHalfEven(v * 255.0));
}
