// The display adapter reads known pixels of a real X server (see under_x.py).
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/os/ScreenReader.h"
#include "platform/os/X11Screen.h"

namespace {
constexpr ColorRef kA = RGB(0xAA, 0x33, 0x11);
constexpr ColorRef kB = RGB(0x33, 0x66, 0xAA);

TEST(X11Reader, ReadsTheRootPixelsAndThePointer) {
  auto reader = MakeX11ScreenReader();
  ASSERT_TRUE(reader) << "not on an X server";
  EXPECT_EQ(reader->PixelAt({0, 0}), kA);
  EXPECT_EQ(reader->PixelAt({8, 5}), kB);
  EXPECT_EQ(reader->PixelAt({1008 + 7, 700}), kA);
  EXPECT_EQ(reader->PixelAt({-1, 0}), 0u);  // outside every screen

  QCursor::setPos(300, 200);
  // The warp goes through the toolkit's own connection: wait until it lands.
  for (int i = 0; i < 200 && !(reader->CursorPos() == TPoint{300, 200}); ++i) {
    QGuiApplication::processEvents();
    QThread::msleep(5);
  }
  EXPECT_EQ(reader->CursorPos(), (TPoint{300, 200}));
  EXPECT_EQ(ScreenReader().PixelAt(ScreenReader().CursorPos()), kB);  // 300 mod 16 = 12
  // The tick's reading: both pointer queries in one flush, then the pixel.
  const TPointerSample s = reader->ReadPositionAndColor();
  EXPECT_EQ(s.Position, (TPoint{300, 200}));
  EXPECT_EQ(s.Colour, kB);
}

TEST(X11Reader, CopiesAnAreaAsBlueGreenRedRowsWithBlackOffScreen) {
  auto reader = MakeX11ScreenReader();
  ASSERT_TRUE(reader);
  TBitmap bmp;
  ASSERT_TRUE(reader->CopyArea(Bounds(-2, 0, 20, 3), bmp));
  ASSERT_EQ(bmp.Width(), 20);
  const std::uint8_t* row = bmp.ScanLine(1);
  EXPECT_EQ(row[0], 0);             // x = -2: off screen
  EXPECT_EQ(row[3 * 2 + 0], 0x11);  // x = 0: #AA3311 as blue, green, red
  EXPECT_EQ(row[3 * 2 + 1], 0x33);
  EXPECT_EQ(row[3 * 2 + 2], 0xAA);
  EXPECT_EQ(bmp.PixelColor(2 + 8, 2), kB);
}
}  // namespace
