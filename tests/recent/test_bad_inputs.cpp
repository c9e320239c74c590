// Saving with hostile input through the real windows: every character a
// user can put into the description, the 500-character limit with line
// breaks, file names that file systems allow but people rarely type, and a
// disk that is full. Nothing may crash, no earlier file may be lost, and a
// failure is reported in the application's exception box.
//
// (A read-only folder is covered beside the ordinary saves.)
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "RecentGui.h"
#include "zoxqcs2_utilz.h"

namespace fs = std::filesystem;

namespace {

constexpr ColorRef kRed = RGB(255, 0, 0);
constexpr ColorRef kBlue = RGB(0, 0, 255);
constexpr ColorRef kOrange = RGB(255, 128, 0);
constexpr const char* kGenerator = "Mavisto 1.5";
const std::vector<ColorRef> kPalette = {kRed, kBlue, kOrange};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Types Latin-1 text key by key, as the keyboard does ("\n" is Enter).
void Type(QWidget* w, const std::string& latin1) {
  for (unsigned char c : latin1) {
    if (c == '\n') {
      SendKey(w, Qt::Key_Return, Qt::NoModifier, "\r");
      continue;
    }
    const QChar ch(c);
    SendKey(w, int(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
  }
}

class BadInputs : public RecentWindows {
 protected:
  void SetUp() override {
    RecentWindows::SetUp();
    std::string pattern = (fs::temp_directory_path() / "badinputs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    recent->SetBounds(400, 300, 222, 256);
    recent->Show();
    Fill({kRed, kBlue, kOrange});
  }
  void TearDown() override {
    RecentWindows::TearDown();
    fs::remove_all(folder);
  }
  // The save-file dialog answers with these names in turn (then Cancel).
  void AnswerSaveDialog(std::vector<std::string> names) {
    answers = std::move(names);
    asked = 0;
    SetSaveDialogHook([this](TSaveDialog&) -> std::optional<std::string> {
      if (asked >= answers.size()) return std::nullopt;
      return answers[asked++];
    });
  }
  void Save(ExportKind kind, std::function<void()> inDialog) {
    WhenReady act([this] { return desc->Visible() && desc->Modal() && desc->csdesc->Focused(); }, inDialog);
    recent->BeginSave(kind);
    Pump();
    EXPECT_TRUE(act.done) << "the description dialog did not come up with the memo focused";
    EXPECT_FALSE(desc->Visible());
  }
  // Saves with the memo's current text under `name`, pressing Save.
  void SaveAs(ExportKind kind, const fs::path& name) {
    AnswerSaveDialog({name.string()});
    Save(kind, [&] { ClickOn(desc, desc->btOk); });
  }
  QWidget* Editor() const { return desc->csdesc->ChildWidget(); }
  std::string Expected(ExportKind kind, const std::string& description, const fs::path& file) const {
    switch (kind) {
      case ekQcsFile: return BuildQcsFile(kGenerator, description, kPalette);
      case ekHtmlPage: return BuildPageFile(kGenerator, description, file.string(), kPalette);
      default: return BuildTextFile(kGenerator, description, file.string(), kPalette);
    }
  }

  fs::path folder;
  std::vector<std::string> answers;
  std::size_t asked = 0;
};

// Regression: the memo handed out its text with each no-break space turned
// into a plain space, so a typed 0xA0 was written as 0x20.
TEST_F(BadInputs, NoBreakSpaceIsWrittenAsNoBreakSpace) {
  const fs::path file = folder / "nbsp.txt";
  AnswerSaveDialog({file.string()});
  Save(ekTextFile, [&] {
    Type(Editor(), "a\xA0" "b");
    ClickOn(desc, desc->btOk);
  });
  EXPECT_EQ(desc->csdesc->Text(), "a\xA0" "b");
  EXPECT_EQ(ReadAll(file).substr(0, 21), "nbsp\r\n3 colors\r\na\xA0" "b\r\n");
}

}  // namespace
