// The picker window with the palette, Info and description windows.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "EventLoop.h"
#include "FakeScreens.h"
#include "PickerWindows.h"

namespace {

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

// Regression: the room to the right was judged with the screen's physical
// width against the windows' places, which at a scale of 2 count half as
// many pixels: a picker at 400 on a 1280-pixel screen (640 places wide)
// put the palette at 627, past the screen's right edge.
TEST_F(PickerWindows, PaletteOpensOnScreenBesideThePickerAtAScaleOf2) {
  if (!FakeScreens::Available()) GTEST_SKIP() << "needs the offscreen platform";
  FakeScreens screens;
  screens.Use({{FakeScreens::PrimaryName(), QRect(0, 0, 1280, 1024), 2}});
  struct Case {
    int pickerLeft, wantLeft;
  } cases[] = {{400, 400 - 5 - 222},   // 400 > 640 - 449: left of it
               {191, 191 + 222 + 5}};  // 191 = 640 - 449: right of it, ending at 640
  for (const Case& c : cases) {
    picker->RecentPlaced = false;
    picker->SetLeft(c.pickerLeft);
    picker->ToggleRecentPicks();
    EXPECT_EQ(recent->Left(), c.wantLeft);
    EXPECT_LE(recent->Left() + recent->Width(), 640) << "the palette opens on the screen";
    picker->ToggleRecentPicks();
  }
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

// Regression: when the monitor under the windows went away, the picker and
// the palette each came onto the remaining monitor by itself, both to its
// right edge, one over the other. A palette that has to move, or that the
// picker comes onto, goes beside the picker as at its first showing.
TEST_F(PickerWindows, AMonitorGoingAwayLeavesThePaletteBesideThePicker) {
  if (!FakeScreens::Available()) GTEST_SKIP() << "needs the offscreen platform";
  const QString primary = FakeScreens::PrimaryName();
  constexpr int kEdge = 1280, kWidth = 222, kGap = 5;
  struct Case {
    const char* what;
    TPoint picker, recent;  // before; the palette's first place is beside the picker
    bool recentShown;       // else closed after it showed
    TPoint pickerAfter, recentAfter;
  };
  // clang-format off
  const Case cases[] = {
      {"both on the monitor that goes",  {1800, 300}, {0, 0},    true,  {kEdge - kWidth, 300}, {kEdge - kWidth - kGap - kWidth, 300}},
      {"the same, the palette closed",   {1800, 300}, {0, 0},    false, {kEdge - kWidth, 300}, {kEdge - kWidth - kGap - kWidth, 300}},
      {"only the palette on it",         {300, 200},  {1900, 600}, true, {300, 200},          {300 + kWidth + kGap, 200}},
      {"the picker onto the palette",    {1800, 300}, {1000, 250}, true, {kEdge - kWidth, 300}, {kEdge - kWidth - kGap - kWidth, 300}},
      {"the picker clear of the palette", {1800, 300}, {100, 500}, true, {kEdge - kWidth, 300}, {100, 500}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeScreens screens;
    screens.Use({{primary, QRect(0, 0, kEdge, 1024), 1}, {"right", QRect(kEdge, 0, 1280, 1024), 1}});
    picker->RecentPlaced = false;
    picker->SetBounds(c.picker.X, c.picker.Y, picker->Width(), picker->Height());
    picker->ToggleRecentPicks();
    ASSERT_TRUE(recent->Visible());
    if (c.recent.X || c.recent.Y) recent->SetBounds(c.recent.X, c.recent.Y, recent->Width(), recent->Height());
    if (!c.recentShown) picker->ToggleRecentPicks();

    screens.Use({{primary, QRect(0, 0, kEdge, 1024), 1}});
    const TPoint pickerAfter = c.pickerAfter, recentAfter = c.recentAfter;
    PumpUntil([&] {
      return TPoint{picker->Left(), picker->Top()} == pickerAfter &&
             TPoint{recent->Left(), recent->Top()} == recentAfter;
    });
    EXPECT_EQ((TPoint{picker->Left(), picker->Top()}), c.pickerAfter);
    EXPECT_EQ((TPoint{recent->Left(), recent->Top()}), c.recentAfter);
    EXPECT_EQ(recent->Visible(), c.recentShown);
    if (recent->Visible()) picker->ToggleRecentPicks();
  }
}

}  // namespace
