// The link label: the hover fade on its 55 ms timer, the hot look, the
// switch without fading, disabling, and the link a click opens.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>

#include "LabelScene.h"
#include "platform/os/Shell.h"

namespace {

// Drives the link label on a small white form and compares its state and its pixels with what each
// input should give. Every test starts from the SetUp below, which ends with a paint, so the
// label's bitmaps exist before the mouse enters. Most tests step the fade by calling the timer
// handler directly and read the shown level after each step; only the last test waits for the real
// timer. Pixel checks compare the label's own bitmaps with the part of the form's raster under its
// bounds.
class LinkLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link = f.Add<TZoAATLinkLabel>(4, 4, 46, 12);
    link->Font().Assign(ArialFont(12, RGB(0, 0, 0xA0)));
    link->SetCaption("example.org");
    link->HotLink().SetFadeDelay(200);
    link->HotLink().SetColor(clRed);
    link->HotLink().SetUnderLine(true);
    f.Paint();
  }
  // The click test installs a hook that captures its local variables by reference, so the hook
  // must not outlive the test body.
  void TearDown() override { SetOpenURLHook({}); }

  // Calls the handler without waiting, which makes the number of fade steps exact.
  void Tick() { link->FadeTimer().OnTimer(&link->FadeTimer()); }
  std::vector<int> Ticks(int n) {
    std::vector<int> levels;
    for (int i = 0; i < n; ++i) {
      Tick();
      levels.push_back(link->ShownLevel());
    }
    return levels;
  }
  // Cuts the label's rectangle out of the form's raster, so the result has the same size as the
  // label's own bitmaps.
  TBitmapPtr OnScreen() { return Crop(f.Raster(), link->BoundsRect()); }

  TLabelForm f{120, 30, clWhite};
  TZoAATLinkLabel* link = nullptr;
};

}  // namespace

TEST_F(LinkLabelTest, FadesInInFourTicksAndOutAgainWithADelayOf200) {
  EXPECT_EQ(link->RenderCount(), 1) << "the second rebuild after loading is a copy";
  std::vector<std::string> events;
  // Records Hot() as it stands inside the event, which is how the order of event and state change
  // becomes visible.
  link->OnMouseEnter = [&](TObject*) { events.push_back(link->Hot() ? "enter, hot already" : "enter, then hot"); };
  link->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };

  link->MouseEnter();
  EXPECT_EQ(events, std::vector<std::string>{"enter, then hot"}) << "the event comes before the hover handling";
  EXPECT_TRUE(link->Hot());
  EXPECT_EQ(link->FadeState(), 1);
  EXPECT_TRUE(link->FadeTimer().Enabled());
  EXPECT_EQ(link->FadeTimer().Interval(), 55);
  // The step is 255 * 55 / 200 = 70.1, cut to 70. Three steps give 210 and the fourth, 280, is
  // capped at 255.
  EXPECT_EQ(Ticks(4), (std::vector<int>{70, 140, 210, 255}));
  EXPECT_EQ(link->FadeState(), 0);
  EXPECT_FALSE(link->FadeTimer().Enabled());
  EXPECT_TRUE(SameBitmap(link->HotImage(), *OnScreen()));

  link->MouseLeave();
  EXPECT_EQ(link->FadeState(), 2);
  EXPECT_FALSE(link->Hot());
  // The same step downwards: 255 - 70 = 185, then 115 and 45, and the fourth is held at 0.
  EXPECT_EQ(Ticks(4), (std::vector<int>{185, 115, 45, 0}));
  EXPECT_EQ(link->FadeState(), 0);
  EXPECT_TRUE(SameBitmap(link->Offscreen(), *OnScreen()));
}

TEST_F(LinkLabelTest, TheHotLookAndTheBlendBetweenTheLooks) {
  link->MouseEnter();
  Tick();
  // The hot look: the button face, the caption in red, underlined, with the
  // link's own effect (no shadow), from the border of the auto-sized label.
  auto hot = Filled(link->Width(), link->Height(), clBtnFace);
  const TZoAATEffect noShadow;
  EngineTextOut(*hot, 0, 0, "example.org", ArialFont(12, clRed, fsUnderline), noShadow, aqNormal);
  EXPECT_TRUE(SameBitmap(*hot, link->HotImage()));

  // At level 70 every byte has gone floor((hot - normal) * 70 / 256) of the way.
  const TBitmap& normal = link->Offscreen();
  const TBitmap& blend = link->BlendImage();
  ASSERT_EQ(blend.Width(), normal.Width());
  int wrong = 0;
  for (int y = 0; y < blend.Height(); ++y)
    for (int i = 0; i < 3 * blend.Width(); ++i) {
      const int n = normal.ScanLine(y)[i], h = link->HotImage().ScanLine(y)[i];
      // The difference can be negative, where integer division would round towards zero. With
      // normal 255 and hot 212, -43 * 70 / 256 = -11.8 must become -12, not -11.
      wrong += blend.ScanLine(y)[i] != n + int(std::floor((h - n) * 70 / 256.0));
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(SameBitmap(blend, *OnScreen()));
}

TEST_F(LinkLabelTest, ARepaintOfItsRectangleAloneShowsWhatAWholePaintShows) {
  const struct {
    const char* what;
    // A leaveTicks of -1 means the mouse stays inside; 0 or more means it leaves and that many
    // ticks follow.
    int enterTicks, leaveTicks;
  } cases[] = {{"normal", 0, -1}, {"fading in", 2, -1}, {"hot", 4, -1}, {"fading out", 4, 1}, {"normal again", 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.enterTicks > 0) {
      link->MouseEnter();
      Ticks(c.enterTicks);
    }
    if (c.leaveTicks >= 0) {
      link->MouseLeave();
      Ticks(c.leaveTicks);
    }
    f.Raster();
    EXPECT_TRUE(f.AreaRepaintIsWhole(link->BoundsRect()));
    // Returns the label to normal for the next case. Four ticks are enough from any level, since 4
    // * 70 exceeds 255.
    link->MouseLeave();
    Ticks(4);
  }
}

TEST_F(LinkLabelTest, TheStepComesFromTheDelay) {
  link->HotLink().SetFadeDelay(600);
  link->MouseEnter();
  // 255 * 55 / 600 = 23.4, cut to 23 for each tick.
  EXPECT_EQ(Ticks(2), (std::vector<int>{23, 46}));
}

TEST_F(LinkLabelTest, WithoutFadingTheLookSwitchesAtOnce) {
  link->HotLink().SetFade(false);
  link->MouseEnter();
  EXPECT_EQ(link->ShownLevel(), 255);
  EXPECT_FALSE(link->FadeTimer().Enabled());
  EXPECT_TRUE(SameBitmap(link->HotImage(), *OnScreen()));
  link->MouseLeave();
  EXPECT_EQ(link->ShownLevel(), 0);
  EXPECT_TRUE(SameBitmap(link->Offscreen(), *OnScreen()));
}

TEST_F(LinkLabelTest, EnteringWhileFadingOutFadesInFromTheLevelShown) {
  link->MouseEnter();
  Ticks(4);
  link->MouseLeave();
  EXPECT_EQ(Ticks(1), std::vector<int>{185});
  link->MouseEnter();
  EXPECT_EQ(link->FadeState(), 1);
  // 185 + 70 is exactly 255, so one tick completes the fade and the extra one must leave the level
  // alone.
  EXPECT_EQ(Ticks(2), (std::vector<int>{255, 255}));
  EXPECT_EQ(link->FadeState(), 0);
}

TEST_F(LinkLabelTest, ADisabledLinkKeepsItsLookAndDisablingReturnsToNormal) {
  int entered = 0;
  link->OnMouseEnter = [&](TObject*) { ++entered; };
  link->SetEnabled(false);
  link->MouseEnter();
  EXPECT_EQ(entered, 1) << "the event is still raised";
  EXPECT_FALSE(link->Hot());
  EXPECT_EQ(link->FadeState(), 0);
  link->MouseLeave();

  link->SetEnabled(true);
  link->MouseEnter();
  Ticks(2);
  ASSERT_EQ(link->ShownLevel(), 140);
  link->SetEnabled(false);
  EXPECT_EQ(link->ShownLevel(), 0);
  EXPECT_EQ(link->FadeState(), 0);
  EXPECT_FALSE(link->FadeTimer().Enabled());
  EXPECT_TRUE(SameBitmap(link->Offscreen(), *OnScreen()));
  link->MouseLeave();
  EXPECT_TRUE(SameBitmap(link->Offscreen(), *OnScreen()));
}

TEST_F(LinkLabelTest, AClickOpensTheLinkThenRaisesOnClick) {
  std::vector<std::string> calls;
  SetOpenURLHook([&](const std::string& url) {
    calls.push_back("open " + url);
    return true;
  });
  link->OnClick = [&](TObject*) { calls.push_back("click"); };
  link->Click();
  EXPECT_EQ(calls, std::vector<std::string>{"click"}) << "an empty URL only clicks";
  calls.clear();
  link->HotLink().SetURL("https://example.org/");
  link->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"open https://example.org/", "click"}));
}

TEST_F(LinkLabelTest, TheRealTimerFadesInWhileEventsAreProcessed) {
  link->MouseEnter();
  QElapsedTimer clock;
  clock.start();
  while (link->FadeState() != 0 && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(link->ShownLevel(), 255);
}
