// The picker window with the palette, Info and description windows.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "PickerWindows.h"

namespace {

class PickerWindows : public ::testing::Test, protected TPickerWindows {
 protected:
  void SetUp() override {
    fake.Screen.SetSize(1280, 1024);
    fake.Screen.SetPixelColor(100, 100, RGB(12, 34, 56));
    fake.Cursor = {100, 100};
    Open();
  }
  void TearDown() override { Close(); }
  void Key() {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(picker->HostWidget(), &e);
  }
};

TEST_F(PickerWindows, EveryPickLandsInThePalette) {
  Key();
  Key();  // release adds nothing
  Key();
  ASSERT_EQ(recent->RecentCount(), 2);
  EXPECT_EQ(recent->RecentColors()[0], RGB(12, 34, 56));
  EXPECT_FALSE(recent->Visible());  // picks land while the window is hidden
}

TEST_F(PickerWindows, PaletteOpensBesideThePickerOnlyTheFirstTime) {
  int w = Screen->Width();
  struct Case {
    int pickerLeft, wantLeft;
  } cases[] = {{w - (2 * 222 + 5) + 1, w - (2 * 222 + 5) + 1 - 5 - 222},  // too little room: left of it
               {w - (2 * 222 + 5), w - (2 * 222 + 5) + 222 + 5}};         // room enough: right of it
  for (const Case& c : cases) {
    picker->RecentPlaced = false;
    picker->SetLeft(c.pickerLeft);
    picker->ToggleRecentPicks();
    ASSERT_TRUE(recent->Visible());
    EXPECT_EQ(recent->Left(), c.wantLeft);
    EXPECT_EQ(recent->Top(), picker->Top());
    EXPECT_TRUE(picker->btoprec2->Visible());
    EXPECT_FALSE(picker->btoprec1->Visible());
    picker->ToggleRecentPicks();
    EXPECT_FALSE(recent->Visible());
    EXPECT_TRUE(picker->btoprec1->Visible());
  }
  // Moved by the user, it reopens where it was left.
  picker->ToggleRecentPicks();
  recent->SetBounds(50, 60, recent->Width(), recent->Height());
  picker->ToggleRecentPicks();
  picker->ToggleRecentPicks();
  EXPECT_EQ(recent->Left(), 50);
  EXPECT_EQ(recent->Top(), 60);
}

TEST_F(PickerWindows, ShowRecentPicksKeepsTheKeyboardOnThePicker) {
  picker->btoprec1->Click();
  for (int i = 0; i < 50 && !picker->Active(); ++i) QApplication::processEvents();
  EXPECT_TRUE(recent->Visible());
  EXPECT_TRUE(picker->Active());
  // Closing the palette window itself swaps the picker's buttons back.
  recent->Close();
  EXPECT_TRUE(picker->btoprec1->Visible());
  EXPECT_FALSE(picker->btoprec2->Visible());
}

TEST_F(PickerWindows, TitleIconsFollowActivationInBothWindows) {
  // No timer to wait for: each change of the active window swaps them.
  picker->ToggleRecentPicks();
  recent->SetFocus();
  for (int i = 0; i < 50 && !recent->Active(); ++i) QApplication::processEvents();
  ASSERT_TRUE(recent->Active());
  EXPECT_TRUE(picker->ficog->Visible());
  EXPECT_FALSE(picker->ficoc->Visible());
  EXPECT_TRUE(recent->ficoc->Visible());
  EXPECT_FALSE(recent->ficog->Visible());
  picker->SetFocus();
  for (int i = 0; i < 50 && !picker->Active(); ++i) QApplication::processEvents();
  ASSERT_TRUE(picker->Active());
  EXPECT_TRUE(picker->ficoc->Visible());
  EXPECT_FALSE(picker->ficog->Visible());
  EXPECT_TRUE(recent->ficog->Visible());
  EXPECT_FALSE(recent->ficoc->Visible());
}

TEST_F(PickerWindows, InfoOpensModallyCentredOverThePicker) {
  bool seen = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (info->Visible()) {
      seen = true;
      EXPECT_EQ(info->Left() + info->Width() / 2, picker->Left() + picker->Width() / 2);
      info->btsisclose->Click();
    }
  });
  closer.start(10);
  picker->btopabout->Click();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(info->Visible());
}

// A tray the test switches on and off; it records the balloons it shows.
struct SwitchedTray : TTrayIconService {
  bool* present;
  std::vector<std::string>* balloons;
  bool added = false;
  SwitchedTray(bool* p, std::vector<std::string>* b) : present(p), balloons(b) {}
  bool Add() override { return added = *present; }
  void Remove() override { added = false; }
  bool Added() const override { return added && *present; }
  void SetIcon(const TBitmap*) override {}
  void SetToolTip(const std::string&) override {}
  bool SupportsBalloons() const override { return true; }
  bool ShowBalloon(const std::string&, const std::string& text, int, int) override {
    if (!Added()) return false;
    balloons->push_back(text);
    return true;
  }
  void HideBalloon() override {}
};

// The tray's panel may go away without a word (or the desktop has no way to
// tell): a second start then brings back the copy hidden there, as the
// balloon could not show.
TEST_F(PickerWindows, ASecondStartWhileTheTrayIsMissingShowsTheHiddenCopy) {
  Application->SetMainForm(picker);
  bool present = true;
  std::vector<std::string> balloons;
  TZoTrayIcon* old = picker->trayutil;
  auto* tray = new TZoTrayIcon(picker, std::make_unique<SwitchedTray>(&present, &balloons));
  tray->SetEnabled(false);
  tray->RestoreOn = old->RestoreOn;
  tray->OnMinimizeApp = old->OnMinimizeApp;
  tray->OnRestoreApp = old->OnRestoreApp;
  picker->trayutil = tray;
  delete old;

  QWidget* window = picker->HostWidget();
  picker->MinimizeToTray();
  ASSERT_FALSE(window->isVisible());
  picker->OnlyOnceOtherInstance(picker->OnlyOnce, 0, {"mavisto"});
  EXPECT_FALSE(window->isVisible());  // the tray is there: it only says so
  EXPECT_EQ(balloons.size(), 2u);     // "here" and "already running"

  present = false;
  picker->OnlyOnceOtherInstance(picker->OnlyOnce, 0, {"mavisto"});
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());
  EXPECT_FALSE(Application->Minimized());
  EXPECT_FALSE(picker->trayutil->Enabled());
  EXPECT_EQ(balloons.size(), 2u);
  Application->SetMainForm(nullptr);
}

}  // namespace
