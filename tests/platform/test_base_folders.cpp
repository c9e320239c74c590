// The per-user base folders as the program's readers take them: the
// settings store's folder and the private runtime folder. A variable holding
// a relative path (or nothing) is ignored for the default below the home,
// never taken relative to the folder the program was started from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/os/RegIniFile.h"
#include "platform/os/RuntimeFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets a variable for one scope (nullopt: unset) and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs from a folder of its own, so a relative value would resolve there.
class BaseFolders : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(home_);
    fs::create_directory(start_);
    fs::create_directory(start_ / "relative");
    before_ = fs::current_path();
    fs::current_path(start_);
  }
  void TearDown() override { fs::current_path(before_); }

  TTempFolder temp_{"basefolders"};
  const fs::path home_ = temp_.Path() / "home";
  const fs::path start_ = temp_.Path() / "start";
  fs::path before_;
};

struct Case {
  const char* name;
  std::optional<std::string> value;  // relative to the temporary folder when it starts with "@"
  const char* expected;              // below the temporary folder; "home/.config" is the default
};

std::optional<std::string> Resolve(const std::optional<std::string>& value, const fs::path& temp) {
  if (!value || value->empty() || (*value)[0] != '@') return value;
  return (temp / value->substr(1)).string();
}

TEST_F(BaseFolders, TheSettingsFolderTakesOnlyAnAbsoluteXdgConfigHome) {
  const Case cases[] = {
      {"absolute", "@cfg", "cfg"},
      {"absolute with a trailing slash", "@cfg/", "cfg"},
      {"relative", "relative/cfg", "home/.config"},
      {"relative to here", "./cfg", "home/.config"},
      {"a tilde is no home", "~/cfg", "home/.config"},
      {"empty", "", "home/.config"},
      {"unset", std::nullopt, "home/.config"},
  };
  ScopedVariable home("HOME", home_.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable config("XDG_CONFIG_HOME", Resolve(c.value, temp_.Path()));
    EXPECT_EQ(TRegIniFile::StoreLocation(), (temp_.Path() / c.expected).string());
  }
}

TEST_F(BaseFolders, ARelativeHomeIsTheAccountsHome) {
  ScopedVariable home("HOME", "relative");
  ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
  const std::string location = TRegIniFile::StoreLocation();
  EXPECT_EQ(location.front(), '/') << location;
  EXPECT_EQ(fs::path(location).filename(), ".config");
}

TEST_F(BaseFolders, TheRuntimeFolderTakesOnlyAnAbsoluteRuntimeOrCacheFolder) {
  // A private folder by each name, so only the name's form decides.
  for (const char* name : {"run", "relative/run", "cache", "relative/cache"}) {
    fs::create_directories(temp_.Path() / name);
    fs::create_directories(start_ / name);
    ::chmod((temp_.Path() / name).c_str(), 0700);
    ::chmod((start_ / name).c_str(), 0700);
  }
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  const std::string runBelow = std::string("/mavisto/run-") + host;
  struct Row {
    const char* name;
    std::optional<std::string> runtime, cache;
    std::string expected;  // below the temporary folder
  };
  const Row rows[] = {
      {"absolute runtime folder", "@run", "@cache", "run"},
      {"relative runtime folder: the cache's", "relative/run", "@cache", "cache" + runBelow},
      {"empty runtime folder: the cache's", "", "@cache", "cache" + runBelow},
      {"relative cache: the home's", "relative/run", "relative/cache", "home/.cache" + runBelow},
      {"unset both: the home's", std::nullopt, std::nullopt, "home/.cache" + runBelow},
  };
  ScopedVariable home("HOME", home_.string());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScopedVariable runtime("XDG_RUNTIME_DIR", Resolve(r.runtime, temp_.Path()));
    ScopedVariable cache("XDG_CACHE_HOME", Resolve(r.cache, temp_.Path()));
    EXPECT_EQ(PrivateRuntimeFolder(), (temp_.Path() / r.expected).string());
  }
}

}  // namespace
