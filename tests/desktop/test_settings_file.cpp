// The settings store's file, its lock and the links at them, as a program
// finds them in a settings folder that may hold anything: a lock that is no
// plain file or stays held never holds the store up, and run by root in a
// user's folder the store writes through no link into anyone else's file.
//
// Each store's life runs in a child process with a timeout, so a store that
// waits for ever fails instead of hanging the test; the child's standard
// error comes back with its notes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AsUser.h"
#include "NotAFile.h"
#include "TempFolder.h"
#include "platform/os/RegIniFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMainKey = "Software\\Korvane\\Freeware\\Mavisto 1.5\\Main Window";
const std::string kStored = "[Mavisto%201.5]\nMain%20Window\\Left=300\n";
// A store that takes longer is taken for one that waits for ever: the lock
// of another host held it 32 s, a FIFO for ever.
constexpr int kHangSeconds = 10;

void WritePlain(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string HostName() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// Sets a file's change time back by seconds (links themselves untouched).
void Age(const fs::path& path, int seconds) {
  timeval now{};
  gettimeofday(&now, nullptr);
  const timeval times[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

// In the child: one store's life. Reads Left (205 when there is none),
// writes 400, reads it back and saves; notes all of it and what the store
// said on standard error, its lines joined by '|'.
void StoreLife() {
  const std::string said = "/proc/self/fd/" + std::to_string(fileno(std::tmpfile()));
  const int err = open(said.c_str(), O_RDWR);
  dup2(err, 2);
  {
    TRegIniFile store(kMainKey);
    Note("read", std::to_string(store.ReadInteger("", "Left", 205)));
    store.WriteInteger("", "Left", 400);
    Note("kept", std::to_string(store.ReadInteger("", "Left", 0)));
    store.UpdateFile();
  }
  std::string text = ReadAll(said);
  for (char& c : text)
    if (c == '\n') c = '|';
  Note("stderr", text);
}

// A store's life in a child: as root where root runs (the case that
// matters for links), or as the ordinary user.
Outcome Life(bool asUser = false) {
  const Outcome outcome = InChild(StoreLife, {asUser, nullptr, kHangSeconds});
  EXPECT_FALSE(outcome.timedOut) << "the store waited on the window's thread for more than " << kHangSeconds << " s";
  return outcome;
}

bool Said(const Outcome& outcome, const std::string& part) {
  return outcome.Note("stderr").find(part) != std::string::npos;
}

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    Mode(temp_.Path(), 0755);
    fs::create_directories(korvane_);
    // The user's settings folder, and folders of the user's, another user's and root's.
    for (const auto& [folder, owner] :
         {std::pair{config_, User()}, {korvane_, User()}, {dotfiles_, User()}, {others_, kOther}, {roots_, uid_t(0)}}) {
      fs::create_directories(folder);
      if (IsRoot()) Own(folder, owner, gid_t(owner));
    }
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  static void FileOf(const fs::path& path, uid_t owner, const std::string& bytes, mode_t mode = 0644) {
    WritePlain(path, bytes);
    Mode(path, mode);
    if (IsRoot()) Own(path, owner, gid_t(owner));
  }
  static void LinkOf(const fs::path& link, const fs::path& to) {
    fs::create_symlink(to, link);
    if (IsRoot()) Own(link, User(), UserGroup());
  }

  TTempFolder temp_{"settingsfile"};
  const fs::path config_ = temp_.Path() / "config";
  const fs::path korvane_ = config_ / "Korvane";
  const fs::path dotfiles_ = temp_.Path() / "dotfiles";
  const fs::path others_ = temp_.Path() / "others";
  const fs::path roots_ = temp_.Path() / "roots";
  const fs::path file_ = korvane_ / "Freeware.ini";
  const fs::path lock_ = korvane_ / "Freeware.ini.lock";
};

// Regression: a FIFO in place of the lock froze the save for ever (the
// lock's reader waited on it), a folder or a dangling link there too (its
// remover never got rid of it).
TEST_F(SettingsFile, ALockThatIsNotAPlainFileKeepsTheValuesInMemoryAndHoldsNothingUp) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
    mode_t type;
  };
  std::vector<Case> cases;
  for (const TNotAFileCase& c : kNotAFileCases)
    cases.push_back({c.name, [kind = c.kind](const std::string& path) { return MakeNotAFile(kind, path); }, c.type});
  cases.push_back(
      {"dangling link", [](const std::string& path) { return symlink("gone", path.c_str()) == 0; }, S_IFLNK});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(korvane_);
    fs::create_directories(korvane_);
    FileOf(file_, User(), kStored);
    ASSERT_TRUE(c.make(lock_.string()));
    const auto listing = Listing(korvane_);

    const Outcome life = Life();

    EXPECT_EQ(life.Note("read"), "300");
    EXPECT_EQ(life.Note("kept"), "400");
    EXPECT_TRUE(Said(life, "settings not stored: \"" + lock_.string() + "\"")) << life.Note("stderr");
    EXPECT_EQ(ReadAll(file_), kStored);
    EXPECT_EQ(FileTypeAt(lock_.string()), c.type);
    EXPECT_EQ(Listing(korvane_), listing);
  }
}

// Regression: a fresh lock of another host (a home shared over the network)
// held the window 32 s; a lock of a copy that hangs on this host, for ever.
TEST_F(SettingsFile, ALockHeldByAnotherCopyIsWaitedForAMomentOnlyAndAnAbandonedOneIsTakenOver) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
  struct Case {
    const char* name;
    std::string lock;
    int ageSeconds;
    bool stored;
    std::string holder;  // named on standard error when not stored
  };
  const Case cases[] = {
      {"a fresh lock of another host", "4242\nmavisto\nfar-away-host\n", 0, false,
       "held by process 4242 on host far-away-host"},
      {"a running copy of this host", std::to_string(getpid()) + "\n" + self + "\n" + HostName() + "\n", 0, false,
       "held by process " + std::to_string(getpid()) + " on host " + HostName()},
      {"a lock of another host, unchanged for a minute", "4242\nmavisto\nfar-away-host\n", 60, true, ""},
      {"a copy of this host that has ended", std::to_string(gone) + "\nmavisto\n" + HostName() + "\n", 0, true, ""},
      {"text that is no lock, unchanged for a minute", "\x01\x02garbage", 60, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileOf(file_, User(), kStored);
    FileOf(lock_, User(), c.lock);
    if (c.ageSeconds) Age(lock_, c.ageSeconds);

    const Outcome life = Life();

    EXPECT_EQ(life.Note("read"), "300");
    EXPECT_EQ(life.Note("kept"), "400");
    if (c.stored) {
      EXPECT_EQ(ReadAll(file_), "[Mavisto%201.5]\nMain%20Window\\Left=400\n");
      EXPECT_FALSE(fs::exists(fs::symlink_status(lock_))) << "the lock stayed";
      EXPECT_EQ(life.Note("stderr"), "");
    } else {
      EXPECT_EQ(ReadAll(file_), kStored);
      EXPECT_EQ(ReadAll(lock_), c.lock) << "another's lock was removed";
      EXPECT_TRUE(Said(life, c.holder)) << life.Note("stderr");
    }
    fs::remove(lock_);
  }
}

// Regression: run as root with a user's settings folder, a link the user
// put there sent the settings into any file it named (a copy of
// /etc/shadow became 132 bytes of settings).
TEST_F(SettingsFile, RunByRootTheStoreFollowsALinkOnlyIntoAFileOfTheFoldersOwner) {
  if (!IsRoot()) GTEST_SKIP() << "making the files of other users needs root";
  const std::string secret = "root:$6$not-settings:19000:0:99999:7:::\n";
  struct Case {
    const char* name;
    fs::path link, target;
    uid_t targetOwner;
    bool followed;
  };
  const Case cases[] = {
      {"the file: a link to a file of the folder's owner", file_, dotfiles_ / "Freeware.ini", User(), true},
      {"the file: a link to root's file", file_, roots_ / "shadow", 0, false},
      {"the file: a link to another user's file", file_, others_ / "theirs.ini", kOther, false},
      {"the lock: a link to root's file", lock_, roots_ / "shadow", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(korvane_);
    fs::create_directories(korvane_);
    Own(korvane_, User(), UserGroup());
    const std::string earlier = c.link == file_ ? (c.followed ? kStored : secret) : secret;
    FileOf(c.target, c.targetOwner, earlier, 0600);
    if (c.link != file_) FileOf(file_, User(), kStored);
    LinkOf(c.link, c.target);

    const Outcome life = Life();

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link))) << "the link went";
    struct stat st {};
    ASSERT_EQ(stat(c.target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.targetOwner);
    EXPECT_EQ(life.Note("kept"), "400");
    if (c.followed) {
      EXPECT_EQ(life.Note("read"), "300");
      EXPECT_EQ(ReadAll(c.target), "[Mavisto%201.5]\nMain%20Window\\Left=400\n");
    } else {
      EXPECT_EQ(life.Note("read"), c.link == file_ ? "205" : "300");
      EXPECT_EQ(ReadAll(c.target), secret) << "written through the link";
      EXPECT_TRUE(Said(life, "settings not stored: \"" + c.link.string() + "\" is")) << life.Note("stderr");
      if (c.link != file_) {
        EXPECT_EQ(ReadAll(file_), kStored);
      }
    }
  }
}

// A link at the lock into a file of the folder's owner is a lock: judged by
// what it says, and removed as a name (never the file it names) when its
// holder is gone.
TEST_F(SettingsFile, ALinkAtTheLockToAFileOfTheFoldersOwnerIsALock) {
  const std::string abandoned = "4242\nmavisto\nfar-away-host\n";
  FileOf(file_, User(), kStored);
  FileOf(dotfiles_ / "lock", User(), abandoned);
  Age(dotfiles_ / "lock", 60);
  LinkOf(lock_, dotfiles_ / "lock");

  const Outcome life = Life();

  EXPECT_EQ(ReadAll(file_), "[Mavisto%201.5]\nMain%20Window\\Left=400\n");
  EXPECT_EQ(ReadAll(dotfiles_ / "lock"), abandoned);
  EXPECT_FALSE(fs::exists(fs::symlink_status(lock_)));
  EXPECT_EQ(life.Note("stderr"), "");
}

// The user's own links, for the user: followed, as a dotfiles folder has them.
TEST_F(SettingsFile, TheUsersLinkToTheUsersFileIsFollowedForTheUser) {
  FileOf(dotfiles_ / "Freeware.ini", User(), kStored);
  LinkOf(file_, dotfiles_ / "Freeware.ini");

  const Outcome life = Life(/*asUser=*/true);

  EXPECT_EQ(life.Note("read"), "300");
  EXPECT_EQ(ReadAll(dotfiles_ / "Freeware.ini"), "[Mavisto%201.5]\nMain%20Window\\Left=400\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file_)));
  EXPECT_EQ(life.Note("stderr"), "");
}

// A rewrite keeps only what reads as settings: text that does not, and
// comments, go to the backup first, once, and the user is told where.
TEST_F(SettingsFile, TextThatIsNotSettingsIsKeptBesideBeforeTheFileIsReplaced) {
  const fs::path backup = korvane_ / "Freeware.ini.bak";
  struct Case {
    const char* name;
    std::string earlier;
    bool kept;
  };
  const Case cases[] = {
      {"lines that are not settings", "=x\nmy notes, not settings\n[[[\n" + kStored, true},
      {"a comment", "; the picker's place, set by hand\n" + kStored, true},
      {"a comment further down", kStored + "  # was 250\n", true},
      {"settings only", kStored, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(backup);
    FileOf(file_, User(), c.earlier);

    const Outcome first = Life(/*asUser=*/true);

    EXPECT_EQ(first.Note("read"), "300");
    EXPECT_EQ(first.Note("kept"), "400");
    if (!c.kept) {
      EXPECT_FALSE(fs::exists(backup));
      continue;
    }
    EXPECT_EQ(ReadAll(backup), c.earlier);
    EXPECT_TRUE(Said(first, "kept in \"" + backup.string() + "\"")) << first.Note("stderr");
    // Settings only now: the next save leaves the backup as it is.
    Age(backup, 60);
    const auto kept = fs::last_write_time(backup);
    const Outcome second = Life(/*asUser=*/true);
    EXPECT_EQ(second.Note("read"), "400");
    EXPECT_EQ(ReadAll(backup), c.earlier);
    EXPECT_EQ(fs::last_write_time(backup), kept);
  }
}

// Where the text cannot be kept (the backup's name a link into root's
// file), the file is not replaced either.
TEST_F(SettingsFile, TextThatCannotBeKeptIsNotThrownAway) {
  if (!IsRoot()) GTEST_SKIP() << "making root's file needs root";
  const std::string garbage = "=x\nmy notes, not settings\n" + kStored;
  Own(korvane_, User(), UserGroup());
  FileOf(file_, User(), garbage);
  FileOf(roots_ / "shadow", 0, "secret\n", 0600);
  LinkOf(korvane_ / "Freeware.ini.bak", roots_ / "shadow");

  const Outcome life = Life();

  EXPECT_EQ(ReadAll(file_), garbage);
  EXPECT_EQ(ReadAll(roots_ / "shadow"), "secret\n");
  EXPECT_TRUE(Said(life, "settings not stored")) << life.Note("stderr");
}

}  // namespace
