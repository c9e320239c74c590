#include "platform/os/StatusNotifierTray.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kAskMs = 500;

}  // namespace

bool StatusNotifierTrayRuns() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
  // A tray is there or not: asking must not start one.
  get.setAutoStartService(false);
  const QDBusMessage reply = bus.call(get, QDBus::Block, kAskMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

TStatusNotifierWatch::TStatusNotifierWatch() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  names_ = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(names_, &QDBusServiceWatcher::serviceOwnerChanged, this, &TStatusNotifierWatch::Look);
  for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
    bus.connect(kWatcher, kWatcherPath, kWatcher, QLatin1String(signal), this, SLOT(Look()));
  runs_ = StatusNotifierTrayRuns();
}

void TStatusNotifierWatch::Look() {
  const bool now = StatusNotifierTrayRuns();
  if (now == runs_) return;
  runs_ = now;
  if (Changed) Changed(now);
}
