// The link rule for names found in a folder someone else may own: a link is
// followed only into a plain file of the owner of the folder holding it,
// for reading (ReadFileByName) and for saving (WriteFileSafely). The cases
// that matter are those of a process that may write anywhere, root, in a
// user's folder; as an ordinary user the rows with another owner's file
// cannot be made and are skipped.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "AsUser.h"
#include "TempFolder.h"
#include "platform/os/LinkRule.h"
#include "platform/os/SafeFileWriter.h"

namespace fs = std::filesystem;

namespace {

void WritePlain(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

int SaveError(const fs::path& target, const std::string& bytes, TLinkRule rule) {
  TSafeWriteOptions options;
  options.links = rule;
  try {
    WriteFileSafely(target, bytes, options);
    return 0;
  } catch (const EInOutError& e) {
    return e.ErrorCode();
  }
}

const char* StateName(TNamedFileState state) {
  switch (state) {
    case TNamedFileState::Missing: return "missing";
    case TNamedFileState::Read: return "read";
    case TNamedFileState::NotAFile: return "not a file";
    case TNamedFileState::RefusedLink: return "refused link";
    case TNamedFileState::Failed: return "failed";
  }
  return "?";
}

class LinkRule : public testing::Test {
 protected:
  void SetUp() override {
    Mode(temp_.Path(), 0755);
    // The user's folder holds the links; the other's and root's the files they may point at.
    for (const auto& [folder, owner] : {std::pair{mine_, User()}, {others_, kOther}, {roots_, uid_t(0)}}) {
      fs::create_directory(folder);
      if (IsRoot()) Own(folder, owner, gid_t(owner));
    }
  }
  // A file with bytes owned by owner (as root; else ours).
  static void FileOf(const fs::path& path, uid_t owner, const std::string& bytes) {
    WritePlain(path, bytes);
    if (IsRoot()) Own(path, owner, gid_t(owner));
  }
  static void LinkOf(const fs::path& link, const fs::path& to, uid_t owner) {
    fs::create_symlink(to, link);
    if (IsRoot()) Own(link, owner, gid_t(owner));
  }

  TTempFolder temp_{"linkrule"};
  const fs::path mine_ = temp_.Path() / "mine";
  const fs::path others_ = temp_.Path() / "others";
  const fs::path roots_ = temp_.Path() / "roots";
};

TEST_F(LinkRule, ALinkLeadsOnlyIntoAPlainFileOfTheFolderOwner) {
  struct Case {
    const char* what;
    bool needsRoot;  // another owner's file
    std::function<fs::path(const fs::path& mine, const fs::path& others, const fs::path& roots)>
        make;  // the link's target
    TNamedFileState read;
    int saveError;
  };
  const uid_t user = User();
  const Case cases[] = {
      {"a file of the folder's owner", false,
       [&](const fs::path& mine, const fs::path&, const fs::path&) {
         FileOf(mine / "real.ini", user, "earlier");
         return mine / "real.ini";
       },
       TNamedFileState::Read, 0},
      {"a file of the folder's owner elsewhere, by a relative link", false,
       [&](const fs::path&, const fs::path&, const fs::path&) {
         fs::create_directory(temp_.Path() / "dotfiles");
         FileOf(temp_.Path() / "dotfiles" / "real.ini", user, "earlier");
         return fs::path("../dotfiles/real.ini");
       },
       TNamedFileState::Read, 0},
      {"another user's file", true,
       [&](const fs::path&, const fs::path& others, const fs::path&) {
         FileOf(others / "theirs", kOther, "earlier");
         return others / "theirs";
       },
       TNamedFileState::RefusedLink, EACCES},
      {"root's file", true,
       [&](const fs::path&, const fs::path&, const fs::path& roots) {
         FileOf(roots / "shadow", 0, "earlier");
         Mode(roots / "shadow", 0600);
         return roots / "shadow";
       },
       TNamedFileState::RefusedLink, EACCES},
      {"the folder owner's file through a link in another user's folder", true,
       [&](const fs::path& mine, const fs::path& others, const fs::path&) {
         FileOf(mine / "real.ini", user, "earlier");
         LinkOf(others / "hop", mine / "real.ini", kOther);
         return others / "hop";
       },
       TNamedFileState::RefusedLink, EACCES},
      {"nothing (a dangling link)", false,
       [&](const fs::path& mine, const fs::path&, const fs::path&) { return mine / "missing.ini"; },
       TNamedFileState::RefusedLink, EACCES},
      {"a FIFO of the folder's owner", false,
       [&](const fs::path& mine, const fs::path&, const fs::path&) {
         EXPECT_EQ(mkfifo((mine / "pipe").c_str(), 0600), 0);
         if (IsRoot()) Own(mine / "pipe", user, gid_t(user));
         return mine / "pipe";
       },
       TNamedFileState::NotAFile, ENOTSUP},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (SkippedWithoutRoot(c.needsRoot, c.what)) continue;
    const fs::path link = mine_ / ("link" + std::to_string(index++) + ".ini");
    const fs::path target = c.make(mine_, others_, roots_);
    LinkOf(link, target, User());
    const fs::path named = target.is_absolute() ? target : link.parent_path() / target;
    const bool existed = fs::exists(fs::symlink_status(named));

    const TNamedFile read = ReadFileByName(link, TLinkRule::FolderOwnersFile);
    EXPECT_STREQ(StateName(read.state), StateName(c.read));
    EXPECT_EQ(read.bytes, c.read == TNamedFileState::Read ? "earlier" : "");
    // Followed as any link is where the user named the file.
    if (existed && fs::is_regular_file(named)) {
      EXPECT_EQ(ReadFileByName(link, TLinkRule::FollowAny).bytes, "earlier");
    }

    // Saved by this process: root in the user's folder.
    EXPECT_EQ(SaveError(link, "saved", TLinkRule::FolderOwnersFile), c.saveError);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    if (c.saveError == 0) {
      EXPECT_EQ(ReadAll(named), "saved");
    } else if (existed) {
      EXPECT_EQ(fs::status(named).type() == fs::file_type::regular ? ReadAll(named) : "earlier", "earlier");
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(named))) << "made through a dangling link";
    }
  }
}

// The user's own save, in a child with the user's ids: the links of the
// user's folder to the user's files are followed, a link into root's file
// is not, whatever the user may read or write there.
TEST_F(LinkRule, TheUsersOwnLinksAreFollowedForTheUser) {
  FileOf(mine_ / "real.ini", User(), "earlier");
  LinkOf(mine_ / "link.ini", "real.ini", User());
  FileOf(roots_ / "open", 0, "earlier");
  Mode(roots_ / "open", 0666);
  LinkOf(mine_ / "to-root.ini", roots_ / "open", User());

  const Outcome outcome = AsUser([&] {
    const TNamedFile read = ReadFileByName(mine_ / "link.ini", TLinkRule::FolderOwnersFile);
    Note("read", StateName(read.state) + std::string(" ") + read.bytes);
    Note("save.error", std::to_string(SaveError(mine_ / "link.ini", "saved", TLinkRule::FolderOwnersFile)));
    Note("root.read", StateName(ReadFileByName(mine_ / "to-root.ini", TLinkRule::FolderOwnersFile).state));
    Note("root.error", std::to_string(SaveError(mine_ / "to-root.ini", "saved", TLinkRule::FolderOwnersFile)));
  });

  EXPECT_EQ(outcome.Note("read"), "read earlier");
  EXPECT_EQ(outcome.Error(), 0);
  EXPECT_EQ(ReadAll(mine_ / "real.ini"), "saved");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(mine_ / "link.ini")));
  if (IsRoot()) {
    EXPECT_EQ(outcome.Note("root.read"), "refused link");
    EXPECT_EQ(outcome.Error("root"), EACCES);
    EXPECT_EQ(ReadAll(roots_ / "open"), "earlier");
  }
}

}  // namespace
