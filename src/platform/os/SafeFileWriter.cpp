// Replace or in place (see SafeFileWriter.h). Every step works on the
// target's folder through one descriptor, so a folder renamed meanwhile
// cannot send half a save elsewhere.
#include "platform/os/SafeFileWriter.h"

#include "platform/os/LinkRule.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace fs = std::filesystem;

EInOutError::EInOutError(std::error_code error, fs::path path, const std::string& shownName)
    : std::runtime_error("Cannot write \"" + (shownName.empty() ? path.string() : shownName) +
                         "\": " + error.message()),
      error_(error),
      path_(std::move(path)) {}

std::string SafeWriteTemporaryName(const std::string& leaf) {
  // The longest name the usual file systems take, in bytes.
  constexpr std::size_t kNameMaxBytes = 255;
  std::string name = "." + leaf + ".mavisto-save";
  if (name.size() <= kNameMaxBytes) return name;
  // FNV-1a: the same long name always gives the same temporary.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : leaf) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < 16; ++i, hash >>= 4) hex += digits[hash & 0xF];
  return ".mavisto-" + hex + ".save";
}

#ifdef _WIN32

// NOTE: Windows has neither unnamed files nor the ownership questions of
// POSIX folders here: the fixed temporary, then a replace.
void WriteFileSafely(const fs::path& fileName, std::string_view bytes, const TSafeWriteOptions& options) {
  std::error_code error;
  const fs::file_status earlier = fs::status(fileName, error);
  if (fs::is_directory(earlier)) throw EInOutError(std::make_error_code(std::errc::is_a_directory), fileName);
  if (fs::exists(earlier) && !fs::is_regular_file(earlier))
    throw EInOutError(std::make_error_code(std::errc::operation_not_supported), fileName);
  const fs::path temporary = fileName.parent_path() / SafeWriteTemporaryName(fileName.filename().string());
  fs::remove(temporary, error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(temporary, error);
      throw EInOutError(std::make_error_code(std::errc::io_error), fileName);
    }
  }
  if (options.beforeReplace) options.beforeReplace();
  fs::rename(temporary, fileName, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw EInOutError(error, fileName);
  }
}

#else

namespace {

constexpr std::size_t kCopyChunkBytes = 64 * 1024;

std::error_code ErrorOf(int code) {
  // A call that failed without saying why is an I/O error.
  return {code != 0 ? code : EIO, std::generic_category()};
}

// What a folder says when it will not take a new name, as opposed to a
// lack of room or a failing device: the save can still go another way.
bool FolderRefuses(int code) { return code == EACCES || code == EPERM || code == EROFS || code == EEXIST; }

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    Reset();
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  ~Fd() { Reset(); }
  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // 0, or the error close reports (a write the system had deferred).
  int Close() {
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : (errno != 0 ? errno : EIO);
  }

 private:
  int fd_ = -1;
};

// Writes size bytes at offset; counts what got there in written. False
// with errno set when the system refused the rest.
bool WriteAt(int fd, const char* data, std::size_t size, off_t offset, std::size_t& written) {
  written = 0;
  while (written < size) {
    errno = 0;
    const ssize_t n = ::pwrite(fd, data + written, size - written, offset + off_t(written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (errno == 0) errno = EIO;
      return false;
    }
    written += std::size_t(n);
  }
  return true;
}

bool WriteAt(int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t written = 0;
  return WriteAt(fd, data, size, offset, written);
}

// Copies size bytes from the start of one file to the start of another.
bool CopyBytes(int from, int to, off_t size) {
  std::vector<char> chunk(kCopyChunkBytes);
  for (off_t at = 0; at < size;) {
    const std::size_t want = std::size_t(std::min<off_t>(off_t(chunk.size()), size - at));
    errno = 0;
    const ssize_t n = ::pread(from, chunk.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (errno == 0) errno = EIO;  // the file got shorter meanwhile
      return false;
    }
    if (!WriteAt(to, chunk.data(), std::size_t(n), at)) return false;
    at += n;
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a call failed only because the file system has no such thing
// (no extended attributes, no syncing of folders).
bool NotSupported(int code) { return code == ENOTSUP || code == EOPNOTSUPP || code == EINVAL; }

#ifdef __linux__
// The names of a file's extended attributes, one after another, each
// ending in a zero byte. False with errno set when they cannot be listed.
bool AttributeNames(int fd, std::string& names) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return false;
    names.assign(std::size_t(size), '\0');
    const ssize_t got = size == 0 ? 0 : ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(std::size_t(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: one was added meanwhile
  }
}

// One attribute's value; false with errno set (ENODATA: none by that name).
bool AttributeValue(int fd, const char* name, std::string& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.assign(std::size_t(size), '\0');
    const ssize_t got = size == 0 ? 0 : ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(std::size_t(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}
#endif

// Gives the new file the earlier one's extended attributes, its access list
// among them (system.posix_acl_access), and drops those the earlier one did
// not have (a folder's default list hands one to every new file). False
// when one cannot be carried over: the new file would not be the file it
// replaces, and the save goes the in-place way instead.
bool CarryAttributesOver(int from, int to) {
#ifdef __linux__
  std::string earlierNames, newNames, value, present;
  if (!AttributeNames(from, earlierNames)) return NotSupported(errno);
  if (!AttributeNames(to, newNames)) return earlierNames.empty() && NotSupported(errno);
  for (std::size_t at = 0; at < newNames.size(); at += std::strlen(newNames.c_str() + at) + 1) {
    const char* name = newNames.c_str() + at;
    if (!AttributeValue(from, name, value) && errno == ENODATA && ::fremovexattr(to, name) != 0 && errno != ENODATA)
      return false;
  }
  for (std::size_t at = 0; at < earlierNames.size(); at += std::strlen(earlierNames.c_str() + at) + 1) {
    const char* name = earlierNames.c_str() + at;
    if (!AttributeValue(from, name, value)) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return false;
    }
    // A label the system gives every new file may already be the one.
    if (AttributeValue(to, name, present) && present == value) continue;
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) return false;
  }
#else
  (void)from;
  (void)to;
#endif
  return true;
}

class Saver {
 public:
  Saver(const fs::path& fileName, std::string_view bytes, const TSafeWriteOptions& options)
      : fileName_(fileName), bytes_(bytes), options_(options), name_(fileName) {}

  void Run() {
    if (name_.Error() != 0) Fail(name_.Error());
    temporary_ = SafeWriteTemporaryName(name_.Leaf());
    // One left by a killed save goes first; each way below may need the name.
    ::unlinkat(Folder(), temporary_.c_str(), 0);

    struct stat earlier {};
    if (::fstatat(Folder(), Leaf(), &earlier, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) Fail(errno);
      if (!name_.Allows(options_.links, nullptr)) Fail(EACCES);
      if (const int refused = Replace(nullptr, -1, options_.unnamedTemporary)) Fail(refused);
      return;
    }
    if (S_ISDIR(earlier.st_mode)) Fail(EISDIR);
    // Renaming over a device or pipe would swap it for a plain file.
    if (!S_ISREG(earlier.st_mode)) Fail(ENOTSUP);
    if (!name_.Allows(options_.links, &earlier)) Fail(EACCES);
    // The file's own permissions decide, as for writing in place: a rename
    // would replace a read-only file as well. Non-blocking, so a pipe put in
    // its place meanwhile cannot hold the open.
    Fd target(::openat(Folder(), Leaf(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!target) Fail(errno);
    struct stat opened {};
    if (::fstat(target.Get(), &opened) != 0) Fail(errno);
    if (!S_ISREG(opened.st_mode)) Fail(ENOTSUP);
    if (!name_.Allows(options_.links, &opened)) Fail(EACCES);  // swapped meanwhile

    // A new file in its place would drop a second link or take the file
    // from its owner.
    const bool keepsIdentity = opened.st_nlink == 1 && opened.st_uid == ::geteuid();
    if (keepsIdentity && Replace(&opened, target.Get(), options_.unnamedTemporary) == 0) return;
    InPlace(target, opened);
  }

 private:
  int Folder() const { return name_.Folder(); }
  const char* Leaf() const { return name_.Leaf().c_str(); }

  [[noreturn]] void Fail(int code) const { throw EInOutError(ErrorOf(code), fileName_); }

  // The replace way. 0 when done; the folder's refusal when it would not
  // take the temporary, its group or the earlier file's attributes (nothing
  // has changed then). Any other failure throws, with the earlier file
  // whole. earlierFd: the earlier file, open, when there is one.
  int Replace(const struct stat* earlier, int earlierFd, bool unnamed) {
    Fd file;
#ifdef O_TMPFILE
    if (unnamed) {
      file = Fd(::openat(Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
      // Kernels and file systems without unnamed files say so in these ways.
      if (!file && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
        if (FolderRefuses(errno)) return errno;
        Fail(errno);
      }
    }
#endif
    bool named = false;
    if (!file) {
      file = Fd(::openat(Folder(), temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (!file) {
        if (FolderRefuses(errno)) return errno;
        Fail(errno);
      }
      named = true;
    }
    auto discard = [&] {
      file.Reset();
      if (named) ::unlinkat(Folder(), temporary_.c_str(), 0);
    };

    if (earlier) {
      // The group first: changing it clears the set-id bits the mode brings back.
      struct stat fresh {};
      if (::fstat(file.Get(), &fresh) != 0 ||
          (fresh.st_gid != earlier->st_gid && ::fchown(file.Get(), uid_t(-1), earlier->st_gid) != 0)) {
        discard();
        return EPERM;
      }
      // Before any content arrives, so a private file never sits readable.
      // Our own new file: only a broken file system refuses.
      if (::fchmod(file.Get(), earlier->st_mode & 07777) != 0) {
        const int code = errno;
        discard();
        Fail(code);
      }
      // After the mode: setting an access list sets the mode's bits from it.
      if (!CarryAttributesOver(earlierFd, file.Get())) {
        discard();
        return EPERM;
      }
    }

    if (!WriteAt(file.Get(), bytes_.data(), bytes_.size(), 0)) {
      const int code = errno;
      discard();
      Fail(code);
    }
    // On the disk before it takes the name: a crash after the rename must
    // find the new bytes there, not an empty file.
    if (::fsync(file.Get()) != 0 && !NotSupported(errno)) {
      const int code = errno;
      discard();
      Fail(code);
    }
    if (options_.beforeReplace) options_.beforeReplace();

    if (!named) {
      if (!NameUnnamed(file.Get())) {
        // No way to give it a name here: the same again under the fixed one.
        file.Reset();
        return Replace(earlier, earlierFd, false);
      }
      named = true;
    }
    if (const int closed = file.Close()) {
      discard();
      Fail(closed);
    }
    if (::renameat(Folder(), temporary_.c_str(), Folder(), Leaf()) != 0) {
      const int code = errno;
      discard();
      Fail(code);
    }
    // And the new name on the disk. A folder we may not read cannot be
    // opened for this; its name change stays with the system.
    if (Fd folder{::openat(Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        folder && ::fsync(folder.Get()) != 0 && !NotSupported(errno))
      Fail(errno);
    return 0;
  }

  // Links an unnamed file under the fixed temporary name. NOTE: linkat
  // never replaces a name, hence the temporary and a rename after it.
  bool NameUnnamed(int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), Folder(), temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
#ifdef AT_EMPTY_PATH
    // Without /proc; the kernel allows this to privileged processes only.
    if (::linkat(fd, "", Folder(), temporary_.c_str(), AT_EMPTY_PATH) == 0) return true;
#endif
    return false;
  }

  // The in-place way: the file keeps its links, owner, group and mode.
  //   with a copy (the folder took one): a failure puts the earlier bytes
  //     back from it; should that fail too, or the process be killed, the
  //     copy stays beside the file under the fixed temporary name;
  //   without one: the size limit and the room for the bytes that replace
  //     the earlier ones are checked, and the part beyond the earlier end is
  //     written first, before the first earlier byte changes; a failure
  //     until then leaves the earlier bytes intact. A failing device or a
  //     kill during the overwrite itself can leave a mix.
  void InPlace(Fd& target, const struct stat& earlier) {
    const off_t oldSize = earlier.st_size;
    const off_t newSize = off_t(bytes_.size());
    const off_t headSize = std::min(oldSize, newSize);

    // Checked first, before even the copy could meet the limit.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(std::max(oldSize, newSize)) > limit.rlim_cur)
      Fail(EFBIG);

    Fd copy = CopyEarlier(earlier);
    auto dropCopy = [&] {
      if (!copy) return;
      copy.Reset();
      ::unlinkat(Folder(), temporary_.c_str(), 0);
    };
    auto failUnchanged = [&](int code) {
      dropCopy();
      Fail(code);
    };

#ifdef __linux__
    // Fills any holes the overwrite would meet; the size stays.
    if (headSize > 0 && ::fallocate(target.Get(), 0, 0, headSize) != 0 && errno != EOPNOTSUPP && errno != ENOSYS &&
        errno != EINVAL)
      failUnchanged(errno);
#endif
    if (options_.beforeReplace) options_.beforeReplace();

    // Growing: the new tail first, so a lack of room shows before any
    // earlier byte changes; cutting it off again restores the file.
    if (newSize > oldSize && !WriteAt(target.Get(), bytes_.data() + oldSize, std::size_t(newSize - oldSize), oldSize)) {
      const int code = errno;
      if (::ftruncate(target.Get(), oldSize) != 0) Fail(code);  // copy kept: the file may be longer
      failUnchanged(code);
    }

    std::size_t headWritten = 0;
    bool shortened = false;
    int code = 0;
    if (!WriteAt(target.Get(), bytes_.data(), std::size_t(headSize), 0, headWritten)) {
      code = errno;
    } else if (newSize < oldSize) {
      if (::ftruncate(target.Get(), newSize) != 0) code = errno;
      shortened = code == 0;
    }
    // A write the system had deferred (network file systems) shows here,
    // while the copy can still put things back.
    if (code == 0 && ::fdatasync(target.Get()) != 0 && errno != EINVAL) code = errno;
    if (code != 0) {
      const off_t changed = shortened ? oldSize : off_t(headWritten);
      const bool restored = copy && CopyBytes(copy.Get(), target.Get(), changed);
      if (::ftruncate(target.Get(), oldSize) == 0 && restored) dropCopy();
      Fail(code);
    }
    if (const int closed = target.Close()) Fail(closed);  // the copy stays
    dropCopy();
  }

  // A complete copy of the earlier file under the fixed temporary name, or
  // nothing where the folder will not take one or the file cannot be read.
  // A lack of room throws, before anything has changed.
  Fd CopyEarlier(const struct stat& earlier) {
    Fd source(::openat(Folder(), Leaf(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!source || ::fstat(source.Get(), &opened) != 0 || !SameFile(opened, earlier)) return {};
    // Private: the earlier bytes need not be ours to show.
    Fd copy(::openat(Folder(), temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy) {
      if (FolderRefuses(errno)) return {};
      Fail(errno);
    }
    if (!CopyBytes(source.Get(), copy.Get(), earlier.st_size)) {
      const int code = errno;
      copy.Reset();
      ::unlinkat(Folder(), temporary_.c_str(), 0);
      Fail(code);
    }
    return copy;
  }

  const fs::path& fileName_;
  std::string_view bytes_;
  const TSafeWriteOptions& options_;
  TNameInFolder name_;
  std::string temporary_;
};

}  // namespace

void WriteFileSafely(const fs::path& fileName, std::string_view bytes, const TSafeWriteOptions& options) {
  Saver(fileName, bytes, options).Run();
}

#endif
