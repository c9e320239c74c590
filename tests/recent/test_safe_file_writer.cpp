// The safe file writer: a file is replaced only by complete new content, and
// a failed save leaves the folder exactly as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "recent/SafeFileWriter.h"

namespace fs = std::filesystem;

namespace {

void WritePlain(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool IsRoot() { return geteuid() == 0; }

class SafeFileWriter : public testing::Test {
 protected:
  // Runs the write, expects EInOutError with that errno, and returns it.
  static int FailedWriteCode(const fs::path& target, const std::string& bytes) {
    try {
      WriteFileSafely(target, bytes);
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Path(), target);
      EXPECT_EQ(std::string(e.what()), std::generic_category().message(e.ErrorCode()));
      return e.ErrorCode();
    }
    ADD_FAILURE() << "no EInOutError for " << target;
    return 0;
  }

  TTempFolder temp_{"safewriter"};
  const fs::path folder_ = temp_.Path();
};

TEST_F(SafeFileWriter, WritesANewFileExactly) {
  const std::string bytes = std::string("line\r\n\0\xFF", 8) + std::string(100000, 'x');
  WriteFileSafely(folder_ / "new.qcs", bytes);

  EXPECT_EQ(ReadAll(folder_ / "new.qcs"), bytes);
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"new.qcs"});
}

TEST_F(SafeFileWriter, ReplacesALongerFileAndKeepsItsPermissions) {
  const fs::path target = folder_ / "scheme.html";
  WritePlain(target, std::string(5000, 'o'));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);

  WriteFileSafely(target, "new");

  EXPECT_EQ(ReadAll(target), "new");  // no tail of the earlier content
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"scheme.html"});
}

TEST_F(SafeFileWriter, EmptyContentGivesAnEmptyFile) {
  WritePlain(folder_ / "e.txt", "old");
  WriteFileSafely(folder_ / "e.txt", "");
  EXPECT_TRUE(fs::is_regular_file(folder_ / "e.txt"));
  EXPECT_EQ(ReadAll(folder_ / "e.txt"), "");
}

TEST_F(SafeFileWriter, WritesThroughASymbolicLink) {
  WritePlain(folder_ / "real.txt", "old");
  fs::create_symlink("real.txt", folder_ / "link.txt");

  WriteFileSafely(folder_ / "link.txt", "new");

  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "link.txt")));
  EXPECT_EQ(ReadAll(folder_ / "real.txt"), "new");
  EXPECT_EQ(Listing(folder_), (std::vector<std::string>{"link.txt", "real.txt"}));
}

TEST_F(SafeFileWriter, ReadOnlyFolderKeepsTheEarlierFileAndLeavesNoTemporary) {
  const fs::path target = folder_ / "scheme.qcs";
  WritePlain(target, "earlier");
  const auto before = Listing(folder_);

  TReadOnlyFolder readOnly(folder_);
  if (!readOnly.ReadOnly()) GTEST_SKIP() << "running as root and cannot mount read-only";
  const int expected = readOnly.Mounted() ? EROFS : EACCES;

  EXPECT_EQ(FailedWriteCode(target, "replacement"), expected);
  EXPECT_EQ(FailedWriteCode(folder_ / "fresh.qcs", "new"), expected);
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
  const int code = FailedWriteCode(target, std::string(64 * 1024, 'n'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);

  EXPECT_EQ(code, EFBIG);
  EXPECT_EQ(ReadAll(target), "earlier");
  EXPECT_EQ(Listing(folder_), before);
}

TEST_F(SafeFileWriter, RefusesWhatIsNotAFileItMayReplace) {
  fs::create_directory(folder_ / "folder.qcs");
  WritePlain(folder_ / "folder.qcs" / "inside", "kept");
  WritePlain(folder_ / "plain", "kept");
  ASSERT_EQ(mkfifo((folder_ / "pipe.txt").c_str(), 0600), 0);
  const auto before = Listing(folder_);

  EXPECT_EQ(FailedWriteCode(folder_ / "folder.qcs", "x"), EISDIR);
  EXPECT_EQ(FailedWriteCode(folder_ / "plain" / "child.qcs", "x"), ENOTDIR);
  EXPECT_EQ(FailedWriteCode(folder_ / "pipe.txt", "x"), ENOTSUP);  // never swapped for a file
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe.txt"));

  EXPECT_EQ(ReadAll(folder_ / "folder.qcs" / "inside"), "kept");
  EXPECT_EQ(ReadAll(folder_ / "plain"), "kept");
  EXPECT_EQ(Listing(folder_), before);
}

TEST_F(SafeFileWriter, ReadOnlyFileIsNotReplaced) {
  if (IsRoot()) GTEST_SKIP() << "root may write read-only files, in place as well";
  const fs::path target = folder_ / "locked.txt";
  WritePlain(target, "earlier");
  fs::permissions(target, fs::perms::owner_read);

  EXPECT_EQ(FailedWriteCode(target, "new"), EACCES);
  EXPECT_EQ(ReadAll(target), "earlier");
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"locked.txt"});
}

}  // namespace
