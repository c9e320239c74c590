// The safe file writer: a file is replaced only by complete new content, a
// failed save leaves the folder exactly as it was, and a file that a new
// one could not stand in for (links, owner, folder) is written in place.
//
// Root passes every permission check, so each save of these tests runs in a
// child process as an ordinary user: as root the child takes the ids of a
// user made up for the test, otherwise it keeps ours. Mounts (read-only
// binds, a small disk) are made in the child's own mount namespace, so
// nothing of the machine's changes.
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
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// As the tests started: a child in a user namespace of its own is root
// there, but not as far as these tests are concerned.
bool IsRoot() {
  static const bool root = geteuid() == 0;
  return root;
}

// Made-up ids (no account needed); each user's group has its number.
constexpr uid_t kUser = 40001;
constexpr uid_t kOther = 40002;

uid_t User() { return IsRoot() ? kUser : geteuid(); }
gid_t UserGroup() { return IsRoot() ? gid_t(kUser) : getegid(); }

void Own(const fs::path& path, uid_t uid, gid_t gid) { ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path; }
void Mode(const fs::path& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0) << path; }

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

// ---------------------------------------------------------------- the child process

// What a child reported: key=value lines, and how it ended.
struct Outcome {
  int signal = 0;  // the signal that ended it; 0: it ended by itself
  std::map<std::string, std::string> notes;

  std::string Note(const std::string& key) const {
    auto it = notes.find(key);
    return it == notes.end() ? std::string("(none)") : it->second;
  }
  int Error(const std::string& key = "save") const { return std::atoi(Note(key + ".error").c_str()); }
  bool Skipped() const { return notes.count("skip") != 0; }
};

int gReportFd = -1;

void Note(const std::string& key, const std::string& value) {
  const std::string line = key + "=" + value + "\n";
  if (write(gReportFd, line.data(), line.size()) != ssize_t(line.size())) _exit(5);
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

// In the child, as root or as ourselves: mounts of our own from here on.
bool PrivateMounts() {
  if (IsRoot()) {
    if (unshare(CLONE_NEWNS) != 0) return false;
  } else {
    // A user namespace of our own lets an ordinary user mount; we are its root.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto put = [](const char* file, const std::string& text) {
      std::ofstream out(file);
      out << text;
      out.close();
      return bool(out);
    };
    if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Runs body in a child process as the ordinary user. With setUp, the child
// first gets mounts of its own and runs setUp with the rights it has (root's
// or its namespace's), then gives them up.
Outcome AsUser(const std::function<void()>& body, const std::function<void()>& setUp = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    gReportFd = fds[1];
    if (setUp) {
      if (!PrivateMounts()) {
        Note("skip", std::string("no mount namespace here: ") + std::strerror(errno));
        _exit(0);
      }
      setUp();
    }
    if (IsRoot() &&
        (setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 || setresuid(kUser, kUser, kUser) != 0)) {
      Note("fatal", std::string("cannot take the user's ids: ") + std::strerror(errno));
      _exit(0);
    }
    std::signal(SIGXFSZ, SIG_IGN);  // a size limit reached is EFBIG, not the end of the child
    try {
      body();
    } catch (const std::exception& e) {
      Note("fatal", e.what());
    }
    _exit(0);
  }
  close(fds[1]);
  Outcome outcome;
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(chunk, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  for (std::size_t at = 0, eol; (eol = text.find('\n', at)) != std::string::npos; at = eol + 1) {
    const std::string line = text.substr(at, eol - at);
    const std::size_t eq = line.find('=');
    outcome.notes[line.substr(0, eq)] = line.substr(eq + 1);
  }
  EXPECT_EQ(outcome.Note("fatal"), "(none)");
  return outcome;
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
    if (c.needsRoot && !IsRoot()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": making another user's file needs root\n";
      continue;
    }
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

}  // namespace
