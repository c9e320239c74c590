// The message box and the save-file dialog: answered by the test hooks, and
// once each the real dialog, found and answered from a timer.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "ModalAnswerer.h"
#include "platform/classlib/Dialogs.h"

namespace {

// ---------------------------------------------------------------- message box

TEST(MessageDlg, HookAnswersInsteadOfShowingAndSeesTheRequest) {
  TMessageDlgRequest seen{};
  // The hook replaces the box, and its return value becomes the result of MessageDlg. The request
  // is copied out so that it can be checked after the call.
  SetMessageDlgHook([&](const TMessageDlgRequest& r) {
    seen = r;
    return int(mrNo);
  });
  EXPECT_EQ(MessageDlg("Clear the recent picks?", mtConfirmation, mbYesNo), mrNo);
  // The hook outlasts the test unless it is removed, and the tests below need the real box.
  SetMessageDlgHook(nullptr);
  EXPECT_EQ(seen.Text, "Clear the recent picks?");
  EXPECT_EQ(seen.Caption, "Confirmation");
  EXPECT_EQ(seen.Type, mtConfirmation);
  EXPECT_EQ(seen.Buttons, mbYesNo);
}

TEST(MessageDlg, RealBoxAsksWithQuestionIconAndYesNo) {
  // It must exist before MessageDlg is called, since that call does not return until the box is
  // closed.
  ModalAnswerer<QMessageBox> answer([](QMessageBox* box) {
    EXPECT_EQ(box->text(), "Clear the recent picks?");
    EXPECT_EQ(box->windowTitle(), "Confirmation");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->buttons().size(), 2);
    // The cast gives both sides the same pointer type for the comparison.
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(MessageDlg("Clear the recent picks?", mtConfirmation, mbYesNo), mrYes);
  // The expectations in the lambda count for something only if it ran, and this proves that it
  // did, once.
  EXPECT_EQ(answer.answered, 1);
}

TEST(MessageDlg, ClosingTheBoxIsNotYes) {
  // With no Cancel button a closed box gives No; with one, as in the second question, it gives
  // Cancel.
  ModalAnswerer<QMessageBox> answer([](QMessageBox* box) { box->close(); });
  EXPECT_EQ(MessageDlg("Clear the recent picks?", mtConfirmation, mbYesNo), mrNo);
  ModalAnswerer<QMessageBox> again([](QMessageBox* box) { box->close(); });
  EXPECT_EQ(MessageDlg("Go on?", mtWarning, mbYesNoCancel), mrCancel);
}

// ---------------------------------------------------------------- save dialog

void PressSave(QFileDialog* d) {
  // Finds the button by the object name that Qt's own file dialog gives its button box, so it
  // works on that dialog and not on a native one. The assertion ends this helper alone, not the
  // calling test.
  auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_TRUE(box && box->button(QDialogButtonBox::Save));
  box->button(QDialogButtonBox::Save)->click();
}

// Descriptions and patterns alternate between the bars. FilterIndex counts the pairs from 1, so 2
// means "*.htm".
constexpr const char* kHtmlFilter = "HTML Web Page (*.html)|*.html|HTM Web Page (*.htm)|*.htm";

TEST(SaveDialog, FilterSplitsIntoDescriptionAndPatternPairs) {
  auto pairs = TSaveDialog::ParseFilter(kHtmlFilter);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].Description, "HTM Web Page (*.htm)");
  EXPECT_EQ(pairs[1].Pattern, "*.htm");
  // A description without a pattern makes no pair.
  EXPECT_EQ(TSaveDialog::ParseFilter("Lone description").size(), 0u);
  EXPECT_EQ(TSaveDialog::ParseFilter("").size(), 0u);
}

struct CompletionCase {
  const char* filter;
  const char* defaultExt;
  // The chosen filter pair, counted from 1.
  int index;
  const char* typed;
  const char* want;
};

class SaveCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(SaveCompletion, TypedNameGetsTheChosenPatternsExtension) {
  const CompletionCase& c = GetParam();
  TSaveDialog d(nullptr);
  d.Filter = c.filter;
  d.DefaultExt = c.defaultExt;
  // Completes the name without opening a dialog, so the rules can be tried as plain data.
  EXPECT_EQ(d.CompleteName(c.typed, c.index), c.want);
}

// The chosen pattern goes before DefaultExt: index 2 turns "/tmp/page" into "/tmp/page.htm"
// although the default is "*.html". A name that has an extension keeps it, even one outside the
// filter. The leading dot of ".notes" begins a hidden name, not an extension. With a wildcard
// pattern and an empty DefaultExt the name stays as typed.
INSTANTIATE_TEST_SUITE_P(
    SaveDialog, SaveCompletion,
    ::testing::Values(CompletionCase{kHtmlFilter, "*.html", 1, "/tmp/page", "/tmp/page.html"},
                      CompletionCase{kHtmlFilter, "*.html", 2, "/tmp/page", "/tmp/page.htm"},
                      CompletionCase{kHtmlFilter, "*.html", 1, "/tmp/page.txt", "/tmp/page.txt"},
                      CompletionCase{"QCS Color Scheme (*.qcs)|*.qcs", "*.qcs", 1, "s", "s.qcs"},
                      // A dotted folder does not count as the name's extension.
                      CompletionCase{"Text File (*.txt)|*.txt", "*.txt", 1, "/a.b/list", "/a.b/list.txt"},
                      CompletionCase{"Text File (*.txt)|*.txt", "*.txt", 1, "/tmp/.notes", "/tmp/.notes.txt"},
                      // A wildcard pattern falls back to DefaultExt, without its "*.".
                      CompletionCase{"All files (*.*)|*.*", "*.qcs", 1, "x", "x.qcs"},
                      CompletionCase{"All files (*.*)|*.*", "", 1, "x", "x"}));

TEST(SaveDialog, HookPlaysTheUserAndExecuteCompletesTheName) {
  TSaveDialog d(nullptr);
  d.Filter = kHtmlFilter;
  d.DefaultExt = "*.html";
  d.FileName = "before";
  SetSaveDialogHook([](TSaveDialog& dlg) -> std::optional<std::string> {
    // The hook may change the dialog as a user would. Execute reads the index after the hook
    // returns, so "/tmp/page" gets ".htm".
    dlg.FilterIndex = 2;
    return "/tmp/page";
  });
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName, "/tmp/page.htm");
  // An empty optional stands for Cancel.
  SetSaveDialogHook([](TSaveDialog&) -> std::optional<std::string> { return std::nullopt; });
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.FileName, "/tmp/page.htm");  // cancelling keeps the name
  SetSaveDialogHook(nullptr);
}

class RealSaveDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    dialog.Filter = kHtmlFilter;
    dialog.DefaultExt = "*.html";
    dialog.Title = "Save Recent Picks as Web Page...";
    // The dialog takes paths as bytes in the file system's encoding; the tests decode FileName the
    // same way back.
    dialog.InitialDir = QFile::encodeName(dir.path()).toStdString();
    dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
  }
  QTemporaryDir dir;
  TSaveDialog dialog{nullptr};
};

TEST_F(RealSaveDialog, TypedNameUnderTheSecondFilterGetsItsExtension) {
  ModalAnswerer<QFileDialog> answer([this](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Save Recent Picks as Web Page...");
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    // The file type list shows the descriptions; the patterns are not repeated as entries.
    EXPECT_EQ(d->nameFilters(), (QStringList{"HTML Web Page (*.html)", "HTM Web Page (*.htm)"}));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    // As the user does it: pick the second file type, type a bare name, save.
    auto* types = d->findChild<QComboBox*>("fileTypeCombo");
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(types && name);
    types->setCurrentIndex(1);
    // Setting the index from code does not send the signals of a user's choice, and the dialog
    // changes its filter on those, so they are sent by hand.
    emit types->activated(1);  // what a pick in the list sends
    emit types->textActivated(types->itemText(1));
    name->setText("page");
    PressSave(d);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(answer.answered, 1);
  EXPECT_EQ(QDir(QFileInfo(QFile::decodeName(dialog.FileName.c_str())).path()).canonicalPath(),
            QDir(dir.path()).canonicalPath());
  EXPECT_EQ(QFileInfo(QFile::decodeName(dialog.FileName.c_str())).fileName(), "page.htm");
  // Index 1 in the combo box counts from 0 and comes back as 2.
  EXPECT_EQ(dialog.FilterIndex, 2);
}

TEST_F(RealSaveDialog, ANameWithDoubleQuotesIsOneNameNotAList) {
  ModalAnswerer<QFileDialog> answer([](QFileDialog* d) {
    // Qt's file dialog reads double quotes in this field as marks around several file names. The
    // whole text must survive as one name, with the extension added at its end.
    d->findChild<QLineEdit*>("fileNameEdit")->setText("say \"hi\" #1");
    PressSave(d);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(QFileInfo(QFile::decodeName(dialog.FileName.c_str())).fileName(), "say \"hi\" #1.html");
}

TEST_F(RealSaveDialog, ChoosingAnExistingFileAsksBeforeOverwritingAndCancelKeepsTheName) {
  // An empty file is enough, since the question depends on its existence alone.
  QFile existing(QDir(dir.path()).filePath("old.html"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  {
    int asked = 0;
    // The question opens while the save dialog is still running, so both answerers must be in
    // place before Execute.
    ModalAnswerer<QMessageBox> overwrite([&](QMessageBox* box) {
      ++asked;
      box->button(QMessageBox::Yes)->click();
    });
    ModalAnswerer<QFileDialog> answer([](QFileDialog* d) {
      d->findChild<QLineEdit*>("fileNameEdit")->setText("old");
      PressSave(d);
    });
    ASSERT_TRUE(dialog.Execute());
    // The user typed "old" and the file is "old.html": being asked proves that the extension is
    // added before the check for an existing file.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(QFileInfo(QFile::decodeName(dialog.FileName.c_str())).fileName(), "old.html");
  }

  dialog.FileName = "keep";
  ModalAnswerer<QFileDialog> cancel([](QFileDialog* d) { d->reject(); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "keep");
}

// ---------------------------------------------------------------- owners

// The standard dialogs belong to a form: above it, and it takes the keyboard
// back when they close.
class DialogOwners : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main form and the palette are separate top-level forms, so a test can give the keyboard
    // to one and look for a dialog's parent in the other.
    main = new TForm(Application);
    main->SetBounds(100, 100, 222, 124);
    Application->SetMainForm(main);
    palette = new TForm(Application);
    palette->SetBounds(400, 100, 222, 256);
    main->Show();
    palette->Show();
  }
  void TearDown() override {
    delete palette;
    delete main;
    Application->SetMainForm(nullptr);
  }
  // Asks for the focus and then pumps events, because activation arrives from the window system
  // later. It gives up after 200 rounds of at most 5 ms each and reports whether the form became
  // active.
  static bool Activate(TForm* f) {
    f->SetFocus();
    for (int i = 0; i < 200 && !f->Active(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return f->Active();
  }
  // The same wait without asking for the focus, so it succeeds only if the keyboard comes back by
  // itself.
  static bool Settles(TForm* f) {
    for (int i = 0; i < 200 && !f->Active(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return f->Active();
  }
  TForm* main = nullptr;
  TForm* palette = nullptr;
};

TEST_F(DialogOwners, MessageBoxBelongsToTheActiveFormAlsoWhenItIsAlwaysOnTop) {
  palette->SetFormStyle(fsStayOnTop);
  ASSERT_TRUE(Activate(palette));
  QWidget* parent = nullptr;
  bool onTop = false;
  ModalAnswerer<QMessageBox> answer([&](QMessageBox* box) {
    // Parent and flags are noted while the box is open, as it may not be touched after MessageDlg
    // returns.
    parent = box->parentWidget();
    onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MessageDlg("Clear the recent picks?", mtConfirmation, mbYesNo), mrNo);
  EXPECT_EQ(parent, palette->HostWidget());
  // A box without this flag could open underneath its always-on-top owner.
  EXPECT_TRUE(onTop);
  EXPECT_TRUE(Settles(palette));
}

TEST_F(DialogOwners, SaveDialogBelongsToTheFormThatOwnsIt) {
  TSaveDialog save(palette);
  save.Filter = kHtmlFilter;
  // The active form and the owner differ on purpose: the parent must follow the owner, unlike the
  // message box above.
  ASSERT_TRUE(Activate(main));  // another form has the keyboard when it opens
  QWidget* parent = nullptr;
  ModalAnswerer<QFileDialog> answer([&](QFileDialog* d) {
    parent = d->parentWidget();
    d->reject();
  });
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(parent, palette->HostWidget());
  // The keyboard goes to the owner, not back to the main form that had it before.
  EXPECT_TRUE(Settles(palette));
}

}  // namespace
