// Folders and files for tests that write files.
//
// TTempFolder: a fresh folder under the system's temporary folder, readable
// by this user only, removed with all it holds when the object goes (also
// after a test made it read-only). Throws std::system_error when no folder
// can be made.
//
// TReadOnlyFolder: a folder nobody may write into while the object lives.
// Root writes through permission bits, so for root a read-only bind mount of
// the folder onto itself stands in (writes then fail with EROFS instead of
// EACCES); where mounting is not allowed, ReadOnly() is false.
//
// No Qt; Linux.
#pragma once

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

class TTempFolder {
 public:
  // The folder's name is prefix, a dash and six random characters.
  explicit TTempFolder(const std::string& prefix = "mavisto-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TReadOnlyFolder {
 public:
  explicit TReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
    if (geteuid() != 0) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      readOnly_ = true;
      return;
    }
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    readOnly_ = mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~TReadOnlyFolder() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (geteuid() != 0) std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
  }
  TReadOnlyFolder(const TReadOnlyFolder&) = delete;
  TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

  bool ReadOnly() const { return readOnly_; }
  // Made read-only by a mount: writes fail with EROFS rather than EACCES.
  bool Mounted() const { return mounted_ && readOnly_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  bool readOnly_ = false;
};

// The bytes of a file; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
