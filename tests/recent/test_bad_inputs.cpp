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
#include <optional>

#include "RecentGui.h"
#include "recent/PeerPaletteFiles.h"
#include "recent/zoxqcs2_utilz.h"

namespace fs = std::filesystem;

namespace {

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

// The description as the writers get it: Enter is CR LF.
std::string WithCrLf(const std::string& typed) {
  std::string out;
  for (char c : typed) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// What a text file holds from its third line up to the three empty lines.
std::string TextFileDescription(const std::string& file) {
  std::size_t start = file.find("\r\n");
  start = file.find("\r\n", start + 2) + 2;
  std::size_t end = file.rfind("\r\n\r\n\r\n\r\nColor 1\r\n");
  return file.substr(start, end - start);
}

class BadInputs : public PaletteSaves {
 protected:
  // Saves with the memo's current text under `name`, pressing Save.
  void SaveAs(ExportKind kind, const fs::path& name) {
    AnswerSaveDialog({name.string()});
    Save(kind, [&] { ClickOn(desc, desc->btOk); });
  }
  std::string Expected(ExportKind kind, const std::string& description, const fs::path& file) const {
    const std::vector<ColorRef> palette = {kRed, kBlue, kOrange};
    switch (kind) {
      case ekQcsFile: return BuildQcsFile(kGenerator, description, palette);
      case ekHtmlPage: return BuildPageFile(kGenerator, description, file.string(), palette);
      case ekTextFile: return BuildTextFile(kGenerator, description, file.string(), palette);
      case ekGimpPalette: return BuildGimpPaletteFile(description, file.string(), palette);
      case ekCssVariables: return BuildCssVariablesFile(description, palette);
      case ekJsonTokens: return BuildJsonTokensFile(description, palette);
    }
    return {};
  }
};

// ---------------------------------------------------------------- the description

// Every character the keyboard can put into the memo: printable ASCII and
// the printable upper half of Latin-1, in lines, through the real dialog.
std::string EveryTypableCharacter() {
  std::string s;
  for (int c = 0x20; c <= 0x7E; ++c) {
    s += char(c);
    if (c % 32 == 31) s += '\n';
  }
  s += '\n';
  for (int c = 0xA0; c <= 0xFF; ++c) {
    s += char(c);
    if (c % 32 == 31) s += '\n';
  }
  return s;
}

class DescriptionBytes : public BadInputs, public ::testing::WithParamInterface<ExportKind> {};

TEST_P(DescriptionBytes, EveryTypableCharacterIsWrittenAsTyped) {
  const ExportKind kind = GetParam();
  const char* const names[] = {"all.qcs", "all.html", "all.txt", "all.gpl", "all.css", "all.json"};
  const fs::path file = folder / names[kind];
  const std::string typed = EveryTypableCharacter();
  AnswerSaveDialog({file.string()});
  Save(kind, [&] {
    Type(Editor(), typed);
    // The Tab key moves the focus, as in any dialog: it types nothing.
    SendKey(Editor(), Qt::Key_Tab, Qt::NoModifier, "\t");
    ClickOn(desc, desc->btOk);
  });
  const std::string description = WithCrLf(typed);
  EXPECT_EQ(desc->csdesc->Text(), description);
  const std::string written = ReadAll(file);
  EXPECT_EQ(written, Expected(kind, description, file));
  // Independently of the builders: page and text file carry it verbatim.
  if (kind == ekHtmlPage) {
    EXPECT_NE(written.find("<div id=\"krvnedescbx\">" + description + "</div>"), std::string::npos);
  }
  if (kind == ekTextFile) {
    EXPECT_EQ(TextFileDescription(written), description);
  }
}

std::string KindName(const ::testing::TestParamInfo<ExportKind>& info) {
  const char* const names[] = {"Qcs", "Html", "Text", "Gimp", "Css", "Json"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(BadInputs, DescriptionBytes,
                         ::testing::Values(ekQcsFile, ekHtmlPage, ekTextFile, ekGimpPalette, ekCssVariables,
                                           ekJsonTokens),
                         KindName);

// Regression: the memo handed out its text with each no-break space turned
// into a plain space, so a typed 0xA0 was written as 0x20.
TEST_F(BadInputs, NoBreakSpaceIsWrittenAsNoBreakSpace) {
  const fs::path file = folder / "nbsp.txt";
  AnswerSaveDialog({file.string()});
  Save(ekTextFile, [&] {
    Type(Editor(),
         "a\xA0"
         "b");
    ClickOn(desc, desc->btOk);
  });
  EXPECT_EQ(desc->csdesc->Text(),
            "a\xA0"
            "b");
  EXPECT_EQ(ReadAll(file).substr(0, 21),
            "nbsp\r\n3 colors\r\na\xA0"
            "b\r\n");
}

// What the keyboard cannot type can still be pasted: tabs and the control
// characters of both halves of Latin-1. They are text like any other.
TEST_F(BadInputs, PastedControlCharactersAreWrittenAsTheMemoHoldsThem) {
  std::string pasted = "tab\there";
  for (int c = 1; c < 0x20; ++c)
    if (c != '\r' && c != '\n') pasted += char(c);
  pasted += '\x7F';
  for (int c = 0x80; c < 0xA0; ++c) pasted += char(c);
  QApplication::clipboard()->setText(QString::fromLatin1(pasted.data(), qsizetype(pasted.size())));
  const fs::path file = folder / "pasted.txt";
  AnswerSaveDialog({file.string()});
  Save(ekTextFile, [&] {
    SendKey(Editor(), Qt::Key_V, Qt::ControlModifier, "\x16");
    ClickOn(desc, desc->btOk);
  });
  EXPECT_EQ(desc->csdesc->Text(), pasted);
  EXPECT_EQ(TextFileDescription(ReadAll(file)), pasted);
}

// A line break counts as CR LF, two characters toward the 500.
TEST_F(BadInputs, FiveHundredCharactersWithLineBreaksAreWrittenExactly) {
  const std::string line(48, 'm');
  std::string typed;
  for (int i = 0; i < 9; ++i) typed += line + "\n";  // 9 x 50 = 450
  typed += line + "m";                               // 499
  const fs::path file = folder / "limit.txt";
  AnswerSaveDialog({file.string()});
  Save(ekTextFile, [&] {
    Type(Editor(), typed);
    Type(Editor(), "\n");   // would need two: refused
    Type(Editor(), "z");    // the 500th
    Type(Editor(), "q\n");  // no room left
    ClickOn(desc, desc->btOk);
  });
  const std::string description = WithCrLf(typed) + "z";
  ASSERT_EQ(description.size(), 500u);
  EXPECT_EQ(desc->csdesc->Text(), description);
  EXPECT_EQ(ReadAll(file), Expected(ekTextFile, description, file));
  EXPECT_EQ(TextFileDescription(ReadAll(file)), description);
}

TEST_F(BadInputs, APasteBeyondTheLimitIsCutWithoutSplittingALineBreak) {
  struct Case {
    std::string pasted, kept;
  };
  const Case cases[] = {
      {std::string(499, 'x') + "\nyyy", std::string(499, 'x')},  // the break would be 500 and 501
      {std::string(498, 'x') + "\nyyy", std::string(498, 'x') + "\r\n"},
      {std::string(300, 'a') + "\n" + std::string(300, 'b'), std::string(300, 'a') + "\r\n" + std::string(198, 'b')},
  };
  for (const Case& c : cases) {
    desc->csdesc->SetText("");
    QApplication::clipboard()->setText(QString::fromLatin1(c.pasted.data(), qsizetype(c.pasted.size())));
    const fs::path file = folder / "cut.qcs";
    AnswerSaveDialog({file.string()});
    Save(ekQcsFile, [&] {
      SendKey(Editor(), Qt::Key_V, Qt::ControlModifier, "\x16");
      ClickOn(desc, desc->btOk);
    });
    EXPECT_EQ(desc->csdesc->Text(), c.kept) << c.pasted.size();
    EXPECT_EQ(ReadAll(file), Expected(ekQcsFile, c.kept, file));
  }
}

// ---------------------------------------------------------------- file names

struct NameCase {
  ExportKind kind;
  std::string typed;        // as the file system spells it (UTF-8)
  std::string onDisk;       // the name the dialog completes it to
  std::string title;        // page title or first line of the text file, Latin-1
  std::string asText = {};  // the name as the builders get it, Latin-1; empty: as on disk
};

TEST_F(BadInputs, OddFileNamesAreCreatedAsNamedAndTitledByTheStemRule) {
  const NameCase cases[] = {
      {ekHtmlPage, "my warm scheme.html", "my warm scheme.html", "my warm scheme"},
      {ekTextFile, "  leading and trailing  .txt", "  leading and trailing  .txt", "  leading and trailing  "},
      {ekTextFile, "it's \"quoted\".txt", "it's \"quoted\".txt", "it's \"quoted\""},
      {ekHtmlPage, "#1 #top# colours.html", "#1 #top# colours.html", "#1 #top# colours"},
      // A page title goes into the head before the count is filled in.
      {ekHtmlPage, "#NUMOFCOLOR#.html", "#NUMOFCOLOR#.html", "3 colors"},
      {ekTextFile, "#NUMOFCOLOR#.txt", "#NUMOFCOLOR#.txt", "#NUMOFCOLOR#"},
      {ekHtmlPage, "v1.2.final.html", "v1.2.final.html", "v1.2.final"},
      {ekTextFile, "a.txt.b.txt", "a.txt.b.txt", "a.b"},  // every ".txt" goes
      {ekTextFile, "notes.v2", "notes.v2", "notes"},      // its own extension: kept, and dropped from the stem
      {ekTextFile, "trailing dot.", "trailing dot.", "trailing dot"},
      {ekTextFile, ".hidden", ".hidden.txt", ".hidden"},
      {ekQcsFile, "semi;colon`back|bar.qcs", "semi;colon`back|bar.qcs", ""},
      {ekHtmlPage, "\xD0\x97\xD0\xB5\xD0\xBB\xD1\x91\xD0\xBD\xD1\x8B\xD0\xB9 \xE7\xB7\x91.html",
       "\xD0\x97\xD0\xB5\xD0\xBB\xD1\x91\xD0\xBD\xD1\x8B\xD0\xB9 \xE7\xB7\x91.html", "??????? ?", "??????? ?.html"},
      {ekTextFile, "Gr\xC3\xBCn \xCE\xA9mega \xF0\x9F\x8E\xA8.txt", "Gr\xC3\xBCn \xCE\xA9mega \xF0\x9F\x8E\xA8.txt",
       "Gr\xFCn ?mega ?", "Gr\xFCn ?mega ?.txt"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path sub = folder / "names";
    fs::remove_all(sub);
    fs::create_directory(sub);
    desc->csdesc->SetText("desc");
    SaveAs(c.kind, sub / c.typed);
    ASSERT_EQ(Listing(sub), std::vector<std::string>{c.onDisk});
    const std::string written = ReadAll(sub / c.onDisk);
    EXPECT_EQ(written, Expected(c.kind, "desc", sub / (c.asText.empty() ? c.onDisk : c.asText)));
    if (c.kind == ekHtmlPage) {
      EXPECT_NE(written.find("<title>" + c.title + "</title>"), std::string::npos);
      EXPECT_NE(written.find("<h1>" + c.title + "</h1>"), std::string::npos);
    }
    if (c.kind == ekTextFile) {
      EXPECT_EQ(written.substr(0, c.title.size() + 2), c.title + "\r\n");
    }
  }
}

// ---------------------------------------------------------------- a full disk

// A small file system of its own, so filling it harms nothing else.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : at_(at) {
    fs::create_directory(at);
    if (mount("badinputs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0)
      mounted_ = true;
    else
      why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  // Writes a filler until the file system refuses another byte.
  void Fill() const {
    std::FILE* f = std::fopen((at_ / "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    while (std::fwrite("f", 1, 1, f) == 1) {
    }
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(f);
  }
  void Free() const { fs::remove(at_ / "filler"); }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(BadInputs, AFullDiskShowsTheErrorAndKeepsTheEarlierFile) {
  const fs::path disk = folder / "disk";
  SmallDisk small(disk);
  if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (" << small.Why() << ")";
  const fs::path page = disk / "scheme.html";
  desc->csdesc->SetText("first");
  SaveAs(ekHtmlPage, page);
  const std::string earlier = ReadAll(page);
  ASSERT_EQ(earlier, Expected(ekHtmlPage, "first", page));

  small.Fill();
  const std::vector<std::string> before = Listing(disk);
  recent->AddRecentPick(kOrange);
  // Every exception box noted and answered (boxes one after another may
  // share an address: the answerer tells them apart).
  std::vector<std::string> shown;
  ModalAnswerer<QMessageBox> boxes([&](QMessageBox* b) {
    shown.push_back(b->windowTitle().toStdString() + "|" + b->text().toStdString());
    b->button(QMessageBox::Ok)->click();
  });
  desc->csdesc->SetText("second");
  SaveAs(ekHtmlPage, page);              // replacing the earlier page
  SaveAs(ekTextFile, disk / "new.txt");  // a new file
  SaveAs(ekGimpPalette, disk / "new.gpl");
  auto full = [](const fs::path& file) {
    return "Mavisto 1.5|Cannot write \"" + file.string() + "\": " + std::generic_category().message(ENOSPC) + ".";
  };
  EXPECT_EQ(shown, (std::vector<std::string>{full(page), full(disk / "new.txt"), full(disk / "new.gpl")}));
  EXPECT_EQ(ReadAll(page), earlier);
  EXPECT_EQ(Listing(disk), before);  // no temporary, no torn new file

  // With room again the program saves as before.
  small.Free();
  SaveAs(ekHtmlPage, page);
  EXPECT_EQ(ReadAll(page), BuildPageFile(kGenerator, "second", page.string(), {kRed, kBlue, kOrange, kOrange}));
  EXPECT_EQ(Listing(disk), std::vector<std::string>{"scheme.html"});
  EXPECT_EQ(shown.size(), 3u);
}

}  // namespace
