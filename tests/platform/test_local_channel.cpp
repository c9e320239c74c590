// The local channel on its own: requests that come in pieces or stall,
// replies that come in pieces or late, peers of another user, and Qt's
// local sockets, through which older builds talk on the same socket.
#include <QLocalServer>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EventLoop.h"
#include "platform/os/LocalChannel.h"
#include "platform/os/RuntimeFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point t) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TBytes Bytes(const std::string& s) { return TBytes(s.begin(), s.end()); }
std::string Text(const TBytes& b) { return std::string(b.begin(), b.end()); }
std::string Backwards(const std::string& s) { return std::string(s.rbegin(), s.rend()); }

// The message on the wire: its length in 4 bytes, little endian, then itself.
std::string Framed(const std::string& body) {
  const std::uint32_t n = std::uint32_t(body.size());
  std::string out;
  for (int i = 0; i < 4; ++i) out += char((n >> (8 * i)) & 0xFF);
  return out + body;
}

// Letters in an order a mix-up of pieces would show.
std::string Varied(std::size_t n) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 26) % 26);
  return s;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), std::min(path.size(), sizeof addr.sun_path - 1));
  return addr;
}

int ConnectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un addr = AddressOf(path);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

bool SendAll(int fd, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

// What a peer got: the bytes until it had enough, the other end closed or
// time ran out, and when the other end closed.
struct TReceived {
  std::string bytes;
  bool closed = false;
  int closedAfterMs = -1;
};

TReceived Receive(int fd, std::size_t enough, int ms, Clock::time_point since) {
  TReceived r;
  const Clock::time_point start = Clock::now();
  while (r.bytes.size() < enough || enough == 0) {
    const int left = ms - MsSince(start);
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, left) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, enough ? enough - r.bytes.size() : 1), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // an end, or ECONNRESET when the server left a request unread
      r.closed = true;
      r.closedAfterMs = MsSince(since);
      break;
    }
    r.bytes.append(buffer, std::size_t(n));
  }
  return r;
}

// A request split where cuts say, with a pause between the pieces; the
// stalled ones stop there and never send the rest.
TEST(LocalChannel, ServerAnswersWholeRequestsHoweverTheyArriveAndClosesStalledOnes) {
  int handled = 0, replied = 0;
  TLocalServer server(100000, [&](const TBytes& request) {
    ++handled;
    if (Text(request) == "throw") throw std::runtime_error("the handler fails");
    return Bytes(Backwards(Text(request)));
  });
  server.OnReplied = [&] { ++replied; };
  ASSERT_TRUE(server.Listen("LC-PIECES"));
  const std::string path = LocalChannelAddress("LC-PIECES");

  struct Case {
    const char* what;
    std::string sent;
    std::vector<std::size_t> cuts;
    std::string expected;  // nothing at all for a stalled request
    bool stalls;
  };
  const std::string big = Varied(70000);
  const Case cases[] = {
      {"a request in pieces, its header split", Framed("abc"), {1, 3, 5}, Framed("cba"), false},
      {"two requests in one piece", Framed("ab") + Framed("xyz"), {}, Framed("ba") + Framed("zyx"), false},
      {"a request read in several reads", Framed(big), {}, Framed(Backwards(big)), false},
      {"an empty request", Framed(""), {}, Framed(""), false},
      {"a handler that throws, then the next request",
       Framed("throw") + Framed("ok"),
       {},
       Framed("") + Framed("ko"),
       false},
      {"half a header, then silence", Framed("abcdef").substr(0, 2), {}, "", true},
      {"a header and part of the request, then silence", Framed("abcdef").substr(0, 7), {}, "", true},
  };
  constexpr int kCases = int(std::size(cases));
  constexpr int kPatienceMs = 10000;
  std::vector<TReceived> got(kCases);
  std::atomic<int> done{0};
  std::vector<std::thread> peers;
  for (int i = 0; i < kCases; ++i) {
    peers.emplace_back([&, i] {
      const Case& c = cases[i];
      const Clock::time_point start = Clock::now();
      const int fd = ConnectTo(path);
      if (fd >= 0) {
        std::size_t from = 0;
        for (std::size_t cut : c.cuts) {
          SendAll(fd, c.sent.substr(from, cut - from));
          from = cut;
          std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        SendAll(fd, c.sent.substr(from));
        got[i] = Receive(fd, c.stalls ? 0 : c.expected.size(), kPatienceMs, start);
        ::close(fd);
      }
      ++done;
    });
  }
  PumpUntil([&] { return done == kCases; }, kPatienceMs + 5000);
  for (std::thread& t : peers) t.join();

  for (int i = 0; i < kCases; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(got[i].bytes.size(), c.expected.size());
    EXPECT_TRUE(got[i].bytes == c.expected);
    if (c.stalls) {
      // Closed within the peer's patience, which is long against the 2 s of
      // the time-out: a loaded machine only makes it late.
      EXPECT_TRUE(got[i].closed) << "a stalled connection stays open";
      // Not before the time-out (its timer is precise, and the peer's
      // clock started before it connected): a few ms for rounding.
      EXPECT_GE(got[i].closedAfterMs, kChannelRequestTimeoutMs - 5);
    }
  }
  // Neither stalled request reached the handler; every reply was reported.
  EXPECT_EQ(handled, 7);
  EXPECT_EQ(replied, 7);
}

// A server of the test's own that answers the client in the ways a server
// can: in pieces, too long, half, never, late.
TEST(LocalChannel, ClientTakesAWholeReplyOnlyAndNeverWaitsPastItsTime) {
  const std::string path = LocalChannelAddress("LC-REPLIES");
  ::unlink(path.c_str());
  const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listenFd, 0);
  const sockaddr_un addr = AddressOf(path);
  ASSERT_EQ(::bind(listenFd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listenFd, 4), 0);

  // Reads one request as the client framed it.
  auto readRequest = [](int fd) {
    TReceived header = Receive(fd, 4, 3000, Clock::now());
    if (header.bytes.size() < 4) return std::string();
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= std::uint32_t(std::uint8_t(header.bytes[i])) << (8 * i);
    return header.bytes + Receive(fd, n, 3000, Clock::now()).bytes;
  };
  auto inPieces = [](int fd, const std::string& bytes) {
    for (char b : bytes) {
      SendAll(fd, std::string(1, b));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  auto body = [](const std::string& request) { return request.size() < 4 ? std::string() : request.substr(4); };
  struct Case {
    const char* what;
    std::function<void(int fd)> serve;
    std::vector<std::string> requests;  // one exchange each, on one connection
    int timeoutMs;
    std::optional<std::string> expected;  // of the last exchange
    bool waitsItsTime;                    // the last exchange ends only when its time is up
  };
  const Case cases[] = {
      {"a reply in pieces, a byte at a time",
       [&](int fd) { inPieces(fd, Framed(Backwards(body(readRequest(fd))))); },
       {"hello"},
       3000,
       "olleh",
       false},
      {"a reply longer than the client takes",
       [&](int fd) {
         readRequest(fd);
         SendAll(fd, Framed("123456789"));
       },
       {"q"},
       3000,
       std::nullopt,
       false},
      {"the server goes away in the middle of a reply",
       [&](int fd) {
         readRequest(fd);
         SendAll(fd, Framed("0123456789").substr(0, 7));
       },
       {"q"},
       3000,
       std::nullopt,
       false},
      {"a server that never answers",
       [&](int fd) {
         readRequest(fd);
         Receive(fd, 0, 5000, Clock::now());  // until the client has gone
       },
       {"q"},
       300,
       std::nullopt,
       true},
      // The first reply comes after the client gave up on it; it must not be
      // taken for the answer to the second request.
      {"a late reply, then the next request",
       [&](int fd) {
         readRequest(fd);
         std::this_thread::sleep_for(std::chrono::milliseconds(400));
         SendAll(fd, Framed("late"));
         if (!readRequest(fd).empty()) SendAll(fd, Framed("second"));
       },
       {"first", "second"},
       200,
       std::nullopt,
       false},
  };
  std::thread fake([&] {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      cases[i].serve(fd);
      ::close(fd);
    }
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLocalClient client;
    ASSERT_TRUE(client.Connect("LC-REPLIES", 1000));
    std::optional<TBytes> reply;
    int tookMs = 0;
    for (const std::string& request : c.requests) {
      const Clock::time_point start = Clock::now();
      reply = client.Exchange(Bytes(request), c.timeoutMs, 8);
      tookMs = MsSince(start);
    }
    EXPECT_EQ(reply ? std::optional(Text(*reply)) : std::nullopt, c.expected);
    // Never much past its time: the slack is for a loaded machine, and
    // still short of the 5 s the server that never answers holds on.
    EXPECT_LT(tookMs, c.timeoutMs + 2000);
    if (c.waitsItsTime) {
      EXPECT_GE(tookMs, c.timeoutMs - 1);  // poll() never ends early; the clock's rounding
    }
  }
  fake.join();
  ::close(listenFd);
  ::unlink(path.c_str());
}

// A build of before talks to this one: its client to our server, and its
// first copy to our second.
TEST(LocalChannel, TalksWithTheQtLocalSocketsOfAnOlderBuild) {
  const std::vector<std::string> messages = {"", "x", Varied(70000)};
  {
    TLocalServer server(100000, [](const TBytes& r) { return Bytes(Backwards(Text(r))); });
    ASSERT_TRUE(server.Listen("LC-OLD-CLIENT"));
    const QString path = QString::fromStdString(LocalChannelAddress("LC-OLD-CLIENT"));
    std::vector<std::string> replies;
    std::atomic<bool> done{false};
    std::thread old([&] {
      QLocalSocket s;
      s.connectToServer(path);
      if (s.waitForConnected(2000)) {
        for (const std::string& m : messages) {
          const std::string frame = Framed(m);
          s.write(frame.data(), qint64(frame.size()));
          s.waitForBytesWritten(2000);
          const std::size_t want = 4 + m.size();
          QByteArray reply;
          while (std::size_t(reply.size()) < want && (s.bytesAvailable() > 0 || s.waitForReadyRead(3000)))
            reply += s.read(qint64(want) - reply.size());
          replies.push_back(reply.toStdString());
        }
      }
      done = true;
    });
    PumpUntil([&] { return done.load(); }, 10000);
    old.join();
    ASSERT_EQ(replies.size(), messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_TRUE(replies[i] == Framed(Backwards(messages[i]))) << i;
  }
  {
    const QString path = QString::fromStdString(LocalChannelAddress("LC-OLD-SERVER"));
    std::atomic<bool> listening{false}, failed{false};
    std::thread old([&] {
      QLocalServer server;
      server.setSocketOptions(QLocalServer::UserAccessOption);
      QLocalServer::removeServer(path);
      if (!server.listen(path)) {
        failed = true;
        return;
      }
      listening = true;
      if (!server.waitForNewConnection(5000)) return;
      QLocalSocket* s = server.nextPendingConnection();
      for (std::size_t i = 0; i < messages.size(); ++i) {
        QByteArray request;
        auto fill = [&](qint64 n) {
          while (request.size() < n && (s->bytesAvailable() > 0 || s->waitForReadyRead(3000)))
            request += s->read(n - request.size());
          return request.size() == n;
        };
        if (!fill(4)) return;
        std::uint32_t n = 0;
        for (int b = 0; b < 4; ++b) n |= std::uint32_t(std::uint8_t(request[b])) << (8 * b);
        if (!fill(4 + qint64(n))) return;
        const std::string reply = Framed(Backwards(request.mid(4).toStdString()));
        s->write(reply.data(), qint64(reply.size()));
        s->waitForBytesWritten(2000);
      }
      s->waitForDisconnected(3000);
    });
    while (!listening && !failed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(failed);
    TLocalClient client;
    ASSERT_TRUE(client.Connect("LC-OLD-SERVER", 2000));
    for (const std::string& m : messages) {
      std::optional<TBytes> reply = client.Exchange(Bytes(m), 3000, 100000);
      ASSERT_TRUE(reply.has_value()) << m.size();
      EXPECT_TRUE(Text(*reply) == Backwards(m)) << m.size();
    }
    client.Disconnect();
    old.join();
  }
}

// Runs body in a child process, as the user uid when that is not ours; its
// exit code, or -1 when it did not end in time. The event loop runs
// meanwhile, for a server of this process.
int InChild(uid_t uid, const std::function<int()>& body, int ms = 8000) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (uid != ::getuid() &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
      ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  bool ended = false;
  PumpUntil([&] { return ended = ended || ::waitpid(pid, &status, WNOHANG) == pid; }, ms);
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The check of the peer's user id stands when the socket's permissions
// have been opened to everyone: a peer of another user gets no answer,
// and a server of another user is not taken.
TEST(LocalChannel, PeerOfAnotherUserIsRefusedByBothEnds) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  constexpr uid_t kOther = 40002;  // someone else, made up for the test
  enum { kAnswered = 1, kClosedUnanswered = 2, kNoConnection = 3, kTimedOut = 4 };
  int handled = 0;
  TLocalServer server(64, [&](const TBytes& r) {
    ++handled;
    return r;
  });
  ASSERT_TRUE(server.Listen("LC-USERS"));
  // Addresses first: a folder open to others is no runtime folder any more.
  const std::string serverPath = LocalChannelAddress("LC-USERS");
  const std::string fakePath = LocalChannelAddress("LC-FOREIGN");
  const std::string folder = PrivateRuntimeFolder();
  ASSERT_EQ(serverPath, folder + "/LC-USERS");
  ASSERT_EQ(::chmod(serverPath.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
  struct Restore {
    std::string folder;
    ~Restore() { ::chmod(folder.c_str(), 0700); }
  } restore{folder};
  auto knock = [&] {
    const int fd = ConnectTo(serverPath);
    if (fd < 0) return int(kNoConnection);
    // The server may have closed it before the request is out.
    if (!SendAll(fd, Framed("hi"))) return int(kClosedUnanswered);
    const TReceived r = Receive(fd, 6, 4000, Clock::now());
    if (!r.bytes.empty()) return int(kAnswered);
    return r.closed ? int(kClosedUnanswered) : int(kTimedOut);
  };
  EXPECT_EQ(InChild(::getuid(), knock), kAnswered);
  EXPECT_EQ(InChild(kOther, knock), kClosedUnanswered);
  EXPECT_EQ(handled, 1);
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);

  // A server that listens under another user's id.
  for (const uid_t uid : {::getuid(), kOther}) {
    SCOPED_TRACE(uid);
    ::unlink(fakePath.c_str());
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const sockaddr_un addr = AddressOf(fakePath);
      if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
          ::chmod(fakePath.c_str(), 0666) != 0)
        ::_exit(1);
      // The listening socket carries the id it had at listen().
      if (uid != ::getuid() &&
          (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
        ::_exit(1);
      if (::listen(fd, 4) != 0) ::_exit(1);
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    const bool started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    TLocalClient client;
    const bool connected = started && client.Connect("LC-FOREIGN", 1000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(connected, uid == ::getuid());
  }
  ::unlink(fakePath.c_str());
}

}  // namespace
