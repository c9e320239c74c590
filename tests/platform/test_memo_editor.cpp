// The class library's memo: its real editor placed in the form's window, 8-bit
// text, MaxLength and the order of its input events.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/StdCtrls.h"

namespace {

// Drives a memo both through its own interface and through the Qt editor inside it, and checks
// that text, geometry, focus and events agree between the two. The form nests the memo in a panel,
// so positions in the window are sums of the panel's and the memo's offsets, plus the border for
// the editor. Tests on the fixture share its form, memo and editor, and act through its helpers
// for typing, pointer moves and wheel turns. The last test builds forms of its own, because it
// destroys them in different orders.
class MemoForm : public TForm {
 public:
  TWinControl* panel;
  TMemo* memo;
  std::vector<std::string> log;
  MemoForm() : TForm(nullptr) {
    BeginLoading();
    SetBounds(40, 30, 100, 80);
    SetColor(clSilver);
    panel = new TWinControl(this);
    panel->SetParent(this);
    panel->SetBounds(10, 5, 80, 70);
    memo = new TMemo(this);
    memo->SetParent(panel);
    memo->SetBounds(3, 4, 50, 30);
    AfterConstruction();
  }
};

using MemoTest = MemoFixture<MemoForm, &MemoForm::memo>;

TEST_F(MemoTest, EditorSitsInsideTheBorderAndFollowsBoundsVisibilityAndParents) {
  form->Show();
  QApplication::processEvents();
  EXPECT_EQ(editor->parentWidget(), form->HostWidget());
  EXPECT_EQ(editor->geometry(), QRect(10 + 3 + 2, 5 + 4 + 2, 46, 26));
  EXPECT_TRUE(editor->isVisible());

  memo->SetBounds(5, 6, 40, 20);
  // The panel's offset, the memo's and a border of 2 add up: 10 + 5 + 2 = 17 and 5 + 6 + 2 = 13.
  // The border takes 4 off each dimension, so 40 by 20 leaves 36 by 16. No events run in between:
  // the memo's own changes must reach the editor at once.
  EXPECT_EQ(editor->geometry(), QRect(17, 13, 36, 16));
  memo->SetBorderStyle(bsNone);
  EXPECT_EQ(editor->geometry(), QRect(15, 11, 40, 20));

  memo->Hide();
  EXPECT_FALSE(editor->isVisible());
  memo->Show();
  EXPECT_TRUE(editor->isVisible());

  // Changes of a parent reach the editor with the next repaint of the window.
  form->panel->SetBounds(20, 5, 80, 70);
  form->panel->Hide();
  QApplication::processEvents();
  EXPECT_FALSE(editor->isVisible());
  form->panel->Show();
  // Only the panel is disabled; the editor has to follow although the memo's own state is
  // untouched.
  form->panel->SetEnabled(false);
  QApplication::processEvents();
  EXPECT_TRUE(editor->isVisible());
  // The move made before the panel was hidden still counts: 20 + 5 = 25 across and 5 + 6 = 11
  // down, with no border any more.
  EXPECT_EQ(editor->geometry(), QRect(25, 11, 40, 20));
  EXPECT_FALSE(editor->isEnabled());
}

TEST_F(MemoTest, BorderIsTheSunkenEdgeAroundTheEditor) {
  TBitmap& r = form->Raster();
  // Panel (10, 5) plus memo (3, 4). The memo is 50 by 30, so its last column is l + 49 and its
  // last row t + 29.
  int l = 13, t = 9;                                   // the memo's top-left in the form
  EXPECT_EQ(r.PixelColor(l, t + 5), 0x808080u);        // outer left: button shadow
  EXPECT_EQ(r.PixelColor(l + 1, t + 5), 0x404040u);    // inner left: dark shadow
  EXPECT_EQ(r.PixelColor(l + 49, t + 5), 0xFFFFFFu);   // outer right: highlight
  EXPECT_EQ(r.PixelColor(l + 48, t + 5), 0xC8D0D4u);   // inner right: 3D light
  EXPECT_EQ(r.PixelColor(l + 10, t + 29), 0xFFFFFFu);  // outer bottom
}

TEST_F(MemoTest, TextIsLatin1WithCrLfLineBreaks) {
  // A CR LF pair, a lone CR and a lone LF each make one break, and all read back as CR LF.
  memo->SetText("one\r\ntwo\rthree\nfour");
  EXPECT_EQ(memo->Text(), "one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(memo->LineCount(), 4);
  EXPECT_EQ(memo->Lines(2), "three");
  EXPECT_EQ(memo->LineLength(3), 4);
  memo->SetText("caf\xE9\r\n");
  EXPECT_EQ(memo->Text(), "caf\xE9\r\n");
  EXPECT_EQ(memo->LineCount(), 1);  // an empty last line is no line
  // The emoji is two UTF-16 units in the QString but must give a single question mark, hence a
  // length of 4 and not 5.
  editor->setPlainText(QString::fromUtf8("Ω€é\U0001F600"));
  EXPECT_EQ(memo->Text(), "??\xE9?");
  EXPECT_EQ(memo->LineLength(0), 4);
}

TEST_F(MemoTest, MaxLengthCountsALineBreakAsTwoAndRefusesWhatDoesNotFit) {
  memo->SetMaxLength(5);
  memo->SetText("abc");
  CaretToEnd();
  Type(Qt::Key_Return, "\r");
  EXPECT_EQ(memo->Text(), "abc\r\n");
  Type(Qt::Key_X, "x");
  EXPECT_EQ(memo->Text(), "abc\r\n");

  // A refused break must not use up the last place: 4 + 2 is over 5, but the single letter after
  // it still fits.
  memo->SetText("abcd");
  CaretToEnd();
  Type(Qt::Key_Return, "\r");  // needs two, one is left
  EXPECT_EQ(memo->Text(), "abcd");
  Type(Qt::Key_E, "e");
  EXPECT_EQ(memo->Text(), "abcde");
  // The selected text is not counted against the limit: 5 - 5 + 1 leaves one character.
  memo->SelectAll();
  Type(Qt::Key_Z, "z");  // replacing a selection makes room
  EXPECT_EQ(memo->Text(), "z");
}

TEST_F(MemoTest, PasteIsCutToWhatFitsAndCharactersOutsideLatin1CountOne) {
  memo->SetMaxLength(6);
  memo->SetText("abc");
  CaretToEnd();
  // Three places are free, so the first three characters go in and the x is cut. The two outside
  // Latin-1 take one place each, as the question marks they become.
  QApplication::clipboard()->setText(QString::fromUtf8("Ωé€x"));
  editor->paste();
  EXPECT_EQ(memo->Text(), "abc?\xE9?");
  memo->SetText("abcde");
  CaretToEnd();
  // With one place left the break is neither split nor skipped in favour of the z, which would
  // have fitted alone.
  QApplication::clipboard()->setText("\r\nz");
  editor->paste();  // the break needs two
  EXPECT_EQ(memo->Text(), "abcde");
}

TEST_F(MemoTest, DropThatDoesNotFitIsRefusedWhole) {
  form->Show();
  memo->SetMaxLength(6);
  memo->SetText("abcd");
  // Sends the enter event before the drop, as a real drag does, and to the viewport, where a Qt
  // scroll area takes its drag events. Returns whether the drop was accepted.
  auto drop = [&](const QString& text) {
    QMimeData mime;
    mime.setText(text);
    QPointF at(2, 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &enter);
    QDropEvent e(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &e);
    return e.isAccepted();
  };
  // Two places are free and three are needed. Unlike a paste, the text is not shortened to fit.
  EXPECT_FALSE(drop("xyz"));
  EXPECT_EQ(memo->Text(), "abcd");
  drop("xy");
  // Only the size is compared, since the text lands wherever the drop point falls.
  EXPECT_EQ(memo->Text().size(), 6u);
}

TEST_F(MemoTest, KeyDownThenKeyPressThenChangeThenKeyUp) {
  std::vector<std::string> log;
  memo->OnKeyDown = [&](TObject*, unsigned short& key, TShiftState) {
    log.push_back("down " + std::to_string(key));
    // A zero key stops the character and the change, but the key up still comes with the original
    // code, 81. The key is the capital's code even for a small letter, so 'Q' matches the q typed
    // below.
    if (key == 'Q') key = 0;
  };
  memo->OnKeyPress = [&](TObject*, char& key) {
    log.push_back(std::string("press ") + key);
    if (key == 'r') key = 'R';
  };
  memo->OnChange = [&](TObject*) { log.push_back("change"); };
  memo->OnKeyUp = [&](TObject*, unsigned short& key, TShiftState) { log.push_back("up " + std::to_string(key)); };
  Type(Qt::Key_A, "a");
  Type(Qt::Key_Q, "q");  // swallowed at KeyDown
  Type(Qt::Key_R, "r");  // typed as another character
  EXPECT_EQ(memo->Text(), "aR");
  std::vector<std::string> want = {"down 65", "press a", "change",  "up 65",  "down 81",
                                   "up 81",   "down 82", "press r", "change", "up 82"};
  EXPECT_EQ(log, want);
}

TEST_F(MemoTest, CaretPositionIsLineAndColumnInCharacters) {
  memo->SetText("ab\r\n\xE9\xE9xyz");
  memo->SetCaretPos({3, 1});
  EXPECT_EQ(memo->CaretPos(), (TPoint{3, 1}));
  // The line is clamped to the last one, 1, and the column to that line's length, 5.
  memo->SetCaretPos({99, 7});  // clamped into the text
  EXPECT_EQ(memo->CaretPos(), (TPoint{5, 1}));
  memo->SelectAll();
  // The break counts as two characters: 2 + 2 + 5 = 9.
  EXPECT_EQ(memo->SelLength(), 9);
  EXPECT_EQ(memo->SelText(), "ab\r\n\xE9\xE9xyz");
}

TEST_F(MemoTest, AClickOnTheWindowlessFormLeavesTheFocusInTheEditor) {
  ShowActive();
  int exits = 0, enters = 0;
  memo->OnEnter = [&](TObject*) { ++enters; };
  memo->OnExit = [&](TObject*) { ++exits; };
  memo->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(memo->Focused());
  EXPECT_EQ(enters, 1);
  // As from the desktop: a click that gives the focus to the form's window.
  QTest::mouseClick(form->HostWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), editor);
  EXPECT_TRUE(memo->Focused());
  // The counters catch what the final focus can't show: a focus that left and came back would add
  // an exit and a second enter.
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(enters, 1);
}

// The border belongs to the form's window while the editor is a widget of its own, so Qt reports a
// crossing between them as an enter or a leave. Neither may look like a new visit to the memo.
TEST_F(MemoTest, PointerOverBorderOrEditorIsOneVisit) {
  form->Show();
  int enters = 0, leaves = 0;
  memo->OnMouseEnter = [&](TObject*) { ++enters; };
  memo->OnMouseLeave = [&](TObject*) { ++leaves; };
  HostMove(14, 10);  // on the memo's border
  QCursor::setPos(form->HostWidget()->mapToGlobal(QPoint(16, 12)));
  // One point in three systems: the editor starts at (15, 11) in the form, and the form at (40,
  // 30) on the screen.
  QEnterEvent in(QPointF(1, 1), QPointF(16, 12), QPointF(56, 42));
  QApplication::sendEvent(editor, &in);
  // The cursor is moved first because a Leave event carries no position of its own.
  QCursor::setPos(form->HostWidget()->mapToGlobal(QPoint(14, 10)));  // back on the border
  QEvent out(QEvent::Leave);
  QApplication::sendEvent(editor, &out);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 0);
  HostMove(2, 2);  // off the memo
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 1);
}

TEST_F(MemoTest, PointerGoingStraightIntoTheEditorLeavesTheControlItCameFrom) {
  struct TSpot : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    int leaves = 0;
    void MouseLeave() override { ++leaves; }
  };
  auto* spot = new TSpot(form);
  spot->SetParent(form);
  spot->SetBounds(0, 0, 8, 8);
  form->Show();
  int enters = 0;
  memo->OnMouseEnter = [&](TObject*) { ++enters; };
  HostMove(2, 2);
  // No move over the form comes between the spot and the editor, so entering the editor must
  // itself end the spot's visit.
  QEnterEvent in(QPointF(4, 4), QPointF(19, 15), form->HostWidget()->mapToGlobal(QPointF(19, 15)));
  QApplication::sendEvent(editor, &in);
  EXPECT_EQ(spot->leaves, 1);
  EXPECT_EQ(enters, 1);
}

TEST_F(MemoTest, WheelRaisesTheWheelEventsUntilHandled) {
  std::vector<std::string> log;
  // Leaves the handled flag alone, so the event for the direction follows. A turn of 240 is
  // reported whole and raises "up" once, not once per notch.
  memo->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool&) { log.push_back(std::to_string(delta)); };
  memo->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
    log.push_back("down");
    handled = true;
  };
  memo->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { log.push_back("up"); };
  Wheel(-120);
  Wheel(240);
  EXPECT_EQ(log, (std::vector<std::string>{"-120", "down", "240", "up"}));
}

// Nothing is compared: the test passes when neither order of destruction crashes. First the form
// goes after its memo was given the focus, then a memo goes before its visible form.
TEST(MemoLifetime, FormAndMemoGoInEitherOrder) {
  {
    MemoForm f;
    f.Show();
    f.memo->SetFocus();
    QApplication::processEvents();
  }
  MemoForm g;
  g.Show();
  delete g.memo;
  // Lets events still queued after the memo's deletion run while the form is alive.
  QApplication::processEvents();
  SUCCEED();
}

}  // namespace
