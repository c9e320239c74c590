// Saving the palette through the real windows: the description dialog, the
// save-file dialog (its hook, and once the real dialog), the files written,
// the error box; and the Info dialog.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "EventLoop.h"
#include "recent/MakerSite.h"
#include "RecentGui.h"
#include "platform/os/Shell.h"
#include "recent/PeerPaletteFiles.h"
#include "recent/zoxqcs2_utilz.h"

namespace fs = std::filesystem;

namespace {

// Types text into a widget key by key, as the keyboard does ("\n" is Enter).
void Type(QWidget* w, const QString& text) {
  // Each press is followed at once by its release. sendEvent returns only when the widget has
  // dealt with the event, so the characters arrive in order and the text can be read right after
  // the loop.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    // Qt numbers its Latin letter keys by their capitals, so "y" goes out as key 0x59 while its
    // text stays the small "y".
    int key = ch == '\n' ? int(Qt::Key_Return) : int(ch.toUpper().unicode());
    QString t = ch == '\n' ? QString("\r") : QString(ch);
    if (ch.isHighSurrogate() && i + 1 < text.size()) t += text[++i];  // one character, one key
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
    QApplication::sendEvent(w, &release);
  }
}

using RecentSave = PaletteSaves;

// ---------------------------------------------------------------- the description dialog

struct KindCase {
  const char* name;
  ExportKind kind;
  const char* title;
  const char* filter;
  const char* defaultExt;
  const char* fileName;  // as the dialog completes the typed "Spring"
};

class SaveKinds : public RecentSave, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SaveKinds, SaveWritesWhatTheBuilderMakesOfPaletteAndTypedDescription) {
  const KindCase& k = GetParam();
  AnswerSaveDialog({(folder / "Spring").string()});
  Save(k.kind, [&] {
    EXPECT_EQ(desc->Left(), 415);
    EXPECT_EQ(desc->Top(), 315);
    EXPECT_EQ(desc->Tag, k.kind);
    EXPECT_EQ(desc->csdesc->Tag, 0);
    // Markup, separators of the QCS record and a line break, all kept as typed.
    Type(Editor(), "<b>Warm</b> & cold;`\nsecond \"line\"");
    ClickOn(desc, desc->btOk);
  });
  const std::string description = "<b>Warm</b> & cold;`\r\nsecond \"line\"";
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Title, k.title);
  EXPECT_EQ(seen[0].Filter, k.filter);
  EXPECT_EQ(seen[0].DefaultExt, k.defaultExt);
  EXPECT_FALSE(seen[0].DescriptionShown);  // hidden before the name is asked for
  EXPECT_EQ(seen[0].MemoTag, 1);

  const fs::path file = folder / k.fileName;
  ASSERT_EQ(recent->SavDlg->FileName, file.string());
  const std::vector<ColorRef> palette = {kRed, kBlue, kOrange};
  std::string expected;
  switch (k.kind) {
    case ekQcsFile: expected = BuildQcsFile(kGenerator, description, palette); break;
    case ekHtmlPage: expected = BuildPageFile(kGenerator, description, file.string(), palette); break;
    case ekTextFile: expected = BuildTextFile(kGenerator, description, file.string(), palette); break;
    case ekGimpPalette: expected = BuildGimpPaletteFile(description, file.string(), palette); break;
    case ekCssVariables: expected = BuildCssVariablesFile(description, palette); break;
    case ekJsonTokens: expected = BuildJsonTokensFile(description, palette); break;
  }
  EXPECT_EQ(ReadAll(file), expected);
  EXPECT_EQ(Listing(folder), std::vector<std::string>{k.fileName});
  EXPECT_EQ(desc->csdesc->Text(), description);  // kept for the next save
  if (k.kind == ekHtmlPage) {
    EXPECT_NE(expected.find("<title>Spring</title>"), std::string::npos);
    EXPECT_NE(expected.find(">" + description + "</div>"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(RecentSave, SaveKinds,
                         ::testing::Values(KindCase{"Qcs", ekQcsFile, "Save Recent Picks as QCS...",
                                                    "QCS Color Scheme (*.qcs)|*.qcs", "*.qcs", "Spring.qcs"},
                                           KindCase{"Html", ekHtmlPage, "Save Recent Picks as Web Page...",
                                                    "HTML Web Page (*.html)|*.html|HTM Web Page (*.htm)|*.htm",
                                                    "*.html", "Spring.html"},
                                           KindCase{"Text", ekTextFile, "Save Recent Picks as Text File...",
                                                    "Text File (*.txt)|*.txt", "*.txt", "Spring.txt"},
                                           KindCase{"Gimp", ekGimpPalette, "Save Recent Picks as GIMP Palette...",
                                                    "GIMP Palette (*.gpl)|*.gpl", "*.gpl", "Spring.gpl"},
                                           KindCase{"Css", ekCssVariables, "Save Recent Picks as CSS Variables...",
                                                    "CSS Variables (*.css)|*.css", "*.css", "Spring.css"},
                                           KindCase{"Json", ekJsonTokens, "Save Recent Picks as JSON Tokens...",
                                                    "JSON Tokens (*.json)|*.json", "*.json", "Spring.json"}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(RecentSave, DialogIsLaidOutAsDesigned) {
  EXPECT_EQ(desc->Caption(), "Add Description");
  EXPECT_EQ(desc->ClientWidth(), 222);
  EXPECT_EQ(desc->ClientHeight(), 256);
  EXPECT_EQ(desc->lbcommand->Caption(), "Add description for the color scheme :");
  EXPECT_EQ(desc->lbcommand->Left(), 10);
  EXPECT_EQ(desc->lbcommand->Top(), 34);
  EXPECT_TRUE(desc->lbcommand->AutoSize());  // the whole caption shows, at least the designed 166 pixels
  EXPECT_GE(desc->lbcommand->Width(), 166);
  // Bounds takes left, top, width and height: the memo ends at 51 + 175 = 226, three pixels above
  // the buttons at 229.
  EXPECT_EQ(desc->csdesc->BoundsRect(), Bounds(10, 51, 201, 175));
  // The limit that the test with five hundred characters runs into.
  EXPECT_EQ(desc->csdesc->MaxLength(), 500);
  EXPECT_EQ(desc->csdesc->ScrollBars(), ssVertical);
  EXPECT_TRUE(desc->csdesc->FrameVisible());
  EXPECT_EQ(desc->csdesc->FrameColor(), 0xC5C5C5u);
  EXPECT_EQ(desc->btOk->BoundsRect(), Bounds(143, 229, 41, 20));
  EXPECT_EQ(desc->btOk->Hint(), "Save");
  EXPECT_EQ(desc->btCancel->BoundsRect(), Bounds(36, 229, 41, 20));
  EXPECT_EQ(desc->btCancel->Hint(), "Cancel");
  EXPECT_EQ(desc->btsisclose->BoundsRect(), Bounds(192, 8, 21, 13));
  EXPECT_EQ(desc->btsisclose->Hint(), "Cancel");
}

TEST_F(RecentSave, CloseKeepsTheTextCancelEmptiesItAndNeitherWrites) {
  // No names are queued, so the one save below that gets as far as the save-file dialog meets
  // Cancel there.
  AnswerSaveDialog({});
  desc->csdesc->SetText("kept text");
  Save(ekQcsFile, [&] {
    EXPECT_EQ(desc->csdesc->SelLength(), 9);  // all selected: typing replaces it
    ClickOn(desc, desc->btsisclose);
  });
  EXPECT_EQ(desc->csdesc->Text(), "kept text");
  EXPECT_EQ(desc->csdesc->Tag, 0);

  // Closing through the host widget must act like the close button, not like Cancel: the text
  // stays.
  Save(ekHtmlPage, [&] { desc->HostWidget()->close(); });  // the desktop's close
  EXPECT_EQ(desc->csdesc->Text(), "kept text");

  Save(ekTextFile, [&] { ClickOn(desc, desc->btCancel); });
  EXPECT_EQ(desc->csdesc->Text(), "");
  EXPECT_EQ(desc->csdesc->Tag, 0);

  Save(ekTextFile, [&] {
    EXPECT_EQ(desc->csdesc->Text(), "");  // the next showing starts empty
    Type(Editor(), "typed");
    ClickOn(desc, desc->btOk);  // Save, then Cancel in the save-file dialog
  });
  // Four saves were started; the three dismissed in the description dialog never reached the
  // question for a name.
  EXPECT_EQ(seen.size(), 1u);  // only Save asked for a name
  EXPECT_EQ(desc->csdesc->Text(), "typed");
  EXPECT_TRUE(Listing(folder).empty());
}

// The old description is selected when the dialog shows, so the first key removes it and only
// "new" may reach the file.
TEST_F(RecentSave, TypingReplacesTheSelectedDescription) {
  AnswerSaveDialog({(folder / "a.qcs").string()});
  desc->csdesc->SetText("old description");
  Save(ekQcsFile, [&] {
    Type(Editor(), "new");
    ClickOn(desc, desc->btOk);
  });
  EXPECT_EQ(ReadAll(folder / "a.qcs"), BuildQcsFile(kGenerator, "new", {kRed, kBlue, kOrange}));
}

TEST_F(RecentSave, FiveHundredCharactersAreWrittenInFullAndTheMemoRefusesMore) {
  AnswerSaveDialog({(folder / "long.qcs").string()});
  const std::string full(500, 'x');
  desc->csdesc->SetText(full);
  Save(ekQcsFile, [&] {
    // Puts the caret after the last character and drops the selection the dialog starts with.
    // Without this the "y" would replace all 500 characters instead of being refused.
    desc->csdesc->SetCaretPos({500, 0});
    Type(Editor(), "y");
    ClickOn(desc, desc->btOk);
  });
  EXPECT_EQ(desc->csdesc->Text(), full);
  EXPECT_EQ(ReadAll(folder / "long.qcs"), BuildQcsFile(kGenerator, full, {kRed, kBlue, kOrange}));
}

TEST_F(RecentSave, TextOutsideLatin1BecomesQuestionMarksInDescriptionAndName) {
  // The name as the file system spells it (UTF-8); the stem written in Latin-1.
  AnswerSaveDialog({(folder / "Fr\xC3\xBChling \xE6\x98\xA5.txt").string()});
  Save(ekTextFile, [&] {
    Type(Editor(),
         QString::fromUtf8("5 \xE2\x82\xAC gr\xC3\xBCn \xF0\x9F\x8E\xA8"));  // euro, u umlaut, a palette emoji
    ClickOn(desc, desc->btOk);
  });
  const std::string text = ReadAll(folder / "Fr\xC3\xBChling \xE6\x98\xA5.txt");
  // One question mark stands for each character, not for each byte or code unit: the emoji, two
  // UTF-16 units, gives one. The u umlaut fits Latin-1 and becomes the single byte FC.
  EXPECT_EQ(text, BuildTextFile(kGenerator, "5 ? gr\xFCn ?", "Fr\xFChling ?.txt", {kRed, kBlue, kOrange}));
  // Eight letters, a space, a question mark and CR LF make 12 bytes: the first line is the name
  // without ".txt".
  EXPECT_EQ(text.substr(0, 12), "Fr\xFChling ?\r\n");
}

// The GIMP palette is UTF-8: a name taken from the file's stem keeps every
// character of the name, a byte no encoding decodes becomes U+FFFD, and the
// memo's Latin-1 description is written in UTF-8.
TEST_F(RecentSave, AGimpPaletteNamedAfterItsFileKeepsEveryCharacterOfTheName) {
  const std::string spring = "Fr\xC3\xBChling \xE6\x98\xA5.gpl", odd = "odd \xFF.gpl";
  AnswerSaveDialog({(folder / spring).string(), (folder / odd).string()});
  const auto save = [&] {
    Save(ekGimpPalette, [&] {
      Type(Editor(), QString::fromUtf8("\n5 \xE2\x82\xAC gr\xC3\xBCn"));  // an empty first line: the stem names it
      ClickOn(desc, desc->btOk);
    });
  };
  save();
  const std::string rest =
      "\nColumns: 6\n# 5 ? gr\xC3\xBCn\n"
      "255   0   0\t#FF0000\n  0   0 255\t#0000FF\n255 128   0\t#FF8000\n";
  EXPECT_EQ(ReadAll(folder / spring), "GIMP Palette\nName: Fr\xC3\xBChling \xE6\x98\xA5" + rest);
  save();
  EXPECT_EQ(ReadAll(folder / odd), "GIMP Palette\nName: odd \xEF\xBF\xBD" + rest);
}

// ---------------------------------------------------------------- the real save-file dialog

void PressSave(QFileDialog* d) {
  // The object names used here and for the name field belong to Qt's own file dialog; a native one
  // has no such children. A failed assertion leaves only this helper, without the click.
  auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_TRUE(box && box->button(QDialogButtonBox::Save));
  box->button(QDialogButtonBox::Save)->click();
}

// No answer is queued for the hook here, so Save opens a real QFileDialog, which the answerer
// fills in and accepts while it is modal.
TEST_F(RecentSave, TheRealSaveDialogNamesTheWebPage) {
  recent->SavDlg->InitialDir = folder.string();
  ModalAnswerer<QFileDialog> answer([this](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Save Recent Picks as Web Page...");
    EXPECT_EQ(d->nameFilters(), (QStringList{"HTML Web Page (*.html)", "HTM Web Page (*.htm)"}));
    EXPECT_FALSE(desc->Visible());
    // Typed without an extension: the first filter in the list has to supply ".html".
    d->findChild<QLineEdit*>("fileNameEdit")->setText("Spring");
    PressSave(d);
  });
  Save(ekHtmlPage, [&] {
    Type(Editor(), "Warm and cold");
    ClickOn(desc, desc->btOk);
  });
  EXPECT_EQ(answer.answered, 1);
  const fs::path file = fs::canonical(folder) / "Spring.html";
  ASSERT_TRUE(fs::exists(file));
  // The expected page is built from the bare name, so nothing of the folder's path may show in the
  // file.
  EXPECT_EQ(ReadAll(file), BuildPageFile(kGenerator, "Warm and cold", "Spring.html", {kRed, kBlue, kOrange}));
}

// ---------------------------------------------------------------- a failing save

// A place the save cannot write: a read-only bind mount of the folder as
// root (root writes through permission bits), a read-only folder and file
// otherwise (a read-only folder alone lets the file be written in place).
class ReadOnlyPlace {
 public:
  ReadOnlyPlace(const fs::path& folder, const fs::path& file) : folder_(folder), file_(file) {
    // Root is never stopped by permission bits, so only an ordinary user can rely on them.
    if (geteuid() != 0) {
      fs::permissions(file, fs::perms::owner_read);
      // Read and search permission remain, so the test can still list the folder and read the
      // file, while making, renaming or removing entries in it is refused.
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
      readOnly_ = true;
      return;
    }
    // Linux ignores the read-only flag on the call that makes a bind mount, hence a second call
    // that remounts it. Binding the folder onto itself confines the effect to this folder.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    // Set before the remount is tried, so the destructor takes the mount away even if that fails.
    bound_ = true;
    readOnly_ = mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyPlace() {
    // Detaches the mount even while something still has a file open in it.
    if (bound_) umount2(folder_.c_str(), MNT_DETACH);
    if (geteuid() != 0) {
      // Without write permission on the folder its contents could not be deleted later.
      fs::permissions(folder_, fs::perms::owner_all);
      fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    }
  }
  bool ReadOnly() const { return readOnly_; }

 private:
  fs::path folder_, file_;
  bool bound_ = false;
  bool readOnly_ = false;
};

TEST_F(RecentSave, AFailedSaveShowsTheErrorNamingTheFileAndKeepsTheEarlierFile) {
  // A folder name Latin-1 can hold only in part: the box shows 8-bit text.
  const fs::path place = folder / "Gr\xC3\xBCn \xE7\xB7\x91";
  fs::create_directory(place);
  const fs::path target = place / "scheme.qcs";
  // One name for each save, in order: the first write, the failing one to the same file, and the
  // one that works again.
  AnswerSaveDialog({target.string(), target.string(), (folder / "elsewhere.qcs").string()});
  Save(ekQcsFile, [&] { ClickOn(desc, desc->btOk); });
  const std::string earlier = ReadAll(target);
  ASSERT_EQ(earlier, BuildQcsFile(kGenerator, "", {kRed, kBlue, kOrange}));

  // Changes the palette after the first save. Otherwise a save that wrongly went through would
  // leave the same bytes, and the comparison with the earlier file would not notice.
  recent->AddRecentPick(kOrange);
  std::vector<std::string> shown;
  {
    ReadOnlyPlace readOnly(place, target);
    // Skipping returns from the test, but the destructor still undoes whatever was set up.
    if (!readOnly.ReadOnly()) GTEST_SKIP() << "cannot make a folder read-only here";
    const auto before = Listing(place);
    ModalAnswerer<QMessageBox> box([&](QMessageBox* b) {
      shown.push_back(b->windowTitle().toStdString() + "|" + b->text().toStdString());
      b->button(QMessageBox::Ok)->click();
    });
    Save(ekQcsFile, [&] { ClickOn(desc, desc->btOk); });
    EXPECT_EQ(box.answered, 1);
    EXPECT_EQ(ReadAll(target), earlier);
    EXPECT_EQ(Listing(place), before);  // no temporary left behind
  }
  // A read-only mount refuses root with EROFS, missing permissions refuse an ordinary user with
  // EACCES.
  const int code = geteuid() == 0 ? EROFS : EACCES;
  // The u umlaut survives the way through Latin-1; the last character of the folder name, three
  // bytes in UTF-8, becomes one question mark. The box names the full path.
  const std::string shownName = (folder / "Gr\xC3\xBCn ?" / "scheme.qcs").string();
  EXPECT_EQ(shown, std::vector<std::string>{"Mavisto 1.5|Cannot write \"" + shownName +
                                            "\": " + std::generic_category().message(code) + "."});

  // The program runs on: the next save works.
  Save(ekQcsFile, [&] { ClickOn(desc, desc->btOk); });
  // The added pick stands at the end although the same orange is already in the palette: repeated
  // colours are kept.
  EXPECT_EQ(ReadAll(folder / "elsewhere.qcs"), BuildQcsFile(kGenerator, "", {kRed, kBlue, kOrange, kOrange}));
}

// ---------------------------------------------------------------- the Info dialog

struct LabelCase {
  // A pointer to member, so the table names a label without needing the form; the loop applies it
  // to info.
  TZoAATLabel* Tinfoform::*label;
  int left, top;
  const char* caption;
  int pixelHeight;
  bool bold;
  TColor colour;
};

TEST_F(RecentWindows, InfoShowsItsLabelsAtTheirPlaces) {
  const LabelCase cases[] = {
      {&Tinfoform::lbcmycap, 70, 54, "Mavisto v1.5", 11, true, 0x535353},
      {&Tinfoform::lbslog, 70, 68, "Free Desktop Color Picker", 10, false, 0x535353},
      {&Tinfoform::lbcopy, 70, 81, "(c) The Mavisto developers", 10, false, 0x535353},
      {&Tinfoform::ZoAATLabel1, 19, 129, "Freeware", 10, false, clGreen},
      {&Tinfoform::lbwe, 150, 129, "By Telmor", 10, false, 0x535353},
      {&Tinfoform::atpcs, 16, 160, "About .qcs file :", 10, true, 0x535353},
      {&Tinfoform::lbdet, 17, 176, "QCS color scheme created with Mavisto", 10, false, 0x535353},
      {&Tinfoform::lbnio, 18, 189, "can be viewed using our free QCS Viewer.", 10, false, 0x535353},
      {&Tinfoform::lbnert, 27, 202, "The viewer can be downloaded from :", 10, false, 0x535353},
  };
  for (const LabelCase& c : cases) {
    TZoAATLabel* l = info->*c.label;
    // Adds the caption to each failure message, since all rows are checked by the same lines.
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(l->Left(), c.left);
    EXPECT_EQ(l->Top(), c.top);
    EXPECT_EQ(l->Caption(), c.caption);
    EXPECT_EQ(l->Font().PixelHeight(), c.pixelHeight);
    EXPECT_EQ((l->Font().Style & fsBold) != 0, c.bold);
    EXPECT_EQ(l->Font().Color, c.colour);
    EXPECT_TRUE(l->Effect().FontEffect().Shadow().Enabled());
    EXPECT_EQ(l->Effect().FontEffect().Shadow().Color(), clSilver);
  }
  EXPECT_EQ(info->Caption(), "Info");
  EXPECT_EQ(info->Bevel1->BoundsRect(), Bounds(15, 144, 193, 9));
  EXPECT_EQ(info->ibog->BoundsRect(), Bounds(29, 57, 32, 32));
  EXPECT_EQ(info->btsisclose->Hint(), "Hide");

  // On screen: "Freeware" is drawn green, the bevel is the etched top line.
  TBitmap& r = info->Raster();
  int green = 0;
  const TRect freeware = info->ZoAATLabel1->BoundsRect();
  for (int y = freeware.Top; y < freeware.Bottom; ++y)
    for (int x = freeware.Left; x < freeware.Right; ++x) {
      ColorRef p = r.PixelColor(x, y);
      // Smoothed edges are mixed with the background, so no exact colour is sought. Pure clGreen
      // leads red and blue by 128 and a half-covered pixel on white or grey by 64, both above 60;
      // the silver shadow has equal parts and does not count.
      if (GetGValue(p) > GetRValue(p) + 60 && GetGValue(p) > GetBValue(p) + 60) ++green;
    }
  EXPECT_GT(green, 10);
  // The bevel spans x 15 to 207 from y 144, so x 100 lies well inside it: a shadow row with a
  // highlight row beneath.
  EXPECT_EQ(r.PixelColor(100, 144), ColorToRGB(clBtnShadow));
  EXPECT_EQ(r.PixelColor(100, 145), ColorToRGB(clBtnHighlight));
}

TEST_F(RecentWindows, InfoCentresOverThePickerAndItsLinkOpensTheMakersSite) {
  std::vector<std::string> opened;
  // Stands in for opening a browser and keeps the address for the check below.
  SetOpenURLHook([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  TZoAATLinkLabel* link = info->lblnk;
  EXPECT_EQ(link->Caption(), "www.mavisto.example");
  EXPECT_EQ(link->Hint(), "Visit Our Website");
  EXPECT_EQ(link->Cursor(), 5);
  // TColor holds red in its lowest byte: this is a dark blue, and the shadow below a light red.
  EXPECT_EQ(link->Font().Color, 0xA00000u);
  EXPECT_EQ(link->Effect().FontEffect().Shadow().Color(), 0x8080FFu);
  EXPECT_EQ(link->HotLink().FadeDelay(), 200u);
  EXPECT_EQ(link->HotLink().Color(), clRed);
  EXPECT_TRUE(link->HotLink().UnderLine());

  TPoint place;
  // Must be set up before ShowModal, which returns only once the dialog is closed. The action runs
  // meanwhile, notes the position, follows the link and then closes the dialog.
  WhenReady act([this] { return info->Visible() && info->Modal(); },
                [&] {
                  place = {info->Left(), info->Top()};
                  ClickOn(info, link);
                  ClickOn(info, info->btsisclose);
                });
  info->ShowModal();
  // The hook refers to a local vector, so it is removed before the assertion below can leave the
  // test.
  SetOpenURLHook(nullptr);
  ASSERT_TRUE(act.done);
  // Over the picker at 205, 148, 222 x 124: (222 - 222) div 2 across, (124 - 256) div 2 = -66 down.
  EXPECT_EQ(place, (TPoint{205, 82}));
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.mavisto.example/"});
  EXPECT_FALSE(info->Visible());

  // Over another window when one is given.
  TForm other(nullptr);
  other.SetBounds(600, 300, 300, 254);
  info->CenterOver = &other;
  WhenReady again([this] { return info->Visible(); },
                  [&] {
                    place = {info->Left(), info->Top()};
                    info->Close();
                  });
  info->ShowModal();
  // Across 600 + (300 - 222) div 2 = 639, down 300 + (254 - 256) div 2 = 299: a dialog taller than
  // the window starts above it.
  EXPECT_EQ(place, (TPoint{639, 299}));
}

// Regression: after "Save as Text File" from the save popup, the button's
// hint "Save as ..." came up at the pointer and stayed there while the
// description dialog was open.
TEST_F(RecentSave, TheSaveButtonsHintStaysAwayWhileThePopupAndTheDialogAreOpen) {
  struct Restore {
    int pause = Application->HintPause;
    ~Restore() { Application->HintPause = pause; }
  } restore;
  Application->HintPause = 50;
  recent->PopupHook = nullptr;  // the real popup
  const TPoint button = CentreOf(recent->btsave);
  QCursor::setPos(recent->HostWidget()->mapToGlobal(QPoint(button.X, button.Y)));
  MoveTo(recent, button);
  ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), "Save as ...");

  // Looks at the hint every 5 ms while the popup or the dialog is up, and
  // ends the dialog after a while of it.
  int menuLooks = 0, dialogLooks = 0;
  std::vector<std::string> seen;
  QTimer look;
  QElapsedTimer inDialog;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const bool dialog = desc->Visible() && desc->Modal();
    if (!menu && !dialog) return;
    if (QToolTip::isVisible()) seen.push_back((dialog ? "dialog: " : "popup: ") + QToolTip::text().toStdString());
    if (menu) {
      if (++menuLooks == 20) {
        QKeyEvent t(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, "t");  // "Save as &Text File"
        QApplication::sendEvent(menu, &t);
      }
      return;
    }
    if (dialogLooks++ == 0) inDialog.start();
    if (inDialog.elapsed() > 10 * Application->HintPause) desc->SetModalResult(mrCancel);
  });
  look.start(5);
  SendMouse(recent, QEvent::MouseButtonPress, button);
  SendMouse(recent, QEvent::MouseButtonRelease, button);
  PumpUntil([&] { return dialogLooks > 0 && !desc->Visible(); }, 10000);
  EXPECT_GE(menuLooks, 20);
  EXPECT_GT(dialogLooks, 0);
  EXPECT_EQ(seen, std::vector<std::string>{});
}

}  // namespace
