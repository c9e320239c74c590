#include "platform/os/RuntimeFolder.h"

#include "platform/os/XdgFolders.h"

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

std::string PrivateRuntimeFolder() { return {}; }

#else

namespace {

// A directory of ours that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  // The mask 077 covers the group and other bits: mode 0700 passes, while 0750 leaves 050 and
  // fails.
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The host name as one safe file name.
std::string HostPart() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "host";
  std::string out;
  for (const char* c = name; *c; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-' ||
                       *c == '_' || *c == '.';
    out += plain ? *c : '_';
  }
  return out[0] == '.' ? "_" + out : out;
}

}  // namespace

std::string PrivateRuntimeFolder() {
  if (const std::string session = XdgRuntimeDir(); !session.empty() && IsPrivateFolder(session)) return session;

  const std::string cache = XdgCacheHome();
  if (cache.empty()) return {};
  const std::string folder = cache + "/mavisto/run-" + HostPart();
  if (!MakeMissingFolders(folder)) return {};
  struct stat st {};
  // Ours but too open (made by hand, or under another umask): close it.
  if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
    ::chmod(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder : std::string();
}

#endif
