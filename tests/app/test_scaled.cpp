// The program's windows on a screen of another device pixel ratio: the
// binary runs with QT_SCALE_FACTOR at 2, 1.5, 1.25 and 1.75 (CMakeLists),
// each test for the ratios it is about. At 2 every window is drawn at its
// device pixels and holds finer detail than its logical pixels
// (Crispness.h: a doubled drawing scores 0); between whole ratios the
// windows are their paint raster filtered to the device size, with no seam
// between controls.
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

#include "Artwork.h"
#include "Crispness.h"
#include "platform/qt/FormHost.h"
#include "raster/Rounding.h"
#include "platform/classlib/ExtPictures.h"
#include "PickerWindows.h"

namespace {

double Ratio() { return qApp->devicePixelRatio(); }

// The picker's windows (PickerWindows.h) over a screen whose every pixel
// tells its place: red x % 256, green y % 256.
class Scaled : public PickerWindows {
 protected:
  void SetUp() override {
    PickerWindows::SetUp();
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1280; ++x) fake.Screen.SetPixelColor(x, y, RGB(x % 256, y % 256, 90));
    fake.Cursor = {300, 200};
    picker->pickertTimer(picker->pickert);
  }
  void Pump() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  }
  // The window as the screen shows it: its device size, and the share of its
  // inked 2 x 2 blocks that hold finer detail.
  double CrispnessOf(TForm* form) {
    Pump();
    TBitmap& r = form->Raster();
    EXPECT_EQ(r.DeviceWidth(), form->Width() * 2) << form->Name();
    EXPECT_EQ(r.DeviceHeight(), form->Height() * 2) << form->Name();
    return MeasureCrispness(r.View24()).Share();
  }
};

TEST_F(Scaled, AtTwoEveryWindowIsDrawnAtItsDevicePixelsAndHoldsFinerDetail) {
  if (Ratio() != 2.0) GTEST_SKIP() << "for a screen of ratio 2";
  EXPECT_GE(CrispnessOf(picker), 0.25);
  picker->ToggleMagnifier();
  fake.Cursor = {600, 500};
  picker->pickertTimer(picker->pickert);
  EXPECT_GE(CrispnessOf(picker), 0.25) << "with the magnifier";
  for (ColorRef c : {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 128, 0)}) recent->AddRecentPick(c);
  recent->Show();
  // NOTE: the palette's 36 square clips sit on the logical grid: their
  // corners look the same however they are drawn, and with them the whole
  // window measures about 0.19 (a doubled drawing scores 0 all the same).
  // Everything around the clip frame is held to the share the others are.
  TRect clips = recent->phhdrclips->BoundsRect();
  for (TWinControl* p = recent->phhdrclips->Parent(); p && p != recent; p = p->Parent())
    clips = clips.Offset(p->Left(), p->Top());
  const TRect clipsDevice{clips.Left * 2, clips.Top * 2, clips.Right * 2, clips.Bottom * 2};
  EXPECT_GT(CrispnessOf(recent), 0.1) << "the whole palette";
  EXPECT_GE(MeasureCrispness(recent->Raster().View24(), {}, clipsDevice).Share(), 0.25) << "around the clips";
  info->Show();
  EXPECT_GE(CrispnessOf(info), 0.25);
  desc->Show();
  EXPECT_GE(CrispnessOf(desc), 0.25);
}

// Reads are physical pixels at every ratio: the values show the pixel under
// the pointer whatever the window's scale.
TEST_F(Scaled, TheReadoutStaysThePhysicalPixel) {
  fake.Cursor = {1001, 777};
  picker->pickertTimer(picker->pickert);
  EXPECT_EQ(picker->lbRGB->Caption(), "233,9,90");  // 1001 % 256, 777 % 256
  EXPECT_EQ(picker->lbPxl->Caption(), "1001 x 777");
}

// The desktop shows the cursor pixel for pixel: over a window at the
// screen's ratio the hand is its drawing for that ratio (at 1.25 and 1.75,
// which have none, the next larger one scaled to size) with its hot spot
// scaled along.
TEST_F(Scaled, TheHandCursorIsItsDrawingForTheWindowsRatio) {
  ASSERT_TRUE(Screen->SetCustomCursor(77, ":/cursors/hand.png", Artwork::HandHotX, Artwork::HandHotY));
  picker->lbRGB->SetCursor(77);
  const double ratio = picker->HostWidget()->windowHandle()->devicePixelRatio();
  ASSERT_EQ(ratio, Ratio());
  // Over the RGB value.
  const QPoint over(picker->lbRGB->Left() + 3, picker->lbRGB->Top() + 3);
  QMouseEvent move(QEvent::MouseMove, over, picker->HostWidget()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(picker->HostWidget(), &move);
  const QCursor c = picker->HostWidget()->cursor();
  EXPECT_EQ(c.pixmap().size(), QSize(int(32 * ratio), int(32 * ratio)));
  EXPECT_EQ(c.hotSpot(),
            QPoint(int(RoundHalfEven(Artwork::HandHotX * ratio)), int(RoundHalfEven(Artwork::HandHotY * ratio))));
  if (ratio != 1.5 && ratio != 2.0) return;
  const QString drawing = ratio == 1.5 ? ":/cursors/hand@1.5x.png" : ":/cursors/hand@2x.png";
  EXPECT_EQ(c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            QImage(drawing).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Between whole ratios the window is its paint raster filtered to the
// device size: as big as the window's platform window, and where two
// controls meet, or a control meets the ground of its own colour, no device
// pixel takes anything of what lies under them.
TEST_F(Scaled, BetweenWholeRatiosControlsMeetWithoutASeam) {
  const double ratio = Ratio();
  if (ratio == std::floor(ratio)) GTEST_SKIP() << "for a ratio between whole numbers";
  TForm* form = new TForm(Application);
  form->AfterConstruction();
  form->SetColor(clBlack);
  form->SetBounds(40, 40, 30, 20);
  // Two panels of one colour side by side at an odd logical column, and a
  // third below them at an odd row.
  auto panel = [&](int l, int t, int w, int h) {
    auto* p = new TShape(form);
    p->SetParent(form);
    p->SetBounds(l, t, w, h);
    TPen pen;
    pen.Style = psClear;
    p->SetPen(pen);
    TBrush brush;
    brush.Color = RGB(200, 100, 50);
    p->SetBrush(brush);
    return p;
  };
  panel(0, 0, 11, 7);
  panel(11, 0, 19, 7);
  panel(0, 7, 30, 13);
  form->Show();
  Pump();
  TBitmap& r = form->Raster();
  const QSize device = form->HostWidget()->size() * form->HostWidget()->devicePixelRatioF();
  EXPECT_EQ(r.DeviceWidth(), device.width());
  EXPECT_EQ(r.DeviceHeight(), device.height());
  for (int y = 0; y < r.DeviceHeight(); ++y)
    for (int x = 0; x < r.DeviceWidth(); ++x) ASSERT_EQ(r.PixelColor(x, y), RGB(200, 100, 50)) << x << ", " << y;
  delete form;
}

}  // namespace
