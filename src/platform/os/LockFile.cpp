#include "platform/os/LockFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Qt's lock files count as abandoned after this long unchanged.
constexpr auto kStaleAfter = std::chrono::seconds(30);
constexpr auto kRetryStep = std::chrono::milliseconds(10);
// A lock file's three short lines; anything longer is not one.
constexpr std::size_t kLockBytes = 4096;

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's file name of a process; empty when it cannot be read
// (another user's process).
std::string ProgramOf(const std::string& process) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink(("/proc/" + process + "/exe").c_str(), target, sizeof target);
  return n > 0 && std::size_t(n) < sizeof target ? FileNamePart(std::string(target, std::size_t(n))) : std::string();
}

struct THolder {
  long long pid = 0;
  std::string program, host;
};

// pid, program and host, one a line; false when the text is not of that form.
bool ParseHolder(const std::string& text, THolder& holder) {
  const std::size_t first = text.find('\n');
  if (first == std::string::npos || first == 0 || first > 20) return false;
  char* end = nullptr;
  holder.pid = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str() + first || holder.pid <= 0) return false;
  const std::size_t second = text.find('\n', first + 1);
  holder.program = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) {
    const std::size_t third = text.find('\n', second + 1);
    holder.host = text.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
  }
  return true;
}

// Whether the holder's process still runs on this host, as Qt tells.
bool HolderRuns(const THolder& holder) {
  if (holder.pid == ::getpid() || holder.pid > INT_MAX) return false;  // we hold nothing while we look
  if (::kill(pid_t(holder.pid), 0) != 0 && errno == ESRCH) return false;
  // The number may have gone to another program since.
  const std::string running = ProgramOf(std::to_string(holder.pid));
  return running.empty() || holder.program.empty() || running == FileNamePart(holder.program);
}

bool OlderThanStale(const struct stat& st) {
  const auto changed = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
  const auto age = std::chrono::system_clock::now() - changed;
  // Either way: the clock of a host sharing the folder may be off.
  return age > kStaleAfter || age < -kStaleAfter;
}

}  // namespace

TLockFile::TLockFile(const fs::path& name, std::chrono::milliseconds patience) : name_(name) {
  const std::string leaf = name.filename().string();
  const fs::path parent = name.parent_path().empty() ? fs::path(".") : name.parent_path();
  folder_ = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    error_ = errno;
    return;
  }
  const std::string content = std::to_string(::getpid()) + "\n" + ProgramOf("self") + "\n" + HostName() + "\n";
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    fd_ = ::openat(folder_, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      // Qt's takers also hold it locked, which tells a live holder on this
      // host from a dead one before the file is removed.
      ::flock(fd_, LOCK_EX | LOCK_NB);
      if (::write(fd_, content.data(), content.size()) != ssize_t(content.size())) {
        error_ = errno != 0 ? errno : EIO;
        ::unlinkat(folder_, leaf.c_str(), 0);
        ::close(fd_);
        fd_ = -1;
        return;
      }
      state_ = TLockState::Held;
      return;
    }
    if (errno != EEXIST) {
      error_ = errno;
      return;
    }
    const TNamedFile found = ReadFileByName(name, TLinkRule::FolderOwnersFile, kLockBytes);
    if (found.state == TNamedFileState::NotAFile || found.state == TNamedFileState::RefusedLink) {
      state_ = TLockState::NotAFile;
      return;
    }
    // Gone meanwhile, or abandoned and removed: at once again.
    const bool free = found.state == TNamedFileState::Missing || RemoveIfStale(leaf, found);
    if (std::chrono::steady_clock::now() >= deadline) {
      state_ = TLockState::Busy;
      return;
    }
    if (!free) std::this_thread::sleep_for(kRetryStep);
  }
}

TLockFile::~TLockFile() {
  if (fd_ >= 0) {
    // Removed while still locked, so no taker judges it abandoned first.
    ::unlinkat(folder_, name_.filename().c_str(), 0);
    ::close(fd_);
  }
  if (folder_ >= 0) ::close(folder_);
}

bool TLockFile::RemoveIfStale(const std::string& leaf, const TNamedFile& found) {
  THolder holder;
  const bool known = found.state == TNamedFileState::Read && ParseHolder(found.bytes, holder);
  holder_ = known ? "process " + std::to_string(holder.pid) + " on host " + (holder.host.empty() ? "?" : holder.host)
                  : "an unknown holder";
  struct stat st {};
  if (::fstatat(folder_, leaf.c_str(), &st, 0) != 0) return errno == ENOENT;
  const bool thisHost = holder.host.empty() || holder.host == HostName();
  if (!((known && thisHost && !HolderRuns(holder)) || OlderThanStale(st))) return false;
  // A live taker on this host holds it locked; a dead one's lock went with it.
  const int fd = ::openat(folder_, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno != ELOOP) return errno == ENOENT;  // ELOOP: a link the rule let in, removed as a name
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  const bool gone = ::unlinkat(folder_, leaf.c_str(), 0) == 0 || errno == ENOENT;
  if (fd >= 0) ::close(fd);
  return gone;
}

TNamedFileState LookAtLock(const fs::path& name) {
  return ReadFileByName(name, TLinkRule::FolderOwnersFile, kLockBytes).state;
}
