#include "platform/os/XdgFolders.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? WithoutTrailingSlashes(value) : std::string();
}

std::string BelowHome(const char* variable, const char* belowHome) {
  if (std::string set = AbsoluteVariable(variable); !set.empty()) return set;
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return (home == "/" ? std::string() : home) + "/" + belowHome;
}

}  // namespace

std::string HomeFolder() {
  if (std::string home = AbsoluteVariable("HOME"); !home.empty()) return home;
#ifndef _WIN32
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return WithoutTrailingSlashes(found->pw_dir);
#endif
  return {};
}

std::string XdgConfigHome() { return BelowHome("XDG_CONFIG_HOME", ".config"); }

std::string XdgCacheHome() { return BelowHome("XDG_CACHE_HOME", ".cache"); }

std::string XdgRuntimeDir() { return AbsoluteVariable("XDG_RUNTIME_DIR"); }

bool MakeMissingFolders(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return false;
#else
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) return true;
  }
#endif
}
