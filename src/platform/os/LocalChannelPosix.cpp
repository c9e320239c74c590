// The local channel (LocalChannel.h) on POSIX systems: a stream socket of
// the local domain in the user's private runtime folder. The server watches
// its descriptors with socket notifiers on the thread of the event loop; the
// client waits in poll(). Every descriptor is non-blocking and closed on
// exec, and a peer that has gone never raises SIGPIPE.
#include "platform/os/LocalChannel.h"

#include "platform/os/RuntimeFolder.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Connections the system queues before the server takes them.
constexpr int kListenBacklog = 50;
// Connections taken in one turn of the event loop: under a flood, timers
// and the window still get their turns.
constexpr int kAcceptsPerTurn = 30;
// Out of descriptors, the listening socket stays readable: the server
// looks again after this pause instead of spinning.
constexpr int kAcceptPauseMs = 100;
// The client's next try while the server's queue is full.
constexpr int kConnectRetryMs = 5;
// What one read takes at most of a message's body.
constexpr std::size_t kReadChunkBytes = 16384;

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE on each socket instead
#endif

TBytes Frame(const TBytes& payload) {
  TBytes out;
  out.reserve(kChannelHeaderBytes + payload.size());
  const std::uint32_t n = std::uint32_t(payload.size());
  for (int i = 0; i < kChannelHeaderBytes; ++i) out.push_back(std::uint8_t((n >> (8 * i)) & 0xFF));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// No folder we can trust: no address, so no channel (and no guard).
std::string Address(const std::string& name) {
  const std::string dir = PrivateRuntimeFolder();
  if (dir.empty()) return {};
  std::string file = name;
  std::replace(file.begin(), file.end(), '/', '_');
  return dir + '/' + file;
}

bool SocketAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

void CloseDescriptor(int fd) {
  // Never retried on EINTR: the descriptor is gone either way on Linux.
  if (fd >= 0) ::close(fd);
}

// Close-on-exec and non-blocking where the system could not make the
// descriptor so at once, and no SIGPIPE where only an option prevents it.
bool Prepare(int fd) {
  const int fdFlags = ::fcntl(fd, F_GETFD);
  const int flFlags = ::fcntl(fd, F_GETFL);
  if (fdFlags < 0 || flFlags < 0) return false;
  if (!(fdFlags & FD_CLOEXEC) && ::fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) != 0) return false;
  if (!(flFlags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, flFlags | O_NONBLOCK) != 0) return false;
#ifdef SO_NOSIGPIPE
  const int one = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one) != 0) return false;
#endif
  return true;
}

int NewSocket() {
#ifdef SOCK_CLOEXEC
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
#else
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
#endif
  if (fd < 0) return -1;
  if (!Prepare(fd)) {
    CloseDescriptor(fd);
    return -1;
  }
  return fd;
}

// The next connection waiting on a listening socket; -1 with errno set
// when there is none (EAGAIN) or the system refused.
int AcceptOne(int listenFd) {
  for (;;) {
#ifdef __linux__
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
#else
    const int fd = ::accept(listenFd, nullptr, nullptr);
#endif
    if (fd >= 0) {
      if (Prepare(fd)) return fd;
      CloseDescriptor(fd);
      continue;
    }
    // A client that gave up while queued is no reason to stop.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return -1;
  }
}

// The socket's permissions already keep other users out; checking the
// peer's id as well also covers a channel made where permissions are lax.
bool PeerIsSameUser(int fd) {
#if defined(__linux__)
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__) || \
    defined(__DragonFly__)
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(fd, &uid, &gid) != 0) return false;
  return uid == ::getuid();
#else
  (void)fd;
  return true;
#endif
}

// What one read or write on a non-blocking socket brought.
constexpr ssize_t kWouldBlock = -1;
constexpr ssize_t kFailed = -2;

// Bytes read; 0 when the peer has ended its side.
ssize_t ReceiveSome(int fd, void* to, std::size_t n) {
  for (;;) {
    const ssize_t got = ::recv(fd, to, n, 0);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
  }
}

// Bytes the system took.
ssize_t SendSome(int fd, const void* from, std::size_t n) {
  for (;;) {
    const ssize_t sent = ::send(fd, from, n, kSendFlags);
    if (sent >= 0) return sent;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
  }
}

enum class TFeed {
  More,     // the message is not all there yet
  Whole,    // Take() it
  Ended,    // the peer went away or the socket failed
  TooLong,  // the header announces more than the limit
};

// One message being read: the header first, then exactly its length. It
// reads what the socket has, never beyond the current message, so the
// system holds back whatever the peer sends after it.
struct FrameReader {
  std::uint8_t header[kChannelHeaderBytes] = {};
  int headerBytes = 0;
  std::size_t length = 0;  // known once headerBytes is whole
  TBytes body;

  TFeed Feed(int fd, std::size_t limit) {
    while (headerBytes < kChannelHeaderBytes) {
      const ssize_t got = ReceiveSome(fd, header + headerBytes, std::size_t(kChannelHeaderBytes - headerBytes));
      if (got == kWouldBlock) return TFeed::More;
      if (got <= 0) return TFeed::Ended;
      headerBytes += int(got);
      if (headerBytes < kChannelHeaderBytes) continue;
      std::uint32_t n = 0;
      for (int i = 0; i < kChannelHeaderBytes; ++i) n |= std::uint32_t(header[i]) << (8 * i);
      if (n > limit) return TFeed::TooLong;
      length = n;
    }
    while (body.size() < length) {
      // The body grows with what arrives, not with what the header claims.
      const std::size_t have = body.size();
      const std::size_t want = std::min(length - have, kReadChunkBytes);
      body.resize(have + want);
      const ssize_t got = ReceiveSome(fd, body.data() + have, want);
      body.resize(have + std::size_t(std::max<ssize_t>(got, 0)));
      if (got == kWouldBlock) return TFeed::More;
      if (got <= 0) return TFeed::Ended;
    }
    return TFeed::Whole;
  }
  TBytes Take() {
    TBytes out = std::move(body);
    body.clear();
    headerBytes = 0;
    length = 0;
    return out;
  }
};

using TClock = std::chrono::steady_clock;

// A time limit in milliseconds; a negative one never runs out.
class TDeadline {
 public:
  explicit TDeadline(int ms) : forever_(ms < 0), end_(TClock::now() + std::chrono::milliseconds(std::max(ms, 0))) {}
  // What poll() may wait: -1 for ever, else the milliseconds left, rounded up.
  int PollMs() const {
    if (forever_) return -1;
    const auto left = end_ - TClock::now();
    if (left <= TClock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return int(std::min<decltype(ms)>(ms, INT_MAX));
  }
  bool Expired() const { return !forever_ && TClock::now() >= end_; }

 private:
  bool forever_;
  TClock::time_point end_;
};

// Waits until fd is ready for events (or has failed or been hung up on,
// which the next read or write then reports); false when time runs out.
bool WaitFor(int fd, short events, const TDeadline& deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, deadline.PollMs());
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::string LocalChannelAddress(const std::string& name) { return Address(name); }

// ---------------------------------------------------------------- server

struct TLocalServer::Impl {
  struct Connection {
    int fd = -1;  // -1 once closed
    std::unique_ptr<QSocketNotifier> readable, writable;
    std::unique_ptr<QTimer> deadline;
    FrameReader reader;
    TBytes unsent;  // the rest of a reply the system did not take at once
    bool busy = false;
    int replies = 0;
  };

  TLocalServer* owner = nullptr;
  std::size_t limit = 0;
  THandler handler;
  std::string path;  // of the socket while listening
  int listenFd = -1;
  std::unique_ptr<QSocketNotifier> incoming;
  std::unique_ptr<QTimer> acceptPause;
  std::vector<std::shared_ptr<Connection>> connections;
  // A handler or OnReplied may end the server; whoever calls them checks
  // this afterwards before touching the server again.
  std::shared_ptr<char> alive = std::make_shared<char>();

  void Accept() {
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
      const int fd = AcceptOne(listenFd);
      if (fd < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
          incoming->setEnabled(false);
          acceptPause->start();
        }
        return;
      }
      // Past the cap a connection is closed at once: a flood costs a
      // moment per connection, never a descriptor or a buffer held.
      if (int(connections.size()) >= kChannelMaxConnections || !PeerIsSameUser(fd)) {
        CloseDescriptor(fd);
        continue;
      }
      Add(fd);
    }
  }

  void Add(int fd) {
    auto conn = std::make_shared<Connection>();
    const std::weak_ptr<Connection> weak = conn;
    conn->fd = fd;
    // The notifiers fire while their condition holds: reading stops while a
    // request is handled or a reply waits, writing waits for a reply's rest.
    conn->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(conn->readable.get(), &QSocketNotifier::activated, [this, weak] {
      if (auto c = weak.lock()) Serve(c);
    });
    conn->writable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    conn->writable->setEnabled(false);
    QObject::connect(conn->writable.get(), &QSocketNotifier::activated, [this, weak] {
      if (auto c = weak.lock()) SendRest(c);
    });
    conn->deadline = std::make_unique<QTimer>();
    conn->deadline->setSingleShot(true);
    conn->deadline->setInterval(kChannelRequestTimeoutMs);
    // Never early: a request that comes within its time is served.
    conn->deadline->setTimerType(Qt::PreciseTimer);
    QObject::connect(conn->deadline.get(), &QTimer::timeout, [this, weak] {
      if (auto c = weak.lock()) Expire(c);
    });
    connections.push_back(conn);
    conn->deadline->start();
  }

  void Drop(const std::shared_ptr<Connection>& conn) {
    if (conn->fd < 0) return;
    // Qt allows a notifier or timer to be deleted from its own signal.
    conn->readable.reset();
    conn->writable.reset();
    conn->deadline.reset();
    CloseDescriptor(conn->fd);
    conn->fd = -1;
    std::erase(connections, conn);
  }

  // Serves what the connection has brought; false when the server ended
  // meanwhile.
  bool Serve(const std::shared_ptr<Connection>& conn) {
    // A handler that runs a nested event loop must not see its own
    // connection's next request before it has answered this one.
    if (conn->busy || !conn->unsent.empty()) return true;
    conn->busy = true;
    const std::weak_ptr<char> serverAlive = alive;
    while (conn->fd >= 0) {
      const TFeed got = conn->reader.Feed(conn->fd, limit);
      if (got == TFeed::Ended || got == TFeed::TooLong) {
        Drop(conn);
        break;
      }
      if (got == TFeed::More) break;
      conn->deadline->stop();  // the handler's time now, not the client's
      conn->readable->setEnabled(false);
      TBytes reply;
      try {
        if (handler) reply = handler(conn->reader.Take());
      } catch (...) {
        // Nothing may leave a slot of Qt's: the request simply gets an empty answer.
        reply.clear();
      }
      if (serverAlive.expired()) return false;
      if (conn->fd < 0) break;  // the server closed it meanwhile
      ++conn->replies;
      conn->deadline->start();  // the next request's time runs from the reply
      conn->unsent = Frame(reply);
      if (!SendRest(conn)) return false;
      if (!conn->unsent.empty()) break;
    }
    conn->busy = false;
    if (conn->fd >= 0 && conn->unsent.empty()) conn->readable->setEnabled(true);
    // A nested event loop may have let the time run out meanwhile.
    if (conn->fd >= 0 && !conn->deadline->isActive()) conn->deadline->start();
    return true;
  }

  // Hands the system what it takes of the reply. A client slow to read
  // gets the rest as room comes, and nothing more is read from it until
  // then; once the reply is all there, OnReplied runs. False when the
  // server ended meanwhile.
  bool SendRest(const std::shared_ptr<Connection>& conn) {
    if (conn->fd < 0 || conn->unsent.empty()) return true;
    const ssize_t sent = SendSome(conn->fd, conn->unsent.data(), conn->unsent.size());
    if (sent == kFailed) {
      Drop(conn);  // the client went away
      return true;
    }
    if (sent > 0) conn->unsent.erase(conn->unsent.begin(), conn->unsent.begin() + sent);
    if (!conn->unsent.empty()) {
      conn->readable->setEnabled(false);
      conn->writable->setEnabled(true);
      return true;
    }
    conn->writable->setEnabled(false);
    if (owner->OnReplied) {
      const std::weak_ptr<char> serverAlive = alive;
      owner->OnReplied();
      if (serverAlive.expired()) return false;
    }
    if (conn->fd >= 0 && !conn->busy) conn->readable->setEnabled(true);
    return true;
  }

  // The request's time is up: what arrived while the event loop was busy
  // elsewhere still counts; a connection that brought no whole request goes.
  void Expire(const std::shared_ptr<Connection>& conn) {
    if (conn->fd < 0 || conn->busy) return;
    const int before = conn->replies;
    if (!Serve(conn)) return;
    if (conn->fd >= 0 && conn->replies == before) Drop(conn);
  }

  void DropAll() {
    while (!connections.empty()) Drop(std::shared_ptr<Connection>(connections.back()));
  }
};

TLocalServer::TLocalServer(std::size_t maxRequestBytes, THandler handler) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->limit = maxRequestBytes;
  impl_->handler = std::move(handler);
}

TLocalServer::~TLocalServer() {
  Close();
  impl_->DropAll();
}

bool TLocalServer::Listen(const std::string& name) {
  if (Listening()) return false;
  const std::string path = Address(name);
  sockaddr_un addr{};
  if (!SocketAddress(path, addr)) return false;
  // A socket left by a process that ended, or whatever else took the name
  // (a file, a folder and all in it): the folder is ours alone, and the
  // caller holds the name. A link goes itself; what it points at stays.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  const int fd = NewSocket();
  if (fd < 0) return false;
  // Between bind and chmod the socket has the umask's mode, but it lies in
  // a folder only this user may enter.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    CloseDescriptor(fd);
    return false;
  }
  if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, kListenBacklog) != 0) {
    CloseDescriptor(fd);
    ::unlink(path.c_str());
    return false;
  }
  Impl& d = *impl_;
  d.listenFd = fd;
  d.path = path;
  d.incoming = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(d.incoming.get(), &QSocketNotifier::activated, [&d] { d.Accept(); });
  d.acceptPause = std::make_unique<QTimer>();
  d.acceptPause->setSingleShot(true);
  d.acceptPause->setInterval(kAcceptPauseMs);
  QObject::connect(d.acceptPause.get(), &QTimer::timeout, [&d] {
    if (d.incoming) d.incoming->setEnabled(true);
  });
  return true;
}

// Connections already taken are served on until the server goes.
void TLocalServer::Close() {
  Impl& d = *impl_;
  if (d.listenFd < 0) return;
  d.incoming.reset();
  d.acceptPause.reset();
  CloseDescriptor(d.listenFd);
  d.listenFd = -1;
  ::unlink(d.path.c_str());
  d.path.clear();
}

bool TLocalServer::Listening() const { return impl_->listenFd >= 0; }

// ---------------------------------------------------------------- client

struct TLocalClient::Impl {
  int fd = -1;
};

TLocalClient::TLocalClient() : impl_(std::make_unique<Impl>()) {}
TLocalClient::~TLocalClient() { Disconnect(); }

bool TLocalClient::Connect(const std::string& name, int timeoutMs) {
  Disconnect();
  sockaddr_un addr{};
  if (!SocketAddress(Address(name), addr)) return false;
  const TDeadline deadline(timeoutMs);
  const int fd = NewSocket();
  if (fd < 0) return false;
  auto fail = [fd] {
    CloseDescriptor(fd);
    return false;
  };
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) break;
    if (errno == EAGAIN) {
      // The server's queue is full: it may take connections again soon.
      if (deadline.Expired()) return fail();
      ::poll(nullptr, 0, std::min(kConnectRetryMs, deadline.PollMs()));
      continue;
    }
    if (errno != EINPROGRESS && errno != EINTR) return fail();
    // The connection goes on without us: wait for its outcome.
    if (!WaitFor(fd, POLLOUT, deadline)) return fail();
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) return fail();
    break;
  }
  if (!PeerIsSameUser(fd)) return fail();
  impl_->fd = fd;
  return true;
}

std::optional<TBytes> TLocalClient::Exchange(const TBytes& request, int timeoutMs, std::size_t maxReplyBytes) {
  const int fd = impl_->fd;
  if (fd < 0) return std::nullopt;
  const TDeadline deadline(timeoutMs);
  // A reply that came too late or only in part would be taken for the
  // answer to the next request: a failed exchange ends the connection.
  auto fail = [this] {
    Disconnect();
    return std::nullopt;
  };
  const TBytes frame = Frame(request);
  std::size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = SendSome(fd, frame.data() + sent, frame.size() - sent);
    if (n == kFailed) return fail();
    if (n > 0) sent += std::size_t(n);
    if (sent < frame.size() && !WaitFor(fd, POLLOUT, deadline)) return fail();
  }
  FrameReader reader;
  for (;;) {
    switch (reader.Feed(fd, maxReplyBytes)) {
      case TFeed::Whole: return reader.Take();
      case TFeed::Ended:
      case TFeed::TooLong: return fail();
      case TFeed::More: break;
    }
    if (!WaitFor(fd, POLLIN, deadline)) return fail();
  }
}

void TLocalClient::Disconnect() {
  CloseDescriptor(impl_->fd);
  impl_->fd = -1;
}
