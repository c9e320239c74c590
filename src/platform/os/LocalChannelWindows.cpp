// The local channel (LocalChannel.h) on Windows: a named pipe through Qt's
// local sockets; the server's access option gives the pipe an access list
// that names this user only.
#include "platform/os/LocalChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

QByteArray Frame(const TBytes& payload) {
  QByteArray out;
  out.reserve(kChannelHeaderBytes + qsizetype(payload.size()));
  std::uint32_t n = std::uint32_t(payload.size());
  for (int i = 0; i < kChannelHeaderBytes; ++i) out.append(char((n >> (8 * i)) & 0xFF));
  out.append(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size()));
  return out;
}

std::uint32_t HeaderLength(const QByteArray& header) {
  std::uint32_t n = 0;
  for (int i = 0; i < kChannelHeaderBytes; ++i) n |= std::uint32_t(std::uint8_t(header[i])) << (8 * i);
  return n;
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
      header += s.read(kChannelHeaderBytes - header.size());
      if (header.size() < kChannelHeaderBytes) return true;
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

QString Address(const std::string& name) { return QString::fromStdString(name); }

}  // namespace

std::string LocalChannelAddress(const std::string& name) { return name; }

// ---------------------------------------------------------------- server

struct TLocalServer::Impl {
  struct Connection {
    QPointer<QLocalSocket> socket;
    QPointer<QTimer> deadline;
    FrameReader reader;
    bool busy = false;
    int replies = 0;
  };

  TLocalServer* owner = nullptr;
  std::size_t limit = 0;
  THandler handler;
  int open = 0;  // connections accepted and not yet destroyed
  QLocalServer server;

  void Accept() {
    while (QLocalSocket* s = server.nextPendingConnection()) {
      // Past the cap a connection is closed at once: a flood costs a
      // moment per connection, never a descriptor or a buffer held.
      if (open >= kChannelMaxConnections) {
        Drop(s);
        continue;
      }
      ++open;
      // The context is the server: a connection destroyed with the server
      // no longer counts.
      QObject::connect(s, &QObject::destroyed, &server, [this] { --open; });
      // One whole request waits in the buffer at most; the kernel holds
      // back whatever a client sends beyond it.
      s->setReadBufferSize(qint64(kChannelHeaderBytes + limit));
      auto conn = std::make_shared<Connection>();
      conn->socket = s;
      conn->deadline = new QTimer(s);
      conn->deadline->setSingleShot(true);
      conn->deadline->setInterval(kChannelRequestTimeoutMs);
      // Never early: a request that comes within its time is served.
      conn->deadline->setTimerType(Qt::PreciseTimer);
      QObject::connect(conn->deadline, &QTimer::timeout, s, [this, conn] { Expire(conn); });
      QObject::connect(s, &QLocalSocket::readyRead, s, [this, conn] { Serve(conn); });
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      conn->deadline->start();
      if (s->bytesAvailable() > 0) Serve(conn);
    }
  }

  static void Drop(QLocalSocket* s) {
    s->abort();
    s->deleteLater();
  }

  void Serve(const std::shared_ptr<Connection>& conn) {
    // A handler that runs a nested event loop must not see its own
    // connection's next request before it has answered this one.
    if (conn->busy) return;
    conn->busy = true;
    while (conn->socket && conn->socket->isOpen()) {
      if (!conn->reader.Feed(*conn->socket, limit)) {
        Drop(conn->socket);
        break;
      }
      if (!conn->reader.Complete()) break;
      conn->deadline->stop();  // the handler's time now, not the client's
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
      ++conn->replies;
      conn->deadline->start();  // the next request's time runs from the reply
      if (owner->OnReplied) owner->OnReplied();
    }
    conn->busy = false;
    // A nested event loop may have let the time run out meanwhile.
    if (conn->socket && conn->socket->isOpen() && !conn->deadline->isActive()) conn->deadline->start();
  }

  // The request's time is up: what arrived while the event loop was busy
  // elsewhere still counts; a connection that brought no whole request goes.
  void Expire(const std::shared_ptr<Connection>& conn) {
    if (!conn->socket || conn->busy) return;
    const int before = conn->replies;
    Serve(conn);
    if (conn->socket && conn->replies == before) Drop(conn->socket);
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
  if (address.isEmpty()) return false;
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
  const QString address = Address(name);
  if (address.isEmpty()) return false;
  impl_->socket.connectToServer(address);
  if (!impl_->socket.waitForConnected(timeoutMs)) {
    impl_->socket.abort();
    return false;
  }
  return true;
}

std::optional<TBytes> TLocalClient::Exchange(const TBytes& request, int timeoutMs, std::size_t maxReplyBytes) {
  QLocalSocket& s = impl_->socket;
  if (s.state() != QLocalSocket::ConnectedState) return std::nullopt;
  QDeadlineTimer deadline(timeoutMs);
  // A reply that came too late or only in part would be taken for the
  // answer to the next request: a failed exchange ends the connection.
  auto fail = [&s] {
    s.abort();
    return std::nullopt;
  };
  s.write(Frame(request));
  while (s.bytesToWrite() > 0)
    if (!s.waitForBytesWritten(int(deadline.remainingTime()))) return fail();
  FrameReader reader;
  for (;;) {
    if (!reader.Feed(s, maxReplyBytes)) return fail();
    if (reader.Complete()) return reader.Take();
    if (deadline.hasExpired() || !s.waitForReadyRead(int(deadline.remainingTime()))) return fail();
  }
}

void TLocalClient::Disconnect() {
  if (impl_->socket.state() != QLocalSocket::UnconnectedState) impl_->socket.abort();
}
