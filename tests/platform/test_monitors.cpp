// Monitors in screen and desktop coordinates: the mapping by hand-made
// layouts, then on the offscreen platform's own monitors at scale 1, 1.5 and
// 2 with the primary monitor away from the origin, checked against the
// toolkit's own native-pixel conversion.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <gtest/gtest.h>

#include <cmath>

#include "EventLoop.h"
#include "FakeScreens.h"
#include "platform/classlib/FormWindow.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/Monitors.h"

// Found by argument lookup: the types live in the global namespace.
static std::ostream& operator<<(std::ostream& o, const TPoint& p) { return o << "(" << p.X << ", " << p.Y << ")"; }
static std::ostream& operator<<(std::ostream& o, const TRect& r) {
  return o << "(" << r.Left << ", " << r.Top << ", " << r.Width() << " x " << r.Height() << ")";
}

namespace {

// The primary, scaled by 2, 1280 native pixels right of a 1280-pixel monitor at 1.
TMonitorLayout PrimaryRightOfTheOrigin() {
  TMonitorLayout l;
  l.Monitors.push_back({Bounds(1280, 0, 640, 512), Bounds(1280, 0, 640, 498), 2.0});
  l.Monitors.push_back({Bounds(0, 0, 1280, 1024), Bounds(0, 0, 1280, 1024), 1.0});
  return l;
}

TEST(MonitorLayout, ScreenCoordinatesStartAtThePrimarysNativeCorner) {
  const TMonitorLayout l = PrimaryRightOfTheOrigin();
  EXPECT_EQ(l.NativeOrigin(), (TPoint{1280, 0}));
  EXPECT_EQ(l.ScreenBounds(l.Monitors[0]), Bounds(0, 0, 1280, 1024));
  EXPECT_EQ(l.ScreenWorkArea(l.Monitors[0]), Bounds(0, 0, 1280, 996));
  EXPECT_EQ(l.ScreenBounds(l.Monitors[1]), Bounds(-1280, 0, 1280, 1024));
  struct Case {
    TPoint desktop, screen;
  };
  const Case cases[] = {
      {{1280, 0}, {0, 0}},                                // the primary's corner
      {{1640, 300}, {720, 600}},                          // root 2000, 600: 720 right of the primary's corner
      {{1919, 511}, {1278, 1022}}, {{0, 0}, {-1280, 0}},  // the monitor at 1 keeps its pixels
      {{1279, 700}, {-1, 700}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(l.ScreenFromDesktop(c.desktop), c.screen) << "desktop " << c.desktop;
    EXPECT_EQ(l.DesktopFromScreen(c.screen), c.desktop) << "screen " << c.screen;
  }
  // Outside every monitor: through the nearest one.
  EXPECT_EQ(l.ScreenFromDesktop({2000, 10}), (TPoint{1440, 20}));
  EXPECT_EQ(TMonitorLayout{}.ScreenFromDesktop({5, 6}), (TPoint{5, 6}));
}

class FakeScreenSet : public testing::Test {
 protected:
  void SetUp() override {
    if (!FakeScreens::Available()) GTEST_SKIP() << "needs the offscreen platform";
  }
  // The primary 1280 native pixels right of a monitor of the same size.
  void Use(double scale) {
    screens.Use(
        {{FakeScreens::PrimaryName(), QRect(1280, 0, 1280, 1024), scale}, {"left", QRect(0, 0, 1280, 1024), scale}});
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale);
  }
  static QScreen* Left() {
    for (QScreen* s : QGuiApplication::screens())
      if (s != QGuiApplication::primaryScreen()) return s;
    return nullptr;
  }
  static TRect ToolkitNative(QScreen* s, const QRect& r) {
    QRect n = QHighDpi::toNativePixels(r, s);
    QPoint o = QGuiApplication::primaryScreen()->geometry().topLeft();
    return Bounds(n.x() - o.x(), n.y() - o.y(), n.width(), n.height());
  }
  FakeScreens screens;
};

// Regression: the primary's corner was taken as its desktop corner times the
// scale, so with QT_SCALE_FACTOR=2 and the primary 1280 pixels right of the
// origin the pointer at root 2000, 600 read "-560 x 600".
TEST_F(FakeScreenSet, PrimaryAwayFromTheOriginAtEveryScale) {
  for (double scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    Use(scale);
    QScreen* primary = QGuiApplication::primaryScreen();
    EXPECT_EQ(PrimaryNativeOrigin(), (TPoint{1280, 0}));
    const TPoint root{2000, 600};
    EXPECT_EQ((TPoint{root.X - PrimaryNativeOrigin().X, root.Y - PrimaryNativeOrigin().Y}), (TPoint{720, 600}));

    // Monitor rectangles: the native corners exactly, sizes as the toolkit scales them.
    const std::vector<TRect> rects = Screen->MonitorRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], ToolkitNative(primary, primary->geometry()));
    EXPECT_EQ(rects[1], ToolkitNative(Left(), Left()->geometry()));
    EXPECT_EQ((TPoint{rects[0].Left, rects[0].Top}), (TPoint{0, 0}));
    EXPECT_EQ((TPoint{rects[1].Left, rects[1].Top}), (TPoint{-1280, 0}));
    EXPECT_NEAR(rects[0].Width(), 1280, 1);
    EXPECT_NEAR(rects[1].Height(), 1024, 1);
    EXPECT_EQ(Screen->WorkAreaRect(), ToolkitNative(primary, primary->availableGeometry()));
    EXPECT_EQ(Screen->Width(), rects[0].Width());

    // Points of both monitors, both ways, as the toolkit maps them.
    const TMonitorLayout l = DesktopMonitors();
    for (QScreen* s : {primary, Left()}) {
      const QRect g = s->geometry();
      for (QPoint d : {g.topLeft(), g.center(), g.bottomRight(), g.topLeft() + QPoint(37, 11)}) {
        QPoint n = QHighDpi::toNativePixels(d, s) - primary->geometry().topLeft();
        EXPECT_EQ(l.ScreenFromDesktop({d.x(), d.y()}), (TPoint{n.x(), n.y()})) << s->name().toStdString();
        EXPECT_EQ(l.DesktopFromScreen({n.x(), n.y()}), (TPoint{d.x(), d.y()})) << s->name().toStdString();
      }
    }

    // A form's corner on the primary, as the pointer would report it there.
    TForm form(nullptr);
    form.SetBounds(1400, 100, 222, 124);
    const TPoint corner = form.ClientToScreen({10, 10});
    EXPECT_EQ(corner, (TPoint{int(std::lround(130 * scale)), int(std::lround(110 * scale))}));
    EXPECT_EQ(form.ScreenToClient(corner), (TPoint{10, 10}));
  }
}

// Regression: a window left on a monitor that went away stayed outside every
// monitor until the next start.
TEST_F(FakeScreenSet, WindowsOfAMonitorThatGoesAwayComeIntoThePrimaryWorkArea) {
  const QString primary = FakeScreens::PrimaryName();
  screens.Use({{primary, QRect(0, 0, 1280, 1024), 1}, {"right", QRect(1280, 0, 1280, 1024), 1}});
  auto form = [](int left, int top, bool shown) {
    auto f = std::make_unique<TForm>(nullptr);
    f->SetBounds(left, top, 222, 124);
    if (shown) f->Show();
    return f;
  };
  auto onRight = form(1500, 300, true);
  auto hiddenOnRight = form(1400, 200, false);
  auto onPrimary = form(300, 300, true);
  auto acrossTheSeam = form(1200, 400, true);  // only its title's left end stays on the primary
  QDialog box;                                 // a standard dialog the program shows
  box.resize(300, 120);
  box.move(2000, 500);
  box.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(onRight->Left(), 1500);

  screens.Use({{primary, QRect(0, 0, 1280, 1024), 1}});
  PumpUntil([&] { return onRight->Left() != 1500; });
  EXPECT_EQ((TPoint{onRight->Left(), onRight->Top()}), (TPoint{1280 - 222, 300}));
  EXPECT_EQ(onRight->HostWidget()->geometry().topLeft(), QPoint(1280 - 222, 300));
  EXPECT_EQ((TPoint{hiddenOnRight->Left(), hiddenOnRight->Top()}), (TPoint{1280 - 222, 200}));
  EXPECT_EQ((TPoint{onPrimary->Left(), onPrimary->Top()}), (TPoint{300, 300}));
  // Its title buttons were on the monitor that went: it comes in whole.
  EXPECT_EQ((TPoint{acrossTheSeam->Left(), acrossTheSeam->Top()}), (TPoint{1280 - 222, 400}));
  EXPECT_EQ(box.frameGeometry().right(), 1279);
  EXPECT_EQ(box.frameGeometry().top(), 500);

  // The primary shrinks: what is right of its new edge comes back too.
  screens.Use({{primary, QRect(0, 0, 800, 600), 1}});
  PumpUntil([&] { return acrossTheSeam->Left() != 1280 - 222; });
  EXPECT_EQ((TPoint{acrossTheSeam->Left(), acrossTheSeam->Top()}), (TPoint{800 - 222, 400}));
  EXPECT_EQ((TPoint{onPrimary->Left(), onPrimary->Top()}), (TPoint{300, 300}));
}

// A window painted on a monitor at 1 and moved onto one at 2 paints afresh
// at the new ratio: twice the pixels, the same logical place and size, and
// its pixels are the same drawing (here a frame of one logical pixel).
TEST_F(FakeScreenSet, AWindowMovedToAMonitorOfAnotherRatioIsPaintedAtThatRatio) {
  const QString primary = FakeScreens::PrimaryName();
  screens.Use({{primary, QRect(0, 0, 1280, 1024), 1}, {"right", QRect(1280, 0, 1280, 1024), 2}});
  class TFramed : public TForm {
   public:
    using TForm::TForm;
    void Paint(TCanvas& c) override {
      c.Brush.Color = clWhite;
      c.FillRect(ClientRect());
      c.Brush.Color = clRed;
      c.FrameRect(ClientRect());
    }
  };
  TFramed form(nullptr);
  form.AfterConstruction();
  form.SetBounds(100, 100, 40, 30);
  form.Show();
  PumpUntil([&] { return form.HostWidget()->isVisible(); });
  EXPECT_EQ(form.Raster().DeviceWidth(), 40);
  // Onto the right monitor, which starts at desktop 1280 and is 640 wide there.
  form.SetBounds(1400, 100, 40, 30);
  PumpUntil([&] { return form.DeviceRatio() == 2.0; });
  ASSERT_EQ(form.DeviceRatio(), 2.0);
  TBitmap& r = form.Raster();
  ASSERT_EQ(r.DeviceWidth(), 80);
  ASSERT_EQ(r.DeviceHeight(), 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool frame = x < 2 || y < 2 || x >= 78 || y >= 58;
      ASSERT_EQ(r.PixelColor(x, y), frame ? 0x0000FFu : 0xFFFFFFu) << x << ", " << y;
    }
  // And back.
  form.SetBounds(100, 100, 40, 30);
  PumpUntil([&] { return form.DeviceRatio() == 1.0; });
  EXPECT_EQ(form.Raster().DeviceWidth(), 40);
}

}  // namespace
