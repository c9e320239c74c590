#include "platform/os/LocalChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#if defined(__linux__)
#include <sys/socket.h>
#include <unistd.h>
#elif defined(__APPLE__)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

constexpr int kHeaderBytes = 4;

QByteArray Frame(const TBytes& payload) {
  QByteArray out;
  out.reserve(kHeaderBytes + qsizetype(payload.size()));
  std::uint32_t n = std::uint32_t(payload.size());
  for (int i = 0; i < kHeaderBytes; ++i) out.append(char((n >> (8 * i)) & 0xFF));
  out.append(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size()));
  return out;
}

std::uint32_t HeaderLength(const QByteArray& header) {
  std::uint32_t n = 0;
  for (int i = 0; i < kHeaderBytes; ++i) n |= std::uint32_t(std::uint8_t(header[i])) << (8 * i);
  return n;
}

// The socket's permissions already keep other users out; checking the
// peer's id as well also covers a channel made where permissions are lax.
bool PeerIsSameUser(const QLocalSocket& socket) {
#if defined(__linux__)
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
#elif defined(__APPLE__)
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(int(socket.socketDescriptor()), &uid, &gid) != 0) return false;
  return uid == ::getuid();
#else
  (void)socket;
  return true;
#endif
}

// One message being read: the header first, then exactly its length.
struct FrameReader {
  QByteArray header;
  QByteArray body;
  qint64 length = -1;

  // Reads what the socket has, never beyond the current message. Returns
  // false when the message announces more than limit bytes.
  bool Feed(QLocalSocket& s, std::size_t limit) {
    if (s.bytesAvailable() <= 0) return true;
    if (length < 0) {
      header += s.read(kHeaderBytes - header.size());
      if (header.size() < kHeaderBytes) return true;
      std::uint32_t n = HeaderLength(header);
      if (n > limit) return false;
      length = n;
    }
    if (body.size() < length && s.bytesAvailable() > 0) body += s.read(length - body.size());
    return true;
  }
  bool Complete() const { return length >= 0 && body.size() == length; }
  TBytes Take() {
    TBytes out(body.begin(), body.end());
    header.clear();
    body.clear();
    length = -1;
    return out;
  }
};

QString Address(const std::string& name) {
#ifdef _WIN32
  return QString::fromStdString(name);
#else
  // The user's runtime folder is private to the user (Qt makes it 0700).
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  QDir().mkpath(dir);
  QString file = QString::fromStdString(name);
  file.replace('/', '_');
  return QDir::cleanPath(dir) + '/' + file;
#endif
}

}  // namespace

std::string LocalChannelAddress(const std::string& name) { return Address(name).toStdString(); }

// ---------------------------------------------------------------- server

struct TLocalServer::Impl {
  struct Connection {
    QPointer<QLocalSocket> socket;
    FrameReader reader;
    bool busy = false;
  };

  TLocalServer* owner = nullptr;
  std::size_t limit = 0;
  THandler handler;
  QLocalServer server;

  void Accept() {
    while (QLocalSocket* s = server.nextPendingConnection()) {
      if (!PeerIsSameUser(*s)) {
        s->abort();
        s->deleteLater();
        continue;
      }
      auto conn = std::make_shared<Connection>();
      conn->socket = s;
      QObject::connect(s, &QLocalSocket::readyRead, s, [this, conn] { Serve(conn); });
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      if (s->bytesAvailable() > 0) Serve(conn);
    }
  }

  void Serve(const std::shared_ptr<Connection>& conn) {
    // A handler that runs a nested event loop must not see its own
    // connection's next request before it has answered this one.
    if (conn->busy) return;
    conn->busy = true;
    while (conn->socket && conn->socket->isOpen()) {
      if (!conn->reader.Feed(*conn->socket, limit)) {
        conn->socket->abort();
        break;
      }
      if (!conn->reader.Complete()) break;
      TBytes reply;
      try {
        if (handler) reply = handler(conn->reader.Take());
      } catch (...) {
        // Nothing may leave a slot of Qt's: the request simply gets an empty answer.
        reply.clear();
      }
      if (!conn->socket || !conn->socket->isOpen()) break;  // the client went away meanwhile
      conn->socket->write(Frame(reply));
      conn->socket->flush();
      if (owner->OnReplied) owner->OnReplied();
    }
    conn->busy = false;
  }
};

TLocalServer::TLocalServer(std::size_t maxRequestBytes, THandler handler) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->limit = maxRequestBytes;
  impl_->handler = std::move(handler);
  impl_->server.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&impl_->server, &QLocalServer::newConnection, [this] { impl_->Accept(); });
}

TLocalServer::~TLocalServer() { Close(); }

bool TLocalServer::Listen(const std::string& name) {
  QString address = Address(name);
  QLocalServer::removeServer(address);
  return impl_->server.listen(address);
}

void TLocalServer::Close() {
  if (impl_->server.isListening()) impl_->server.close();
}

bool TLocalServer::Listening() const { return impl_->server.isListening(); }

// ---------------------------------------------------------------- client

struct TLocalClient::Impl {
  QLocalSocket socket;
};

TLocalClient::TLocalClient() : impl_(std::make_unique<Impl>()) {}
TLocalClient::~TLocalClient() { Disconnect(); }

bool TLocalClient::Connect(const std::string& name, int timeoutMs) {
  impl_->socket.connectToServer(Address(name));
  if (!impl_->socket.waitForConnected(timeoutMs)) {
    impl_->socket.abort();
    return false;
  }
  if (!PeerIsSameUser(impl_->socket)) {
    impl_->socket.abort();
    return false;
  }
  return true;
}

std::optional<TBytes> TLocalClient::Exchange(const TBytes& request, int timeoutMs, std::size_t maxReplyBytes) {
  QLocalSocket& s = impl_->socket;
  if (s.state() != QLocalSocket::ConnectedState) return std::nullopt;
  QDeadlineTimer deadline(timeoutMs);
  s.write(Frame(request));
  while (s.bytesToWrite() > 0)
    if (!s.waitForBytesWritten(int(deadline.remainingTime()))) return std::nullopt;
  FrameReader reader;
  for (;;) {
    if (!reader.Feed(s, maxReplyBytes)) return std::nullopt;
    if (reader.Complete()) return reader.Take();
    if (deadline.hasExpired() || !s.waitForReadyRead(int(deadline.remainingTime()))) return std::nullopt;
  }
}

void TLocalClient::Disconnect() {
  if (impl_->socket.state() != QLocalSocket::UnconnectedState) impl_->socket.abort();
}
