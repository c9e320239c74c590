#include "platform/os/NamedLock.h"

#include "platform/os/RuntimeFolder.h"

#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#ifndef _WIN32
namespace {

// A name becomes one file name: no folder separators, nothing hidden.
std::string SafeFileName(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\' || c == 0) c = '_';
  if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
  return name;
}

}  // namespace
#endif

std::string TNamedLock::LockFolder() { return PrivateRuntimeFolder(); }

#ifdef _WIN32

TNamedLock::TNamedLock(const std::string& name) {
  HANDLE h = CreateMutexA(nullptr, TRUE, name.c_str());
  if (!h) return;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(h);
    taken_ = true;
    return;
  }
  handle_ = h;
  held_ = true;
}

TNamedLock::~TNamedLock() {
  if (!handle_) return;
  ReleaseMutex(handle_);
  CloseHandle(handle_);
}

#else

TNamedLock::TNamedLock(const std::string& name) {
  std::string folder = LockFolder();
  if (folder.empty()) return;
  std::string path = folder + "/" + SafeFileName(name) + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  // NOTE: the file stays when the lock is given up; removing it would let two
  // processes lock two different files under the same name.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    taken_ = errno == EWOULDBLOCK;
    ::close(fd);
    return;
  }
  fd_ = fd;
  held_ = true;
}

TNamedLock::~TNamedLock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

#endif

bool HoldNamedLockUntilExit(const std::string& name) {
  // Never freed: the operating system drops the lock when the process ends.
  static std::vector<std::unique_ptr<TNamedLock>>* held = new std::vector<std::unique_ptr<TNamedLock>>;
  held->push_back(std::make_unique<TNamedLock>(name));
  return held->back()->Held();
}

std::string CurrentUserId() {
#ifdef _WIN32
  char name[256] = {};
  DWORD size = sizeof name;
  return GetUserNameA(name, &size) ? std::string(name) : std::string();
#else
  return std::to_string(::getuid());
#endif
}
