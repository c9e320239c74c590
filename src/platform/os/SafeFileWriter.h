// SafeFileWriter: saves a file's whole new content so that a failed or
// killed save never costs the earlier content, and the file stays the file
// it was: same links, owner, group, permission bits, extended attributes and
// access lists (ACLs).
//
// The target: a symbolic link, dangling or not, is followed to the file it
// names (a relative link from the link's folder, chains too; 40 links make
// ELOOP); the link stays as it is. A file found by a fixed name in a folder
// someone else may own is saved under TLinkRule::FolderOwnersFile instead
// (LinkRule.h): a link is then followed only into a plain file of the owner
// of the folder holding it, else the save is refused with EACCES. Then
// WriteFileSafely takes one of two ways:
//
//   way        when                                  what a failure or a kill leaves
//   replace    a new file; or the earlier file has   The new bytes go to an unnamed file in the
//              one link, is ours, its folder lets    target's folder (O_TMPFILE) or, where the file
//              us create and rename there, and its   system has none, to the fixed temporary name
//              extended attributes go onto a new     (below), with the earlier file's group, mode
//              file                                  and extended attributes; only once complete
//                                                    and on the disk do they take the target's
//                                                    name, in one rename, and the folder is synced
//                                                    after it. A failure or a kill at any moment
//                                                    leaves the earlier file whole; a kill leaves
//                                                    at most the fixed temporary.
//   in place   any other earlier file we may write:  The file itself is overwritten, so it keeps
//              read-only or sticky folder, a second  its links and owner. Where the folder lets us,
//              hard link, another owner's file, a    a complete copy of the earlier bytes goes to
//              group we cannot give a new file, an   the fixed temporary name first: a failed write
//              attribute a new file cannot take      puts them back from it, and a kill leaves it
//                                                    beside the file. Where the folder does not, the
//                                                    size limit and the room are checked and the
//                                                    part beyond the earlier end is written before
//                                                    the first earlier byte changes, so a full disk,
//                                                    a quota or a size limit is reported with the
//                                                    earlier bytes intact; only a device failing, or
//                                                    a kill, during the overwrite itself can leave
//                                                    a mix.
//
// The fixed temporary name is ".<name>.mavisto-save" beside the target
// (".mavisto-<16 hex digits>.save" when that would be too long a name);
// every save of the target first removes one left there by a killed save.
//
// Also:
//   - an existing file we may not write (read-only file) is refused with the
//     platform's permission error, as writing in place would be;
//   - an existing directory or other non-regular file is never replaced;
//   - a new file gets the permission bits any new file of the user gets;
//   - extended attributes are those the process may list: an ordinary
//     user's does not see the trusted.* ones, which a replace cannot keep.
//     An access list is one of them (system.posix_acl_access).
// On any failure EInOutError is thrown. Not safe against two writers of the
// same target at once (either may win; with replace neither file is torn).
// No Qt; POSIX system calls (O_TMPFILE and fallocate where Linux has them).
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/os/LinkRule.h"

// File output failure. what() is one sentence naming the file, for the
// exception box: Cannot write "<name>": <the platform's text for the error>.
// ErrorCode() is the error's number (errno on POSIX), Reason() its text
// ("Permission denied", "No space left on device"), Path() the file that
// was being saved.
class EInOutError : public std::runtime_error {
 public:
  // shownName is the name as the message shows it; empty: Path() as it is.
  EInOutError(std::error_code error, std::filesystem::path path, const std::string& shownName = {});

  int ErrorCode() const noexcept { return error_.value(); }
  const std::error_code& Error() const noexcept { return error_; }
  std::string Reason() const { return error_.message(); }
  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  std::error_code error_;
  std::filesystem::path path_;
};

// How to save; a save of a file the user named uses the defaults. The
// last two are test seams.
struct TSafeWriteOptions {
  // How far links at the target are followed.
  TLinkRule links = TLinkRule::FollowAny;
  // False: the fixed temporary name even where unnamed files exist.
  bool unnamedTemporary = true;
  // Runs when the new bytes are complete in their temporary (replace), or
  // the copy of the earlier bytes is complete (in place), and the target is
  // still untouched.
  std::function<void()> beforeReplace;
};

// Writes bytes as the whole new content of fileName. Throws EInOutError.
void WriteFileSafely(const std::filesystem::path& fileName, std::string_view bytes,
                     const TSafeWriteOptions& options = {});

// The fixed temporary name beside a target called leaf (see above).
std::string SafeWriteTemporaryName(const std::string& leaf);
