// The framed memo as the description box of the add-description dialog
// uses it, on the offscreen platform with its real editor.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/classlib/Forms.h"
#include "toolkit/ZoEdit.h"

namespace {

// Runs a framed memo inside a small form and checks what a user or a form file would notice: frame
// pixels, caret and clipboard reports, text limits, colours, scrolling and stored properties. The
// form sets the memo up between BeginLoading and AfterConstruction, as a loaded form would. The
// tests then send key, mouse and wheel events or call setters, and read the result from the form's
// raster, the memo, its inner editor or a log filled by the event handlers. Tests that need focus
// show the form active first and let pending events run.
class DescForm : public TForm {
 public:
  // Public because the fixture below takes a pointer to this member as a template argument to find
  // the memo.
  TZoMemo* csdesc;
  DescForm() : TForm(nullptr) {
    BeginLoading();
    SetBounds(100, 100, 222, 256);
    SetColor(clWhite);
    csdesc = new TZoMemo(this);
    csdesc->SetParent(this);
    csdesc->SetBounds(10, 51, 201, 175);
    csdesc->SetMaxLength(500);
    csdesc->SetScrollBars(ssVertical);
    // 12961221 is 0xC5C5C5, the grey the ring tests look for. The hot colour is the same, so a
    // test of hot tracking has to change it first.
    csdesc->SetFrameColor(12961221);
    csdesc->SetFrameHotColor(12961221);
    csdesc->SetFrameVisible(true);
    csdesc->SetFramingPreference(fpCustomFraming);
    AfterConstruction();
  }
};

// Adds pixel checks to the shared fixture. The coordinates are those of the form, so they must
// follow the memo's SetBounds call.
class ZoMemoTest : public MemoFixture<DescForm, &DescForm::csdesc> {
 protected:
  // The memo's outer ring (ring 0) or the one inside it (ring 1), as the
  // set of colours found on it; the memo sits at 10, 51, 201 x 175.
  std::vector<ColorRef> Ring(int ring) {
    TBitmap& r = form->Raster();
    std::vector<ColorRef> seen;
    // Keeps one entry per distinct colour, in the order found. A result with a single entry
    // therefore proves that the whole ring has that colour.
    auto note = [&](int x, int y) {
      ColorRef c = r.PixelColor(x, y);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    };
    // Right and bottom are inclusive: 10 + 201 - 1 = 210 and 51 + 175 - 1 = 225. Ring 1 runs from
    // 11 to 209 across and from 52 to 224 down.
    int l = 10 + ring, t = 51 + ring, rt = 210 - ring, b = 225 - ring;
    for (int x = l; x <= rt; ++x) {
      note(x, t);
      note(x, b);
    }
    for (int y = t; y <= b; ++y) {
      note(l, y);
      note(rt, y);
    }
    return seen;
  }
};

using Colours = std::vector<ColorRef>;

// Line and band take one pixel each on every side, so the editor starts at 10 + 2, 51 + 2 and
// measures 201 - 4 = 197 by 175 - 4 = 171.
TEST_F(ZoMemoTest, DescriptionBoxHasALightGreyLineAndAWhiteBandFocusedOrNot) {
  EXPECT_EQ(Ring(0), Colours{0xC5C5C5});
  EXPECT_EQ(Ring(1), Colours{0xFFFFFF});
  ShowActive();
  memo->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(memo->Focused());
  EXPECT_EQ(Ring(0), Colours{0xC5C5C5});
  EXPECT_EQ(Ring(1), Colours{0xFFFFFF});
  // The editor fills the rest, inside the band.
  EXPECT_EQ(editor->geometry(), QRect(12, 53, 197, 171));
}

TEST_F(ZoMemoTest, The501stCharacterIsRefusedTypedOrPasted) {
  // One short of the limit of 500: the b still fits, the c does not, and neither does a paste into
  // the full memo.
  memo->SetText(std::string(499, 'a'));
  CaretToEnd();
  Type(Qt::Key_B, "b");
  ASSERT_EQ(memo->Text().size(), 500u);
  Type(Qt::Key_C, "c");
  EXPECT_EQ(memo->Text(), std::string(499, 'a') + "b");
  QApplication::clipboard()->setText("xyz");
  editor->paste();
  EXPECT_EQ(memo->Text().size(), 500u);
  Type(Qt::Key_Backspace, "\b");
  Type(Qt::Key_Backspace, "\b");
  // The backspaces took the b and one a, leaving 498 characters, so only two of the three pasted
  // ones fit.
  editor->paste();
  EXPECT_EQ(memo->Text(), std::string(498, 'a') + "xy");
}

TEST_F(ZoMemoTest, KeysReportLineAndColumnBeforeAndAfterTheyAct) {
  std::vector<std::string> log;
  memo->OnLineColChange = [&](TObject* s, std::int32_t line, std::int32_t col) {
    EXPECT_EQ(s, memo);
    log.push_back(std::to_string(line) + ":" + std::to_string(col));
  };
  memo->SetText("ab\r\ncdef");  // a change: the caret starts at 1:1
  // The position is zero-based with the column first, while reports are one-based with the line
  // first: {2, 1} shows up as 2:3. Setting it logs nothing by itself.
  memo->SetCaretPos({2, 1});
  Key(QEvent::KeyPress, Qt::Key_Right);    // KeyDown sees the caret before it moves
  Key(QEvent::KeyRelease, Qt::Key_Right);  // KeyUp after
  EXPECT_EQ(log, (std::vector<std::string>{"1:1", "2:3", "2:4"}));
}

TEST_F(ZoMemoTest, ClipboardEventsTellSelectionAndClipboardText) {
  std::vector<std::string> log;
  memo->OnClipboardChange = [&](TObject*, bool sel, bool text) {
    log.push_back(std::string(sel ? "sel" : "nosel") + (text ? "+text" : "-text"));
  };
  memo->OnLineColChange = [&](TObject*, std::int32_t line, std::int32_t col) {
    log.push_back(std::to_string(line) + ":" + std::to_string(col));
  };
  // Emptied first so that the report caused by SetText says there is no text to paste, whatever
  // the clipboard held before.
  QApplication::clipboard()->clear();
  memo->SetText("hello");
  // Neither this nor SelectAll logs anything. Their effect shows in the next report, which the
  // Shift key triggers once on press and once on release, with the caret at column 6 behind the
  // five letters.
  QApplication::clipboard()->setText("x");
  memo->SelectAll();
  Type(Qt::Key_Shift);
  form->Show();
  // A click in the editor: MouseUp tells the clipboard only, Click both.
  QWidget* vp = editor->viewport();
  // A point near the top left corner of the text, so the click drops the selection and puts the
  // caret at 1:1.
  QPointF at(1, 3);
  QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(vp, &release);
  std::vector<std::string> want = {"1:1",      "nosel-text", "1:6", "sel+text",  "1:6",
                                   "sel+text", "nosel+text", "1:1", "nosel+text"};
  EXPECT_EQ(log, want);
}

TEST(ZoMemoCreation, WindowCreationReportsOnceTheFormIsLoaded) {
  std::vector<std::string> log;
  TForm form(nullptr);
  form.BeginLoading();
  auto* memo = new TZoMemo(&form);
  // The handlers are attached before the memo gets its parent, so a report sent too early would
  // end up in the log.
  memo->OnLineColChange = [&](TObject*, std::int32_t line, std::int32_t col) {
    log.push_back(std::to_string(line) + ":" + std::to_string(col));
  };
  memo->OnClipboardChange = [&](TObject*, bool, bool) { log.push_back("clip"); };
  memo->SetParent(&form);
  EXPECT_TRUE(log.empty());
  form.AfterConstruction();
  EXPECT_EQ(log, (std::vector<std::string>{"1:1", "clip"}));
  // A later change of size must not repeat the creation reports.
  memo->SetBounds(1, 1, 50, 50);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ZoMemoTest, MoveToColumnAndLineGoWhereTheyCan) {
  int events = 0;
  memo->SetText("ab\r\ncdef\r\ng");
  // Attached after SetText, whose own report would otherwise be counted.
  memo->OnLineColChange = [&](TObject*, std::int32_t, std::int32_t) { ++events; };
  memo->SetCaretPos({0, 1});
  EXPECT_EQ(memo->MoveToColumn(9), 5);  // beyond the line: its length + 1, no move
  EXPECT_EQ(memo->CurrentColumn(), 1);
  EXPECT_EQ(events, 0);
  // Column 5 is the place behind the last letter of the four-letter line, still a valid caret
  // position, so this call does move.
  EXPECT_EQ(memo->MoveToColumn(5), 5);
  EXPECT_EQ(memo->CurrentColumn(), 5);
  EXPECT_EQ(memo->MoveToLine(3), 3);
  EXPECT_EQ(memo->CurrentLine(), 3);
  EXPECT_EQ(memo->CurrentColumn(), 1);
  EXPECT_EQ(memo->MoveToLine(7), 3);  // there is no line 7
  EXPECT_EQ(events, 2);
}

TEST_F(ZoMemoTest, BackgroundFollowsTheState) {
  memo->SetFocusColor(clYellow);
  memo->SetReadOnlyColor(clAqua);
  memo->SetEnabled(false);
  EXPECT_EQ(memo->Color(), clBtnFace);
  EXPECT_EQ(editor->palette().color(QPalette::Disabled, QPalette::Base), QColor(0xD4, 0xD0, 0xC8));
  memo->SetEnabled(true);
  EXPECT_EQ(memo->Color(), clWindow);
  memo->SetReadOnly(true);
  EXPECT_EQ(memo->Color(), clAqua);
  memo->SetReadOnly(false);
  ShowActive();
  memo->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(memo->Color(), clYellow);
  memo->SetReadOnly(true);  // focused and read-only: the focus colour unless asked otherwise
  EXPECT_EQ(memo->Color(), clYellow);
  memo->SetReadOnlyColorOnFocus(true);
  EXPECT_EQ(memo->Color(), clAqua);
  memo->SetReadOnly(false);
  // The focus colour is still yellow here, but the disabled state decides.
  memo->SetEnabled(false);
  EXPECT_EQ(memo->Color(), clBtnFace);
}

TEST_F(ZoMemoTest, SettingColorMovesFocusColorOnlyWhenItWasTheSame) {
  // Color and FocusColor start out equal, so the focus colour goes along. Once it is set to yellow
  // they differ, and the next SetColor leaves it alone.
  memo->SetColor(clSilver);
  EXPECT_EQ(memo->FocusColor(), clSilver);
  memo->SetFocusColor(clYellow);
  memo->SetColor(clWhite);
  EXPECT_EQ(memo->FocusColor(), clYellow);
  EXPECT_EQ(memo->NormalColor(), clWhite);
  memo->SetEnabled(false);
  memo->SetEnabled(true);
  EXPECT_EQ(memo->Color(), clWhite);  // the state colour does not become the normal one
}

TEST_F(ZoMemoTest, HotTrackingDrawsTheHotFrameWhileThePointerIsOver) {
  // Colours are stored as blue, green, red from the high byte down, so clRed reads 0x0000FF in the
  // ring checks.
  memo->SetFrameHotColor(clRed);
  memo->SetFrameHotTrack(true);
  form->Show();
  int enters = 0, leaves = 0;
  memo->OnMouseEnter = [&](TObject*) { ++enters; };
  memo->OnMouseLeave = [&](TObject*) { ++leaves; };
  EXPECT_EQ(Ring(0), Colours{0xC5C5C5});
  HostMove(11, 100);  // on the memo's band
  EXPECT_TRUE(memo->PointerOver());
  EXPECT_EQ(Ring(0), Colours{0x0000FF});  // fsFlatBold: two lines
  EXPECT_EQ(Ring(1), Colours{0x0000FF});
  // Column 3 lies left of the memo, which starts at 10, so the pointer leaves it and both rings
  // return to normal.
  HostMove(3, 100);
  EXPECT_EQ(Ring(0), Colours{0xC5C5C5});
  EXPECT_EQ(Ring(1), Colours{0xFFFFFF});
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 1);
  // Focused, the frame stays hot when the pointer goes.
  ShowActive();
  memo->SetFocus();
  QApplication::processEvents();
  HostMove(11, 100);
  HostMove(3, 100);
  EXPECT_EQ(Ring(0), Colours{0x0000FF});
}

TEST_F(ZoMemoTest, FrameOnOneSideKeepsTheBandOnAll) {
  // The other three sides lose their line, but its pixels are painted as band, so the space around
  // the editor stays the same.
  memo->SetFrameSides(SideBit(sdTop));
  TBitmap& r = form->Raster();
  EXPECT_EQ(r.PixelColor(100, 51), 0xC5C5C5u);  // top line
  EXPECT_EQ(r.PixelColor(10, 100), 0xFFFFFFu);  // left: band only
  EXPECT_EQ(r.PixelColor(11, 100), 0xFFFFFFu);
  EXPECT_EQ(r.PixelColor(100, 225), 0xFFFFFFu);
}

TEST_F(ZoMemoTest, TabOnEnterMovesTheFocusInsteadOfBreakingTheLine) {
  ShowActive();
  memo->SetText("ab");
  memo->SetFocus();
  QApplication::processEvents();
  CaretToEnd();
  Type(Qt::Key_Return, "\r");
  EXPECT_EQ(memo->Text(), "ab\r\n");
  // The first Return added a line break. From here on the same key must leave the text as it is
  // and send the focus elsewhere.
  memo->SetTabOnEnter(true);
  Type(Qt::Key_Return, "\r");
  QApplication::processEvents();
  EXPECT_EQ(memo->Text(), "ab\r\n");
  EXPECT_NE(QApplication::focusWidget(), editor);
  EXPECT_FALSE(memo->Focused());
}

TEST_F(ZoMemoTest, WheelScrollsLinesPerNotchAndAddsUpSmallSteps) {
  // Without wrapping, each text line takes one row, so TopLine can be compared with the number of
  // lines scrolled.
  memo->SetWordWrap(false);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  memo->SetText(text);
  form->Show();
  QApplication::processEvents();
  // Taken from the desktop settings, so the expected positions are multiples of it and not fixed
  // numbers.
  int lines = QApplication::wheelScrollLines();
  Wheel(-120);
  EXPECT_EQ(memo->TopLine(), lines);
  Wheel(-240);
  EXPECT_EQ(memo->TopLine(), 3 * lines);
  // A notch is 120. Two steps of 40 make 80, which is kept but moves nothing until the third
  // completes the notch.
  Wheel(40);
  Wheel(40);
  EXPECT_EQ(memo->TopLine(), 3 * lines);
  Wheel(40);  // three thirds make a notch
  EXPECT_EQ(memo->TopLine(), 2 * lines);
  Wheel(12000);  // stops at the top
  EXPECT_EQ(memo->TopLine(), 0);
  // Where two page-down steps of the editor's own scroll bar lead.
  QScrollBar* bar = editor->verticalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  int twoPages = memo->TopLine();
  // Makes sure two pages lead clearly further than two notches of line scrolling, or the check at
  // the end could not tell the modes apart.
  ASSERT_GT(twoPages, 4 * lines);
  bar->setValue(0);
  OverrideMouseWheelScrollLines(WHEEL_PAGESCROLL);  // a desktop that scrolls by pages
  Wheel(-240);
  // The override does not belong to the memo, so it is withdrawn here to keep it from reaching
  // later tests.
  OverrideMouseWheelScrollLines(std::nullopt);
  EXPECT_EQ(memo->TopLine(), twoPages);
}

TEST_F(ZoMemoTest, FrameControllerPushesItsSettingsAndGovernsWhatIsStored) {
  TZoFrameController controller(nullptr);
  EXPECT_TRUE(memo->IsPropertyStored("FrameColor"));
  controller.SetFrameColor(clRed);
  // Set before the controller is attached, because attaching already pushes its settings and the
  // mask must keep FrameVisible out of that.
  memo->SetFrameControllerNotifications(kAllFrameControllerNotifications & ~NotificationBit(fcpFrameVisible));
  memo->SetFrameController(&controller);
  EXPECT_EQ(memo->FrameColor(), clRed);
  EXPECT_TRUE(memo->FrameVisible());  // not taken from the controller
  // A value the controller supplies need not be stored with the memo; FrameVisible, left out of
  // the mask, still is.
  EXPECT_FALSE(memo->IsPropertyStored("FrameColor"));
  EXPECT_TRUE(memo->IsPropertyStored("FrameVisible"));
  controller.SetFrameHotColor(clBlue);
  EXPECT_EQ(memo->FrameHotColor(), clBlue);
  EXPECT_EQ(controller.ControlCount(), 1);
  // Detached while the local controller still exists, since the fixture's memo outlives it.
  memo->SetFrameController(nullptr);
  EXPECT_EQ(controller.ControlCount(), 0);
}

TEST_F(ZoMemoTest, StoredColoursFollowTheirRules) {
  EXPECT_FALSE(memo->IsPropertyStored("FocusColor"));  // same as Color
  memo->SetFocusColor(clYellow);
  EXPECT_TRUE(memo->IsPropertyStored("FocusColor"));
  // While disabled, Color holds the colour of that state and not the chosen one, so it must not be
  // stored.
  memo->SetEnabled(false);
  EXPECT_FALSE(memo->IsPropertyStored("Color"));
}

TEST_F(ZoMemoTest, OldFrameFlatPropertySetsHotTrackingAndStyles) {
  TFiler filer;
  // The memo registers its old property names with the filer, which then finds the matching reader
  // by name.
  memo->DefineProperties(filer);
  TReader flat({{vaTrue, ""}});
  ASSERT_TRUE(filer.ReadProperty("FrameFlat", flat));
  EXPECT_TRUE(memo->FrameHotTrack());
  EXPECT_EQ(memo->FrameStyle(), fsStatus);
  EXPECT_EQ(memo->FrameHotStyle(), fsLowered);
  // The old focus style ends up in FrameHotStyle, replacing the fsLowered that FrameFlat had put
  // there.
  TReader focus({{vaIdent, "fsRaised"}});
  ASSERT_TRUE(filer.ReadProperty("FrameFocusStyle", focus));
  EXPECT_EQ(memo->FrameHotStyle(), fsRaised);
  // The value is read and dropped, whatever it says. It must still be consumed, or the reader
  // would stand at the wrong place for what follows.
  TReader old({{vaIdent, "whatever"}});
  ASSERT_TRUE(filer.ReadProperty("FrameFlatStyle", old));
  EXPECT_TRUE(old.AtEnd());
}

}  // namespace
