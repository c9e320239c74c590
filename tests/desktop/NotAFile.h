// Things that are not a regular file, put where a settings file belongs:
// a FIFO, a folder, a socket, a symbolic link to a FIFO. And a watchdog
// that frees a reader stuck on such a FIFO, so a test of a store that would
// block for ever fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

enum class TNotAFile { Fifo, Folder, Socket, LinkToFifo };

struct TNotAFileCase {
  const char* name;
  TNotAFile kind;
  mode_t type;  // what lstat must still find there afterwards
};

inline constexpr TNotAFileCase kNotAFileCases[] = {
    {"FIFO", TNotAFile::Fifo, S_IFIFO},
    {"folder", TNotAFile::Folder, S_IFDIR},
    {"socket", TNotAFile::Socket, S_IFSOCK},
    // NOTE: never a link to a real device: a store that wrote through it
    // would, run as root, put a file in place of /dev/null.
    {"link to a FIFO", TNotAFile::LinkToFifo, S_IFLNK},
};

// The link's FIFO is `path` + ".fifo", beside it.
inline bool MakeNotAFile(TNotAFile kind, const std::string& path) {
  switch (kind) {
    case TNotAFile::Fifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case TNotAFile::Folder: return ::mkdir(path.c_str(), 0700) == 0;
    case TNotAFile::LinkToFifo:
      return ::mkfifo((path + ".fifo").c_str(), 0600) == 0 && ::symlink((path + ".fifo").c_str(), path.c_str()) == 0;
    case TNotAFile::Socket: {
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      if (path.size() >= sizeof addr.sun_path) return false;
      std::memcpy(addr.sun_path, path.c_str(), path.size());
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0) return false;
      bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);  // the socket's file stays
      return ok;
    }
  }
  return false;
}

// S_IFMT bits of what is at the path itself (links not followed); 0 if nothing.
inline mode_t FileTypeAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// After `patience`, opens the writing end of the FIFO whenever a reader
// waits on it and closes it at once: the reader sees an empty file and goes
// on. Fired() tells whether anyone had to be freed.
class TFifoWatchdog {
 public:
  explicit TFifoWatchdog(std::string path, std::chrono::milliseconds patience = std::chrono::seconds(3))
      : thread_([this, path = std::move(path), patience] {
          auto deadline = std::chrono::steady_clock::now() + patience;
          while (!done_) {
            if (std::chrono::steady_clock::now() >= deadline) {
              int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO while nobody reads
              if (fd >= 0) {
                fired_ = true;
                ::close(fd);
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~TFifoWatchdog() {
    done_ = true;
    thread_.join();
  }
  bool Fired() const { return fired_; }

 private:
  std::atomic<bool> done_{false}, fired_{false};
  std::thread thread_;
};
