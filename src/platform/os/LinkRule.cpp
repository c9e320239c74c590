#include "platform/os/LinkRule.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A link chain longer than this is taken for a loop, as the kernel does.
constexpr int kMaxLinks = 40;

#ifdef O_PATH
constexpr int kFolderOpenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace

TNameInFolder::TNameInFolder(const fs::path& name) {
  fs::path folder = name.parent_path();
  fs::path leaf = name.filename();
  for (int links = 0;; ++links) {
    if (folder.empty()) folder = ".";
    const std::string part = leaf.string();
    if (folder_ >= 0) ::close(std::exchange(folder_, -1));
    // "name/" or a link to "..": a folder.
    if (part.empty() || part == "." || part == "..") {
      error_ = EISDIR;
      return;
    }
    folder_ = ::open(folder.c_str(), kFolderOpenFlags);
    if (folder_ < 0) {
      error_ = errno;
      return;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(folder_, part.c_str(), target, sizeof target);
    if (n < 0) {
      if (errno != EINVAL && errno != ENOENT) {
        error_ = errno;
        return;
      }
      leaf_ = part;
      return;
    }
    if (std::size_t(n) == sizeof target) {
      error_ = ENAMETOOLONG;
      return;
    }
    if (links == kMaxLinks) {
      error_ = ELOOP;
      return;
    }
    struct stat holder {};
    if (::fstat(folder_, &holder) != 0) {
      error_ = errno;
      return;
    }
    linkFolderOwners_.push_back(holder.st_uid);
    const fs::path next(std::string(target, std::size_t(n)));
    const fs::path full = next.is_absolute() ? next : folder / next;
    folder = full.parent_path();
    leaf = full.filename();
  }
}

TNameInFolder::~TNameInFolder() {
  if (folder_ >= 0) ::close(folder_);
}

TNameInFolder::TNameInFolder(TNameInFolder&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      leaf_(std::move(other.leaf_)),
      linkFolderOwners_(std::move(other.linkFolderOwners_)),
      error_(other.error_) {}

TNameInFolder& TNameInFolder::operator=(TNameInFolder&& other) noexcept {
  if (this != &other) {
    if (folder_ >= 0) ::close(folder_);
    folder_ = std::exchange(other.folder_, -1);
    leaf_ = std::move(other.leaf_);
    linkFolderOwners_ = std::move(other.linkFolderOwners_);
    error_ = other.error_;
  }
  return *this;
}

bool TNameInFolder::Allows(TLinkRule rule, const struct stat* found) const {
  if (linkFolderOwners_.empty() || rule == TLinkRule::FollowAny) return true;
  if (!found || !S_ISREG(found->st_mode)) return false;
  return std::all_of(linkFolderOwners_.begin(), linkFolderOwners_.end(),
                     [&](uid_t owner) { return owner == found->st_uid; });
}

TNamedFile ReadFileByName(const fs::path& name, TLinkRule rule, std::size_t maxBytes) {
  TNamedFile out;
  const TNameInFolder at(name);
  struct stat found {};
  out.error = at.Error();
  if (out.error == 0 && ::fstatat(at.Folder(), at.Leaf().c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) out.error = errno;
  if (out.error == ENOENT) {
    out.state = at.Allows(rule, nullptr) ? TNamedFileState::Missing : TNamedFileState::RefusedLink;
    return out;
  }
  if (out.error != 0) return out;
  // Known before it is opened: opening a device may do something.
  if (!S_ISREG(found.st_mode)) {
    out.state = TNamedFileState::NotAFile;
    return out;
  }
  if (!at.Allows(rule, &found)) {
    out.state = TNamedFileState::RefusedLink;
    return out;
  }
  const int fd = ::openat(at.Folder(), at.Leaf().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened {};
  if (fd < 0 || ::fstat(fd, &opened) != 0) {
    out.error = errno;
    if (fd >= 0) ::close(fd);
    return out;
  }
  // Again on what was opened: the name may have been swapped meanwhile.
  if (!S_ISREG(opened.st_mode) || !at.Allows(rule, &opened)) {
    ::close(fd);
    out.state = S_ISREG(opened.st_mode) ? TNamedFileState::RefusedLink : TNamedFileState::NotAFile;
    return out;
  }
  char chunk[16384];
  while (out.bytes.size() < maxBytes) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, maxBytes - out.bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.error = errno;
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    out.bytes.append(chunk, std::size_t(n));
  }
  ::close(fd);
  out.state = TNamedFileState::Read;
  return out;
}
