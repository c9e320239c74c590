#include "platform/os/DesktopNotification.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include "platform/classlib/QtBridge.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kIconSize = 48;

// The image-data hint: width, height, row stride, alpha, bits per sample,
// channels, then the rows of red, green, blue and alpha bytes.
struct TImageData {
  QImage image;
};

QDBusArgument& operator<<(QDBusArgument& a, const TImageData& d) {
  a.beginStructure();
  a << d.image.width() << d.image.height() << int(d.image.bytesPerLine()) << true << 8 << 4
    << QByteArray(reinterpret_cast<const char*>(d.image.constBits()), int(d.image.sizeInBytes()));
  a.endStructure();
  return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, TImageData&) { return a; }

// The balloon's text uses "\r" between lines; notifications break at "\n".
QString Lines(const std::string& s) {
  QString t = Latin1(s);
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

bool ServiceThere(QDBusConnection& bus) {
  QDBusConnectionInterface* names = bus.interface();
  if (!names) return false;
  if (names->isServiceRegistered(kService)) return true;
  const QDBusReply<QStringList> startable = names->call(QStringLiteral("ListActivatableNames"));
  return startable.isValid() && startable.value().contains(kService);
}

}  // namespace

Q_DECLARE_METATYPE(TImageData)

TDesktopNotification::TDesktopNotification() {
  qDBusRegisterMetaType<TImageData>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
  bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(Closed(uint, uint)));
}

bool TDesktopNotification::Show(const std::string& title, const std::string& text, int kind, int timeoutMs,
                                const QIcon& icon) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !ServiceThere(bus)) return false;
  const QIcon own = QGuiApplication::windowIcon().isNull() ? icon : QGuiApplication::windowIcon();
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(kind == 3 ? 2 : 1));
  if (!QGuiApplication::desktopFileName().isEmpty())
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
  const QImage image = own.pixmap(kIconSize).toImage().convertToFormat(QImage::Format_RGBA8888);
  if (!image.isNull()) hints.insert(QStringLiteral("image-data"), QVariant::fromValue(TImageData{image}));
  QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  // The default action is the click on the notification itself; it shows no button.
  notify << QCoreApplication::applicationName() << id_ << QString() << Lines(title) << Lines(text)
         << QStringList{QStringLiteral("default"), QString()} << hints << timeoutMs;
  auto* call = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
  connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<uint> reply = *w;
    if (reply.isValid()) id_ = reply.value();
    w->deleteLater();
  });
  return true;
}

void TDesktopNotification::Hide() {
  if (!id_) return;
  QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
  close << id_;
  QDBusConnection::sessionBus().asyncCall(close);
  id_ = 0;
}

void TDesktopNotification::ActionInvoked(uint id, const QString& action) {
  if (id == id_ && id_ && action == QLatin1String("default") && OnClicked) OnClicked();
}

void TDesktopNotification::Closed(uint id, uint) {
  if (id == id_) id_ = 0;
}
