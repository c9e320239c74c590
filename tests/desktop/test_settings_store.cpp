// The per-user settings store: typed integers in an INI file under the
// user's configuration folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/os/RegIniFile.h"
#include "NotAFile.h"

namespace {

// Checks the INI-backed settings store through real files in a temporary folder. The fixture
// points XDG_CONFIG_HOME at that folder, so this has to happen before a test makes its first
// store. The tests write through one store object, call UpdateFile, and then read through a second
// object or from the file's text. The last test puts things that are not regular files where the
// INI file belongs and compares the folder before and after.
constexpr const char* kMainKey = "Software\\Korvane\\Freeware\\Mavisto 1.5\\Main Window";

class SettingsStore : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
  }
  // Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
  // contains check in the caller.
  QString FileText(const QString& relative) {
    QFile f(config_.path() + "/" + relative);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  // Hidden and System make dot files, FIFOs and broken links count too; sorting by name lets two
  // listings be compared directly.
  static QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
  QTemporaryDir config_;
};

TEST_F(SettingsStore, IntegersSurviveInTheUsersConfigurationFolder) {
  {
    TRegIniFile store(kMainKey);
    store.WriteInteger("", "Left", 205);
    store.WriteInteger("", "Top", -148);
    store.UpdateFile();
  }
  EXPECT_EQ(TRegIniFile::StoreLocation(), config_.path().toStdString());
  // The key path picks the file: Software\Korvane\Freeware\... ends up in Korvane/Freeware.ini.
  QString text = FileText("Korvane/Freeware.ini");
  EXPECT_TRUE(text.contains("Left=205")) << text.toStdString();
  EXPECT_TRUE(text.contains("Top=-148")) << text.toStdString();

  TRegIniFile again(kMainKey);
  EXPECT_EQ(again.ReadInteger("", "Left", 0), 205);
  EXPECT_EQ(again.ReadInteger("", "Top", 0), -148);
  EXPECT_TRUE(again.ValueExists("", "Left"));
  EXPECT_FALSE(again.ValueExists("", "Width"));
  EXPECT_EQ(again.ReadInteger("", "Width", 222), 222);
  // Another key path of the same program does not see these values.
  TRegIniFile other("Software\\Korvane\\Freeware\\Mavisto 1.5\\Recent Picks Window");
  EXPECT_FALSE(other.ValueExists("", "Left"));
}

TEST_F(SettingsStore, TextWhereAnIntegerIsReadIsATypeError) {
  struct Case {
    const char* stored;
    bool integer;
    int value;
  };
  // Unsigned 32-bit text wraps to the signed value, so 4294967295 (2^32 - 1) reads as -1, while
  // 99999999999 does not fit in 32 bits and is an error.
  const Case cases[] = {
      {"42", true, 42},   {"-7", true, -7}, {"4294967295", true, -1},  {"abc", false, 0},
      {"12.5", false, 0}, {"", false, 0},   {"99999999999", false, 0}, {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    TRegIniFile store(kMainKey);
    store.WriteString("", "Left", c.stored);
    store.UpdateFile();
    TRegIniFile reader(kMainKey);
    if (c.integer) {
      EXPECT_EQ(reader.ReadInteger("", "Left", 0), c.value) << c.stored;
    } else {
      try {
        reader.ReadInteger("", "Left", 0);
        // Reached only when ReadInteger returned without throwing.
        ADD_FAILURE() << "no error for \"" << c.stored << "\"";
      } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Left'");
      }
    }
  }
}

TEST_F(SettingsStore, SectionsAreSubkeys) {
  TRegIniFile store("Software\\Korvane");
  store.WriteInteger("Freeware\\Mavisto 1.5\\Main Window", "Left", 1);
  store.WriteString("Freeware\\Mavisto 1.5\\Main Window", "Name", "x");
  store.UpdateFile();
  // The same key reached from a deeper root.
  TRegIniFile deeper(kMainKey);
  // Root and section join into one path: Software\Korvane plus the section used above equals
  // kMainKey, read here with an empty section.
  EXPECT_EQ(deeper.ReadInteger("", "Left", 0), 1);
  std::vector<std::string> keys = store.ReadSection("Freeware\\Mavisto 1.5\\Main Window");
  EXPECT_EQ(keys, (std::vector<std::string>{"Left", "Name"}));
  store.DeleteKey("Freeware\\Mavisto 1.5\\Main Window", "Name");
  EXPECT_FALSE(store.ValueExists("Freeware\\Mavisto 1.5\\Main Window", "Name"));
  store.EraseSection("Freeware\\Mavisto 1.5\\Main Window");
  EXPECT_TRUE(store.ReadSection("Freeware\\Mavisto 1.5\\Main Window").empty());
}

// Regression: a FIFO in place of the file blocked the first read for ever.
TEST_F(SettingsStore, APathThatIsNotAFileReadsAsMissingAndIsNeverWrittenOver) {
  const QString folder = config_.path() + "/Korvane";
  const std::string file = (folder + "/Freeware.ini").toStdString();
  for (const TNotAFileCase& c : kNotAFileCases) {
    SCOPED_TRACE(c.name);
    // The cases share one configuration folder, so each starts by clearing what the previous one
    // left.
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
    ASSERT_TRUE(MakeNotAFile(c.kind, file));
    const QStringList before = Entries(folder);
    {
      // Declared before the store, so it is destroyed after it and also covers the store's
      // constructor and destructor.
      TFifoWatchdog watchdog(file);
      TRegIniFile store(kMainKey);
      EXPECT_FALSE(store.ValueExists("", "Left"));
      EXPECT_EQ(store.ReadInteger("", "Left", 205), 205);
      EXPECT_TRUE(store.ReadSection("").empty());
      // Kept for this store's life, as a file that could not be saved.
      store.WriteInteger("", "Left", 300);
      store.WriteString("", "Name", "x");
      EXPECT_EQ(store.ReadInteger("", "Left", 0), 300);
      EXPECT_EQ(store.ReadSection(""), (std::vector<std::string>{"Left", "Name"}));
      store.DeleteKey("", "Name");
      EXPECT_FALSE(store.ValueExists("", "Name"));
      store.UpdateFile();
      EXPECT_FALSE(watchdog.Fired()) << "the store waited on the FIFO";
    }
    // Checked after the block, when the store's destructor has run as well.
    EXPECT_EQ(FileTypeAt(file), c.type);
    // The link could stay in place while its target was replaced, so the target is checked too.
    if (c.kind == TNotAFile::LinkToFifo) {
      EXPECT_EQ(FileTypeAt(file + ".fifo"), S_IFIFO);
    }
    EXPECT_EQ(Entries(folder), before) << "no lock file, no temporary file";
    // A new store does not see the 300, which lived only in the first store's memory.
    EXPECT_FALSE(TRegIniFile(kMainKey).ValueExists("", "Left"));
  }
}

}  // namespace
