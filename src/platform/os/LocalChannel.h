// LocalChannel: requests and replies between processes of the same user.
//
// A server listens under a name; a client connects, sends a request and
// waits for the reply. Each message travels as its length (4 bytes, little
// endian) followed by that many bytes. A request longer than the server's
// limit ends the connection without being read.
//
// Only the user who runs the server can reach it: on Linux the channel is a
// socket in the user's private runtime folder (RuntimeFolder.h) with access
// for that user only, and
// both ends check that the peer runs under their own user id; on Windows it
// is a pipe whose access list names that user only.
//
// The server runs its handler on the thread of the event loop (the
// user-interface thread), one request at a time per connection; a handler
// that throws answers with an empty reply. It serves at most 16
// connections at once and closes any more as they come; a connection that
// has not brought a whole request within 2 s of being accepted or answered
// is closed. The client blocks, never longer
// than the time-outs it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// The limits above, the same on every system (LocalChannelPosix.cpp,
// LocalChannelWindows.cpp; CMake builds the one of the target).
constexpr int kChannelHeaderBytes = 4;
// Connections served at once; more are closed as they come. A starting
// copy needs one, for a moment.
constexpr int kChannelMaxConnections = 16;
// A connection brings each whole request within this time of being
// accepted or answered, or is closed; a starting copy sends at once.
constexpr int kChannelRequestTimeoutMs = 2000;

class TLocalServer {
 public:
  using THandler = std::function<TBytes(const TBytes& request)>;
  TLocalServer(std::size_t maxRequestBytes, THandler handler);
  ~TLocalServer();
  TLocalServer(const TLocalServer&) = delete;
  TLocalServer& operator=(const TLocalServer&) = delete;

  // Starts listening. Whatever stands at the channel's address is removed
  // first (a channel left behind by a process that ended; on Linux also a
  // file or a folder with all it holds, and a link without what it points
  // at), so the caller must know that no live server uses the name (it
  // holds the name's lock). False when the system refused.
  bool Listen(const std::string& name);
  void Close();
  bool Listening() const;

  // Runs after each reply has been handed to the system (the client may read
  // it already): the place for work that must not keep the client waiting.
  std::function<void()> OnReplied;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class TLocalClient {
 public:
  TLocalClient();
  ~TLocalClient();
  TLocalClient(const TLocalClient&) = delete;
  TLocalClient& operator=(const TLocalClient&) = delete;

  // False when nothing of this user listens under name within timeoutMs.
  bool Connect(const std::string& name, int timeoutMs);
  // Sends request and waits up to timeoutMs for the whole reply; nothing
  // when the time runs out, the server goes away or the reply is longer
  // than maxReplyBytes, and the connection is closed then (a late reply is
  // never taken for the next request's).
  std::optional<TBytes> Exchange(const TBytes& request, int timeoutMs, std::size_t maxReplyBytes);
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where the channel called name lives (the socket's path on Linux).
std::string LocalChannelAddress(const std::string& name);
