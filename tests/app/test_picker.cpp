// The picker window's tick and pick/release on the offscreen platform, with a
// fake screen under the pointer.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "FakeScreenReader.h"
#include "EventLoop.h"
#include "app/pickerform_u.h"

namespace {

// Each test starts with a shown, active, tracking picker over a fake screen with two known pixels;
// moving fake.Cursor between them changes the colour to be read.
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Screen.SetSize(1280, 1024);
    fake.Screen.SetPixelColor(640, 480, 0x797979);
    fake.Screen.SetPixelColor(10, 10, RGB(255, 128, 0));
    fake.Cursor = {640, 480};
    SetScreenReader(&fake);
    picker = new Tpickerform(Application);
    picker->AfterConstruction();
    picker->OnPick = [this](ColorRef c) { picks.push_back(c); };
    picker->Show();
    picker->SetFocus();
    // Activation arrives through the event queue. The cap of 20 passes turns a window that stays
    // inactive into a failed assertion instead of a hang.
    for (int i = 0; i < 20 && !picker->Active(); ++i) QApplication::processEvents();
    ASSERT_TRUE(picker->Active());
  }
  void TearDown() override {
    // The picker goes first, so no timer of its own can ask for a reader after the fake is
    // unregistered.
    delete picker;
    SetScreenReader(nullptr);
  }
  void Key(int key = Qt::Key_A) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, "a");
    // sendEvent delivers before it returns, so the event can live on the stack and a test can
    // check the result on the next line.
    QApplication::sendEvent(picker->HostWidget(), &e);
  }
  TFakeScreenReader fake;
  Tpickerform* picker = nullptr;
  std::vector<ColorRef> picks;
};

TEST_F(PickerTest, StartsCompactAtItsDesignedPlace) {
  EXPECT_EQ(picker->Left(), 205);
  EXPECT_EQ(picker->Top(), 148);
  EXPECT_EQ(picker->ClientWidth(), 222);
  EXPECT_EQ(picker->ClientHeight(), 124);
  EXPECT_TRUE(picker->pickert->Enabled());
  EXPECT_FALSE(picker->lbRGB->ShowHint());
}

TEST_F(PickerTest, OneTickShowsTheColourUnderThePointerInEveryNotation) {
  picker->pickertTimer(picker->pickert);
  EXPECT_EQ(ColorToRGB(picker->pncolor->Color()), 0x797979u);
  EXPECT_EQ(picker->lbRGB->Caption(), "121,121,121");
  EXPECT_EQ(picker->lbHEX->Caption(), "#797979");
  // With equal channels cyan, magenta and yellow are 0 and black takes everything: 1 - 121/255 =
  // 0.525, shown as 53.
  EXPECT_EQ(picker->lbCMY->Caption(), "0,0,0,53");
  // Brightness is 121/255 = 47 percent and saturation 0. Grey has no hue, so the 300 pins the
  // conversion's fixed result for it.
  EXPECT_EQ(picker->lbHSB->Caption(), "300,0,47");
  EXPECT_EQ(picker->lbPxl->Caption(), "640 x 480");
  EXPECT_EQ(fake.Reads, 1);  // one fresh read gives the swatch and all four texts
  // The swatch shows it on screen too.
  TBitmap& r = picker->Raster();
  // The swatch frame starts at (145, 31); 3 pixels of frame and ring surround the swatch, and 20
  // more land well inside it.
  EXPECT_EQ(r.PixelColor(145 + 3 + 20, 31 + 3 + 20), 0x797979u);
}

TEST_F(PickerTest, NegativeCoordinatesKeepTheirSign) {
  // The origin moves with the pointer, so -1280 is still a column of the fake screen, as on a
  // monitor left of the main one.
  fake.Origin = {-1280, 0};
  fake.Cursor = {-1280, 0};
  picker->pickertTimer(picker->pickert);
  EXPECT_EQ(picker->lbPxl->Caption(), "-1280 x 0");
}

// The ticks come every 20 ms, later on a loaded machine: each state is
// waited for, for long.
TEST_F(PickerTest, TheRealTimerFollowsThePointer) {
  EXPECT_TRUE(PumpUntil([&] { return picker->lbRGB->Caption() == "121,121,121"; }));
  fake.Cursor = {10, 10};
  EXPECT_TRUE(PumpUntil([&] { return picker->lbHEX->Caption() == "#FF8000"; }));
}

TEST_F(PickerTest, AKeyPicksTheColourUnderThePointerNowAndTheNextReleases) {
  picker->pickertTimer(picker->pickert);
  fake.Cursor = {10, 10};  // moved after the last tick
  Key();
  EXPECT_FALSE(picker->Tracking);
  EXPECT_FALSE(picker->pickert->Enabled());
  EXPECT_TRUE(picker->pgembok->Visible());
  EXPECT_TRUE(picker->lbRGB->ShowHint());
  EXPECT_TRUE(picker->lbpickhint2->Visible());
  EXPECT_FALSE(picker->lbpickhint->Visible());
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0], RGB(255, 128, 0));  // a fresh read, not the swatch
  // Frozen: moving the pointer changes nothing.
  PumpFor(60);
  EXPECT_EQ(picker->lbRGB->Caption(), "121,121,121");
  Key(Qt::Key_Shift);  // any key, modifiers included
  EXPECT_TRUE(picker->Tracking);
  EXPECT_TRUE(picker->pickert->Enabled());
  EXPECT_FALSE(picker->pgembok->Visible());
  EXPECT_FALSE(picker->lbRGB->ShowHint());
  EXPECT_EQ(picks.size(), 1u);  // releasing adds nothing
  EXPECT_TRUE(PumpUntil([&] { return picker->lbRGB->Caption() == "255,128,0"; }));
}

TEST_F(PickerTest, TickDoesNothingWhileAnotherWindowIsActive) {
  picker->pickert->SetEnabled(false);  // only the tick called below runs
  picker->lbRGB->SetCaption("untouched");
  TForm other(nullptr);
  other.AfterConstruction();
  other.SetBounds(600, 600, 50, 50);
  other.Show();
  other.SetFocus();
  for (int i = 0; i < 20 && picker->Active(); ++i) QApplication::processEvents();
  ASSERT_FALSE(picker->Active());
  // Drops the reads made so far, so the zero below speaks for the one tick that follows.
  fake.Reads = 0;
  picker->pickertTimer(picker->pickert);
  EXPECT_EQ(picker->lbRGB->Caption(), "untouched");
  EXPECT_EQ(fake.Reads, 0);
}

TEST_F(PickerTest, TheSamplerStandsByWhileAnotherWindowIsActiveAndResumesOnActivation) {
  EXPECT_TRUE(picker->pickert->Ticking());
  TForm other(nullptr);
  other.AfterConstruction();
  other.SetBounds(600, 600, 50, 50);
  other.Show();
  other.SetFocus();
  for (int i = 0; i < 20 && picker->Active(); ++i) QApplication::processEvents();
  ASSERT_FALSE(picker->Active());
  EXPECT_FALSE(picker->pickert->Ticking());  // nothing wakes the program
  EXPECT_TRUE(picker->pickert->Enabled());   // still Live
  fake.Reads = 0;
  PumpFor(60);
  EXPECT_EQ(fake.Reads, 0);

  fake.Cursor = {10, 10};
  picker->SetFocus();
  for (int i = 0; i < 20 && !picker->Active(); ++i) QApplication::processEvents();
  ASSERT_TRUE(picker->Active());
  EXPECT_TRUE(picker->pickert->Ticking());
  EXPECT_TRUE(PumpUntil([&] { return picker->lbHEX->Caption() == "#FF8000"; }));

  // Frozen: no ticks whatever the activation; released: ticking again.
  Key();
  EXPECT_FALSE(picker->pickert->Ticking());
  Key();
  EXPECT_TRUE(picker->pickert->Ticking());
}

TEST_F(PickerTest, TheHintHoldsItsTimersWhileMinimisedAndGoesOnWhenRestored) {
  TZoAATFadeText* hint = picker->lbpickhint;
  hint->Text().SetLineDelay(500);  // the shortest a 300 ms fade allows
  PumpFor(600);
  ASSERT_TRUE(hint->LineTimer().Enabled());
  picker->SetWindowState(wsMinimized);
  for (int i = 0; i < 50 && picker->WindowState() != wsMinimized; ++i) QApplication::processEvents();
  ASSERT_EQ(picker->WindowState(), wsMinimized);
  // The next timer event (within a line delay, or later on a loaded
  // machine) finds the window minimised.
  EXPECT_TRUE(PumpUntil([&] { return !hint->LineTimer().Enabled() && !hint->FadeTimer().Enabled(); }, 5000))
      << "nothing wakes a minimised program";
  const int line = hint->LineIndex();
  PumpFor(600);
  EXPECT_EQ(hint->LineIndex(), line);

  picker->SetWindowState(wsNormal);
  for (int i = 0; i < 50 && picker->WindowState() != wsNormal; ++i) QApplication::processEvents();
  EXPECT_TRUE(hint->LineTimer().Enabled());
  EXPECT_TRUE(PumpUntil([&] { return hint->LineIndex() != line; }, 5000))
      << "the lines go on after the window came back";
}

}  // namespace
