// LinkRule: how far a name found in a folder is followed when it is a
// symbolic link, the name resolved to the folder and leaf it ends at, and a
// file read by its name under that rule.
//
//   rule               a link at the name (each link of a chain) is followed
//   FollowAny          always: a file the user named, who may name any file
//   FolderOwnersFile   only into a plain file owned by the owner of the
//                      folder that holds the link; a dangling link, a link
//                      into another owner's file or into anything but a
//                      plain file is not followed
//
// FolderOwnersFile is the kernel's rule for links in shared folders
// (protected symlinks), for a file the program finds by a fixed name in a
// folder someone else may own: run by root with a user's settings folder,
// a link the user put there must not send root's writes into a file of
// root's (or anyone else's) choosing. Folders on the way to the name are
// followed as the system follows them.
//
// Resolving: links are followed from the link's folder (relative ones) or
// from the root, 40 links make ELOOP, "name/" or a link to ".." is EISDIR.
// No Qt; POSIX.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct stat;

enum class TLinkRule { FollowAny, FolderOwnersFile };

// A name followed to the name that is no link (existing or not), with its
// folder open. Move-only; closes the folder when it goes.
class TNameInFolder {
 public:
  explicit TNameInFolder(const std::filesystem::path& name);
  ~TNameInFolder();
  TNameInFolder(TNameInFolder&& other) noexcept;
  TNameInFolder& operator=(TNameInFolder&& other) noexcept;
  TNameInFolder(const TNameInFolder&) = delete;
  TNameInFolder& operator=(const TNameInFolder&) = delete;

  // 0, or the errno that stopped the resolving (the folder and leaf are
  // then of no use).
  int Error() const { return error_; }
  // The folder that holds the last name (a descriptor for the *at calls)
  // and that name.
  int Folder() const { return folder_; }
  const std::string& Leaf() const { return leaf_; }
  bool ThroughLinks() const { return !linkFolderOwners_.empty(); }
  // Whether the rule lets the links lead to what is found at the end (its
  // stat; nullptr: nothing): with FolderOwnersFile only a plain file of the
  // owner of every folder that held a link. Always true without links.
  bool Allows(TLinkRule rule, const struct stat* found) const;

 private:
  int folder_ = -1;
  std::string leaf_;
  std::vector<uid_t> linkFolderOwners_;
  int error_ = 0;
};

// What reading a file by its name found.
enum class TNamedFileState {
  Missing,      // nothing at the name (and no link)
  Read,         // a plain file, read whole into bytes
  NotAFile,     // a folder, FIFO, socket or device, at the name or where links lead: never opened
  RefusedLink,  // a link the rule does not follow
  Failed,       // the name or the file could not be read: error says why
};

struct TNamedFile {
  TNamedFileState state = TNamedFileState::Failed;
  std::string bytes;
  int error = 0;
};

// Reads the file at name under the rule, its first maxBytes at most. Never
// blocks on what is not a plain file: its type is known before it is
// opened, and it is opened without waiting.
TNamedFile ReadFileByName(const std::filesystem::path& name, TLinkRule rule, std::size_t maxBytes = std::size_t(-1));
