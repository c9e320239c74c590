// The safe file writer: a file is replaced only by complete new content, a
// failed save leaves the folder exactly as it was, and a file that a new
// one could not stand in for (links, owner, folder) is written in place.
//
// Root passes every permission check, so each save of these tests runs in a
// child process as an ordinary user (AsUser.h), with mounts of its own where
// a case needs a read-only bind or a small disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "AsUser.h"
#include "TempFolder.h"
#include "platform/os/SafeFileWriter.h"

namespace fs = std::filesystem;

namespace {

void WritePlain(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "/") + n;
  return out;
}

struct Identity {
  ino_t ino;
  uid_t uid;
  gid_t gid;
  mode_t mode;
  nlink_t links;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_uid, st.st_gid, mode_t(st.st_mode & 07777), st.st_nlink};
}

bool HasUnnamedFiles(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// In the child: one save, noted under key.
void SaveNoting(const fs::path& target, const std::string& bytes, const TSafeWriteOptions& options = {},
                const std::string& key = "save") {
  try {
    WriteFileSafely(target, bytes, options);
    Note(key + ".error", "0");
  } catch (const EInOutError& e) {
    Note(key + ".error", std::to_string(e.ErrorCode()));
    Note(key + ".what", e.what());
    Note(key + ".path", e.Path().string());
  }
}

// One save as the ordinary user.
Outcome SaveAsUser(const fs::path& target, const std::string& bytes, const TSafeWriteOptions& options = {}) {
  return AsUser([&] { SaveNoting(target, bytes, options); });
}

std::string CannotWrite(const fs::path& target, int code) {
  return "Cannot write \"" + target.string() + "\": " + std::generic_category().message(code);
}

class SafeFileWriter : public testing::Test {
 protected:
  void SetUp() override {
    Mode(root_, 0755);
    folder_ = Folder("mine");
  }

  // A new folder of the ordinary user's.
  fs::path Folder(const std::string& name) {
    const fs::path path = root_ / name;
    fs::create_directory(path);
    if (IsRoot()) Own(path, User(), UserGroup());
    return path;
  }
  // A file of the ordinary user's with bytes.
  void UserFile(const fs::path& path, const std::string& bytes) {
    WritePlain(path, bytes);
    if (IsRoot()) Own(path, User(), UserGroup());
  }

  // Saves as the ordinary user, expects EInOutError, and returns its code.
  static int FailedWriteCode(const fs::path& target, const std::string& bytes) {
    const Outcome saved = SaveAsUser(target, bytes);
    const int code = saved.Error();
    EXPECT_NE(code, 0) << "no EInOutError for " << target;
    EXPECT_EQ(saved.Note("save.path"), target.string());
    EXPECT_EQ(saved.Note("save.what"), CannotWrite(target, code));
    return code;
  }

  TTempFolder temp_{"safewriter"};
  const fs::path root_ = temp_.Path();
  fs::path folder_;  // the ordinary user's
};

TEST_F(SafeFileWriter, WritesANewFileExactly) {
  const std::string bytes = std::string("line\r\n\0\xFF", 8) + std::string(100000, 'x');
  ASSERT_EQ(SaveAsUser(folder_ / "new.qcs", bytes).Error(), 0);

  EXPECT_EQ(ReadAll(folder_ / "new.qcs"), bytes);
  EXPECT_EQ(IdentityOf(folder_ / "new.qcs").uid, User());
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"new.qcs"});
}

TEST_F(SafeFileWriter, ReplacesALongerFileAndKeepsItsPermissions) {
  // One link, ours, in our folder: a new file takes its place whole.
  const fs::path target = folder_ / "scheme.html";
  UserFile(target, std::string(5000, 'o'));
  Mode(target, 0640);
  const Identity before = IdentityOf(target);

  ASSERT_EQ(SaveAsUser(target, "new").Error(), 0);

  EXPECT_EQ(ReadAll(target), "new");  // no tail of the earlier content
  const Identity after = IdentityOf(target);
  EXPECT_NE(after.ino, before.ino);
  EXPECT_EQ(after, (Identity{after.ino, before.uid, before.gid, 0640, 1}));
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"scheme.html"});
}

TEST_F(SafeFileWriter, EmptyContentGivesAnEmptyFile) {
  UserFile(folder_ / "e.txt", "old");
  ASSERT_EQ(SaveAsUser(folder_ / "e.txt", "").Error(), 0);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "e.txt"));
  EXPECT_EQ(ReadAll(folder_ / "e.txt"), "");
}

// Each case: a file a new one could not stand in for. Writing it in place
// keeps the file (inode, owner, group, mode, links) and leaves nothing beside.
TEST_F(SafeFileWriter, AFileThatANewOneCouldNotStandInForIsWrittenInPlace) {
  struct Case {
    const char* what;
    bool needsRoot;  // files of another user or group
    std::function<void(const fs::path& folder, const fs::path& file)> make;
    std::string earlier, replacement;
  };
  const Case cases[] = {
      {"read-only folder, the file writable", false,
       [](const fs::path& folder, const fs::path&) { Mode(folder, 0555); }, "earlier, longer bytes", "new"},
      {"sticky folder, another user's world-writable file", true,
       [](const fs::path& folder, const fs::path& file) {
         Own(folder, 0, 0);
         Mode(folder, 01777);
         Own(file, kOther, kOther);
         Mode(file, 0666);
       },
       "earlier", "new and longer bytes"},
      {"a second hard link", false,
       [](const fs::path& folder, const fs::path& file) { fs::create_hard_link(file, folder / "also.qcs"); }, "earlier",
       "new and longer bytes"},
      {"another owner's file the user may write", true,
       [](const fs::path&, const fs::path& file) {
         Own(file, kOther, kUser);
         Mode(file, 0664);
       },
       "earlier bytes", "new bytes"},
      {"a group the user cannot give a new file", true,
       [](const fs::path&, const fs::path& file) {
         Own(file, kUser, kOther);
         Mode(file, 0640);
       },
       "earlier", "new"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (SkippedWithoutRoot(c.needsRoot, c.what)) continue;
    const fs::path folder = Folder("case" + std::to_string(index++));
    const fs::path file = folder / "scheme.qcs";
    UserFile(file, c.earlier);
    c.make(folder, file);
    const Identity before = IdentityOf(file);
    const auto listing = Listing(folder);

    const Outcome saved = SaveAsUser(file, c.replacement);

    ASSERT_EQ(saved.Error(), 0) << saved.Note("save.what");
    EXPECT_EQ(ReadAll(file), c.replacement);
    EXPECT_EQ(IdentityOf(file), before);
    EXPECT_EQ(Listing(folder), listing);
    if (fs::exists(folder / "also.qcs")) {
      EXPECT_EQ(ReadAll(folder / "also.qcs"), c.replacement);
    }
  }
}

// A link, dangling or not, is written through: the file it names gets the
// bytes (and is made when missing); the link stays.
TEST_F(SafeFileWriter, ALinkIsWrittenThroughToTheFileItNames) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    std::string existing;                                    // a file there before, or empty
    std::string named;                                       // the file that gets the bytes
  };
  const Case cases[] = {
      {"to a file", {{"link.qcs", "real.qcs"}}, "real.qcs", "real.qcs"},
      {"dangling, relative", {{"link.qcs", "sub/named.qcs"}}, "", "sub/named.qcs"},
      {"dangling, absolute", {{"link.qcs", "ABS/sub/named.qcs"}}, "", "sub/named.qcs"},
      {"a chain of links, dangling at the end",
       {{"link.qcs", "sub/second"}, {"sub/second", "../third"}, {"third", "sub/named.qcs"}},
       "",
       "sub/named.qcs"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = Folder("links" + std::to_string(index++));
    fs::create_directory(folder / "sub");
    if (IsRoot()) Own(folder / "sub", User(), UserGroup());
    if (!c.existing.empty()) UserFile(folder / c.existing, "old");
    for (const auto& [name, to] : c.links) {
      std::string target = to;
      if (target.rfind("ABS/", 0) == 0) target = (folder / target.substr(4)).string();
      fs::create_symlink(target, folder / name);
    }

    const Outcome saved = SaveAsUser(folder / "link.qcs", "new");

    ASSERT_EQ(saved.Error(), 0) << saved.Note("save.what");
    EXPECT_EQ(ReadAll(folder / c.named), "new");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / c.named)));
    for (const auto& [name, to] : c.links) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / name))) << name;
  }

  // Links in a loop, and a link to a folder, are refused; nothing is made.
  const fs::path folder = Folder("refused");
  fs::create_symlink("b", folder / "a");
  fs::create_symlink("a", folder / "b");
  fs::create_directory(folder / "dir");
  fs::create_symlink("dir", folder / "to-folder");
  fs::create_symlink("dir/", folder / "to-missing-folder");
  const auto listing = Listing(folder);
  EXPECT_EQ(FailedWriteCode(folder / "a", "x"), ELOOP);
  EXPECT_EQ(FailedWriteCode(folder / "to-folder", "x"), EISDIR);
  EXPECT_EQ(FailedWriteCode(folder / "to-missing-folder", "x"), EISDIR);
  EXPECT_EQ(Listing(folder), listing);
  EXPECT_TRUE(fs::is_empty(folder / "dir"));
}

TEST_F(SafeFileWriter, ReadOnlyFileSystemKeepsTheEarlierFileAndLeavesNoTemporary) {
  const fs::path target = folder_ / "scheme.qcs";
  UserFile(target, "earlier");
  const auto before = Listing(folder_);

  const Outcome saved = AsUser(
      [&] {
        SaveNoting(target, "replacement", {}, "replace");
        SaveNoting(folder_ / "fresh.qcs", "new", {}, "fresh");
      },
      [&] {
        if (mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
          Note("skip", std::string("cannot mount read-only: ") + std::strerror(errno));
      });
  if (saved.Skipped()) GTEST_SKIP() << saved.Note("skip");

  EXPECT_EQ(saved.Error("replace"), EROFS);
  EXPECT_EQ(saved.Note("replace.what"), CannotWrite(target, EROFS));
  EXPECT_EQ(saved.Error("fresh"), EROFS);
  EXPECT_EQ(ReadAll(target), "earlier");
  EXPECT_EQ(Listing(folder_), before);
}

TEST_F(SafeFileWriter, WriteFailingMidwayKeepsTheEarlierFileAndLeavesNoTemporary) {
  // A file size limit makes the write itself fail, as a full disk would, and
  // binds root too.
  const fs::path target = folder_ / "scheme.html";
  WritePlain(target, "earlier");
  const auto before = Listing(folder_);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int code = 0;
  try {
    WriteFileSafely(target, std::string(64 * 1024, 'n'));
  } catch (const EInOutError& e) {
    code = e.ErrorCode();
    EXPECT_EQ(std::string(e.what()), CannotWrite(target, EFBIG));
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);

  EXPECT_EQ(code, EFBIG);
  EXPECT_EQ(ReadAll(target), "earlier");
  EXPECT_EQ(Listing(folder_), before);
}

// In place, a failure keeps the earlier bytes: put back from the copy where
// the folder took one, checked before the first byte changes where not. A
// size limit, set before the save or lowered once the copy is made, makes
// the kernel refuse the write at 4096 bytes.
TEST_F(SafeFileWriter, AFailedWriteInPlaceKeepsTheEarlierBytes) {
  struct Case {
    const char* what;
    bool readOnlyFolder;  // no copy; else a second link sends the save in place
    std::size_t earlierBytes, newBytes;
    bool limitAfterCopy;  // the limit is lowered once the copy is made
  };
  const Case cases[] = {
      {"no copy, growing past the limit", true, 1000, 64 * 1024, false},
      {"no copy, the limit met while growing", true, 1000, 64 * 1024, true},
      {"no copy, overwriting past the limit", true, 64 * 1024, 64 * 1024, false},
      {"copy, the limit met while growing", false, 1000, 64 * 1024, true},
      {"copy, the limit met in the overwrite", false, 64 * 1024, 64 * 1024, true},
      {"copy, the limit met while shortening", false, 64 * 1024, 32 * 1024, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = Folder("fail" + std::to_string(index++));
    const fs::path file = folder / "scheme.qcs";
    std::string earlier(c.earlierBytes, 'o');
    earlier[0] = 'E';
    UserFile(file, earlier);
    if (c.readOnlyFolder)
      Mode(folder, 0555);
    else
      fs::create_hard_link(file, folder / "also.qcs");
    const Identity before = IdentityOf(file);
    const auto listing = Listing(folder);

    auto limit = [] {
      rlimit small{4096, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &small) != 0) Note("fatal", "no size limit");
    };
    TSafeWriteOptions options;
    if (c.limitAfterCopy) options.beforeReplace = limit;
    const Outcome saved = AsUser([&] {
      if (!c.limitAfterCopy) limit();
      SaveNoting(file, std::string(c.newBytes, 'n'), options);
    });

    EXPECT_EQ(saved.Error(), EFBIG);
    EXPECT_TRUE(ReadAll(file) == earlier);
    EXPECT_EQ(IdentityOf(file), before);
    EXPECT_EQ(Listing(folder), listing);
  }
}

TEST_F(SafeFileWriter, AFullDiskInPlaceKeepsTheEarlierBytes) {
  // A small file system of the child's own; a second link sends the save in place.
  const fs::path disk = Folder("disk");
  const Outcome saved = AsUser(
      [&] {
        const fs::path file = disk / "scheme.qcs";
        const std::string earlier(20000, 'e');
        WritePlain(file, earlier);
        fs::create_hard_link(file, disk / "also.qcs");
        std::FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
        std::setvbuf(filler, nullptr, _IONBF, 0);
        while (std::fwrite("f", 1, 1, filler) == 1) {
        }
        std::fclose(filler);
        const auto listing = Listing(disk);
        SaveNoting(file, std::string(30000, 'n'));
        Note("intact", ReadAll(file) == earlier && ReadAll(disk / "also.qcs") == earlier ? "yes" : "no");
        Note("listing", Joined(Listing(disk)) == Joined(listing) ? "same" : Joined(Listing(disk)));
        // With room again the save goes through, in place.
        fs::remove(disk / "filler");
        SaveNoting(file, std::string(30000, 'n'), {}, "again");
        Note("again.linked", ReadAll(disk / "also.qcs") == std::string(30000, 'n') ? "yes" : "no");
      },
      [&] {
        const std::string options = "size=64k,mode=0755,uid=" + std::to_string(IsRoot() ? kUser : 0) +
                                    ",gid=" + std::to_string(IsRoot() ? kUser : 0);
        if (mount("safewriter", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
          Note("skip", std::string("cannot mount a small file system: ") + std::strerror(errno));
      });
  if (saved.Skipped()) GTEST_SKIP() << saved.Note("skip");

  EXPECT_EQ(saved.Error(), ENOSPC);
  EXPECT_EQ(saved.Note("intact"), "yes");
  EXPECT_EQ(saved.Note("listing"), "same");
  EXPECT_EQ(saved.Error("again"), 0) << saved.Note("again.what");
  EXPECT_EQ(saved.Note("again.linked"), "yes");
}

// A save killed just before its new bytes take the target's place. An
// unnamed file leaves nothing, ever; the fixed temporary name, and the copy
// of a save in place, are removed by the next save of that file.
TEST_F(SafeFileWriter, AKilledSaveLeavesNothingTheNextSaveDoesNotRemove) {
  const bool unnamedHere = HasUnnamedFiles(folder_);
  const std::string longLeaf = std::string(240, 'l') + ".qcs";
  struct Case {
    const char* what;
    std::string leaf;
    bool earlier;     // an earlier file is there
    bool secondLink;  // ... with a second link: in place
    bool unnamed;     // TSafeWriteOptions::unnamedTemporary
  };
  const Case cases[] = {
      {"replace through an unnamed file", "scheme.qcs", true, false, true},
      {"a new file through an unnamed file", "scheme.qcs", false, false, true},
      {"replace through the fixed temporary", "scheme.qcs", true, false, false},
      {"a new file through the fixed temporary", "scheme.qcs", false, false, false},
      {"a long name through the fixed temporary", longLeaf, true, false, false},
      {"in place, with the copy of the earlier bytes", "scheme.qcs", true, true, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = Folder("killed" + std::to_string(index++));
    const fs::path file = folder / c.leaf;
    const std::string temporary = SafeWriteTemporaryName(c.leaf);
    ASSERT_LE(temporary.size(), 255u);
    if (c.earlier) UserFile(file, "earlier");
    if (c.secondLink) fs::create_hard_link(file, folder / "also.qcs");
    const auto listing = Listing(folder);
    auto withTemporary = listing;
    withTemporary.push_back(temporary);
    std::sort(withTemporary.begin(), withTemporary.end());
    const bool leavesTemporary = c.secondLink || !c.unnamed || !unnamedHere;

    TSafeWriteOptions options;
    options.unnamedTemporary = c.unnamed;
    options.beforeReplace = [&] {
      Note("seen", Joined(Listing(folder)));
      raise(SIGKILL);
    };
    const Outcome killed = SaveAsUser(file, "new bytes", options);

    ASSERT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(killed.Note("seen"), Joined(leavesTemporary ? withTemporary : listing));
    EXPECT_EQ(Listing(folder), leavesTemporary ? withTemporary : listing);
    if (c.earlier) {
      EXPECT_EQ(ReadAll(file), "earlier");
    }
    if (c.secondLink) {
      EXPECT_EQ(ReadAll(folder / temporary), "earlier");
    }

    const Outcome next = SaveAsUser(file, "next");
    ASSERT_EQ(next.Error(), 0) << next.Note("save.what");
    EXPECT_EQ(ReadAll(file), "next");
    EXPECT_EQ(Listing(folder), c.earlier ? listing : std::vector<std::string>{c.leaf});
  }
  if (!unnamedHere) GTEST_SKIP() << "this file system has no unnamed files (O_TMPFILE): only the fixed name was tried";
}

TEST_F(SafeFileWriter, RefusesWhatIsNotAFileItMayReplace) {
  fs::create_directory(folder_ / "folder.qcs");
  WritePlain(folder_ / "folder.qcs" / "inside", "kept");
  WritePlain(folder_ / "plain", "kept");
  ASSERT_EQ(mkfifo((folder_ / "pipe.txt").c_str(), 0666), 0);
  const auto before = Listing(folder_);

  EXPECT_EQ(FailedWriteCode(folder_ / "folder.qcs", "x"), EISDIR);
  EXPECT_EQ(FailedWriteCode(folder_ / "folder.qcs/", "x"), EISDIR);
  EXPECT_EQ(FailedWriteCode(folder_ / "plain" / "child.qcs", "x"), ENOTDIR);
  EXPECT_EQ(FailedWriteCode(folder_ / "pipe.txt", "x"), ENOTSUP);  // never swapped for a file
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe.txt"));

  EXPECT_EQ(ReadAll(folder_ / "folder.qcs" / "inside"), "kept");
  EXPECT_EQ(ReadAll(folder_ / "plain"), "kept");
  EXPECT_EQ(Listing(folder_), before);
}

TEST_F(SafeFileWriter, ReadOnlyFileIsNotReplaced) {
  const fs::path target = folder_ / "locked.txt";
  UserFile(target, "earlier");
  Mode(target, 0444);

  EXPECT_EQ(FailedWriteCode(target, "new"), EACCES);
  EXPECT_EQ(FailedWriteCode(folder_ / "elsewhere" / "new.txt", "new"), ENOENT);
  EXPECT_EQ(ReadAll(target), "earlier");
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"locked.txt"});
}

// The bytes of one extended attribute; nullopt when the file has none by that name.
std::optional<std::string> Attribute(const fs::path& path, const char* name) {
  const ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
  if (size < 0) return std::nullopt;
  std::string value(std::size_t(size), '\0');
  return getxattr(path.c_str(), name, value.data(), value.size()) == size ? std::optional(value) : std::nullopt;
}

// A new file takes the earlier one's place with its extended attributes and
// its access list (an ACL is the attribute system.posix_acl_access), as the
// file it stands in for.
TEST_F(SafeFileWriter, AReplacedFileKeepsItsExtendedAttributesAndAccessList) {
  const fs::path target = folder_ / "scheme.qcs";
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "through an unnamed file" : "through the fixed temporary");
    UserFile(target, "earlier");
    if (setxattr(target.c_str(), "user.mavisto.note", "kept", 4, 0) != 0)
      GTEST_SKIP() << "this file system refuses user extended attributes: " << std::strerror(errno);
    const std::string acl = "setfacl -m u:" + std::to_string(kOther) + ":r--,g:" + std::to_string(kOther) + ":rw- '" +
                            target.string() + "' 2>&1";
    if (std::system(acl.c_str()) != 0) GTEST_SKIP() << "no access lists here (setfacl failed: is it installed?)";
    const std::optional<std::string> list = Attribute(target, "system.posix_acl_access");
    ASSERT_TRUE(list) << "setfacl left no access list";
    const Identity before = IdentityOf(target);

    TSafeWriteOptions options;
    options.unnamedTemporary = unnamed;
    const Outcome saved = SaveAsUser(target, unnamed ? "new" : "newer", options);

    ASSERT_EQ(saved.Error(), 0) << saved.Note("save.what");
    EXPECT_EQ(ReadAll(target), unnamed ? "new" : "newer");
    const Identity after = IdentityOf(target);
    EXPECT_NE(after.ino, before.ino) << "written in place: nothing to carry over";
    EXPECT_EQ(after, (Identity{after.ino, before.uid, before.gid, before.mode, 1}));
    EXPECT_EQ(Attribute(target, "user.mavisto.note"), "kept");
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), list);
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{"scheme.qcs"});
  }
}

// What a crash right after the save may leave: the new bytes must be on
// the disk before they take the name, and the name in the folder on the
// disk once they have it. strace shows the order of the calls.
TEST_F(SafeFileWriter, TheNewBytesReachTheDiskBeforeTheRenameAndTheFolderAfterIt) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "through an unnamed file" : "through the fixed temporary");
    const fs::path target = folder_ / "scheme.qcs";
    WritePlain(target, "earlier");
    const fs::path trace = root_ / "trace.txt";
    const std::string command = "strace -f -qq -y -e trace=fsync,fdatasync,rename,renameat,renameat2 -o '" +
                                trace.string() + "' '" SAFE_WRITE_ONCE "' '" + target.string() + "' new" +
                                (unnamed ? "" : " named") + " 2>&1";
    const int status = std::system(command.c_str());
    if (status != 0 && ReadAll(target) == "earlier") GTEST_SKIP() << "strace cannot trace here";
    ASSERT_EQ(ReadAll(target), "new");

    // Lines such as: fsync(5</tmp/x/mine>) = 0, renameat(3</tmp/x/mine>, ...).
    const std::string folder = "<" + folder_.string() + ">";
    std::vector<std::string> calls;
    std::istringstream lines(ReadAll(trace));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t at = line.find_first_not_of("0123456789 ");  // the process id first
      const std::string call = at == std::string::npos ? std::string() : line.substr(at);
      if (call.rfind("rename", 0) == 0 && call.find("\"scheme.qcs\"") != std::string::npos)
        calls.push_back("rename");
      else if (call.rfind("fsync(", 0) == 0 || call.rfind("fdatasync(", 0) == 0)
        calls.push_back(call.find(folder) != std::string::npos ? "sync folder" : "sync file");
    }
    const auto rename = std::find(calls.begin(), calls.end(), "rename");
    ASSERT_NE(rename, calls.end()) << ReadAll(trace);
    EXPECT_NE(std::find(calls.begin(), rename, "sync file"), rename) << ReadAll(trace);
    EXPECT_NE(std::find(rename, calls.end(), "sync folder"), calls.end()) << ReadAll(trace);
  }
}

}  // namespace
