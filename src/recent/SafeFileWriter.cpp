// Temporary file, then rename (see SafeFileWriter.h).
#include "recent/SafeFileWriter.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Enough for any realistic crowd of stale temporaries; each attempt draws a
// fresh random name.
constexpr int MaxNameAttempts = 64;

std::error_code LastError() {
  // A short write may leave errno at 0 on some C libraries; call it an I/O error then.
  const int code = errno;
  return {code != 0 ? code : EIO, std::generic_category()};
}

std::FILE* OpenFile(const fs::path& path, const char* mode) {
  errno = 0;
#if defined(_WIN32)
  // NOTE: narrow fopen would lose characters outside the ANSI code page.
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

std::string RandomTemporaryName() {
  thread_local std::mt19937_64 generator(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  constexpr char digits[] = "0123456789abcdef";
  std::string name = ".mavisto-";
  std::uint64_t bits = generator();
  for (int i = 0; i < 12; ++i, bits >>= 4) name += digits[bits & 0xF];
  return name + ".tmp";
}

struct TemporaryFile {
  fs::path path;
  std::FILE* file = nullptr;
};

// Created exclusively ("x"), so an existing file of that name is never reused.
// The name is short and fixed in length so that a long target name cannot
// push it past the folder's name limit.
TemporaryFile CreateTemporaryBeside(const fs::path& target, const fs::path& reportedName) {
  const fs::path folder = target.parent_path();
  for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
    fs::path candidate = folder / RandomTemporaryName();
    if (std::FILE* file = OpenFile(candidate, "wbx")) return {std::move(candidate), file};
    if (errno != EEXIST) throw EInOutError(LastError(), reportedName);
  }
  throw EInOutError(std::make_error_code(std::errc::file_exists), reportedName);
}

// A link to an existing file is written through so that the link survives.
fs::path ResolveLink(const fs::path& fileName) {
  std::error_code ignored;
  if (!fs::is_symlink(fs::symlink_status(fileName, ignored))) return fileName;
  fs::path real = fs::canonical(fileName, ignored);
  return ignored ? fileName : real;
}

}  // namespace

EInOutError::EInOutError(std::error_code error, std::filesystem::path path)
    : std::runtime_error(error.message()), error_(error), path_(std::move(path)) {}

void WriteFileSafely(const fs::path& fileName, std::string_view bytes) {
  const fs::path target = ResolveLink(fileName);

  std::error_code statusError;
  const fs::file_status earlier = fs::status(target, statusError);
  const bool replacing = fs::exists(earlier);
  if (statusError && earlier.type() != fs::file_type::not_found)
    throw EInOutError(statusError, fileName);

  if (replacing) {
    if (fs::is_directory(earlier))
      throw EInOutError(std::make_error_code(std::errc::is_a_directory), fileName);
    // Renaming over a device or pipe would swap it for a plain file.
    if (!fs::is_regular_file(earlier))
      throw EInOutError(std::make_error_code(std::errc::operation_not_supported), fileName);
    // Rename would happily replace a read-only file; writing in place would not.
    // Opening for append changes neither content nor times.
    std::FILE* probe = OpenFile(target, "ab");
    if (!probe) throw EInOutError(LastError(), fileName);
    std::fclose(probe);
  }

  TemporaryFile temporary = CreateTemporaryBeside(target, fileName);
  auto fail = [&](std::error_code error) {
    if (temporary.file) std::fclose(temporary.file);
    std::error_code ignored;
    fs::remove(temporary.path, ignored);
    throw EInOutError(error, fileName);
  };

  // Before any content arrives, so a private file never sits readable.
  // A failure here only costs the old permission bits, not the save.
  if (replacing) {
    std::error_code ignored;
    fs::permissions(temporary.path, earlier.permissions(), fs::perm_options::replace, ignored);
  }

  errno = 0;
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), temporary.file) != bytes.size())
    fail(LastError());
  errno = 0;
  if (std::fflush(temporary.file) != 0) fail(LastError());
  errno = 0;
  const int closed = std::fclose(temporary.file);
  temporary.file = nullptr;
  // Close can report a write the buffer had deferred.
  if (closed != 0) fail(LastError());

  std::error_code renameError;
  fs::rename(temporary.path, target, renameError);
  if (renameError) fail(renameError);
}
