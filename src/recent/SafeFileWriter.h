// SafeFileWriter: replaces a file only once its new content is complete.
//
// WriteFileSafely writes the bytes to a new temporary file in the target's
// folder, flushes and closes it, and only then renames it over the target
// (an atomic replace on POSIX file systems). Every step is checked. On any
// failure the earlier file, if there was one, is left exactly as it was, the
// temporary file is removed, and EInOutError is thrown.
//
// Details the caller can rely on:
//   - an existing target that we may not write (read-only file) is refused
//     with the platform's permission error, as writing in place would be;
//   - a symbolic link is written through: the file it names is replaced and
//     the link stays;
//   - an existing directory or other non-regular file is never replaced;
//   - an existing file's permission bits are carried over to the new one.
// Plain C++ and std::filesystem; no Qt. Not safe against two writers of the
// same target at once (the later rename wins, neither file is ever torn).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

// File output failure. what() is the platform's text for the error
// ("Permission denied", "No space left on device"); ErrorCode() its number
// (errno on POSIX); Path() the file that was being saved.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(std::error_code error, std::filesystem::path path);

  int ErrorCode() const noexcept { return error_.value(); }
  const std::error_code& Error() const noexcept { return error_; }
  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  std::error_code error_;
  std::filesystem::path path_;
};

// Writes bytes as the whole new content of fileName. Throws EInOutError.
void WriteFileSafely(const std::filesystem::path& fileName, std::string_view bytes);
