// The display adapter reads known pixels of a real X server (see under_x.py).
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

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

// The reading guesses that the pointer is where it was: the guess must never
// show a pixel that is not under the pointer now, nor an old one.
TEST(X11Reader, APointerAtRestReadsTheScreenAsItIsNow) {
  auto reader = MakeX11ScreenReader();
  ASSERT_TRUE(reader);
  auto warp = [&](int x, int y) {
    QCursor::setPos(x, y);
    for (int i = 0; i < 200 && !(reader->CursorPos() == TPoint{x, y}); ++i) {
      QGuiApplication::processEvents();
      QThread::msleep(5);
    }
  };
  warp(300, 200);
  EXPECT_EQ(reader->ReadPositionAndColor().Colour, kB);
  EXPECT_EQ(reader->ReadPositionAndColor().Colour, kB);  // at rest
  warp(304, 200);                                        // 304 mod 16 = 0
  EXPECT_EQ(reader->ReadPositionAndColor().Colour, kA);  // moved: not the old place
  EXPECT_EQ(reader->ReadPositionAndColor().Colour, kA);

  // New content under the resting pointer: a window of another colour.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t values[] = {0x123456, 1};  // background pixel, override-redirect
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 290, 190, 30, 30, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, w);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // mapped and painted
  EXPECT_EQ(reader->ReadPositionAndColor().Colour, RGB(0x12, 0x34, 0x56));
  xcb_destroy_window(c, w);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  EXPECT_EQ(reader->ReadPositionAndColor().Colour, kA);
}

// The magnifier's reading takes the area with the position, guessed from
// the pointer's last step: whatever the pointer does, the position, the
// pixel and the area are what separate reads give for where it is now.
TEST(X11Reader, TheAreaComesWithTheReadingWhereverThePointerGoes) {
  auto reader = MakeX11ScreenReader();
  ASSERT_TRUE(reader);
  // A square of another colour, so that rows differ too.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t values[] = {0x123456, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 400, 300, 40, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, w);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  const TRect keepOut{600, 600, 700, 700};
  // clang-format off
  const TPoint path[] = {
      {380, 290}, {386, 293}, {392, 296}, {398, 299}, {404, 302},  // steady steps: the guess holds
      {410, 305}, {404, 302}, {398, 299},                          // turned back
      {398, 299}, {398, 299},                                      // at rest
      {520, 420}, {3, 2}, {1279, 1023}, {1275, 1020},              // jumps, corners half off screen
      {650, 650}, {655, 655}, {440, 340},                          // in keepOut, and out of it
  };
  // clang-format on
  const TSize half{8, 6};
  for (const TPoint& p : path) {
    QCursor::setPos(p.X, p.Y);
    for (int i = 0; i < 200 && !(reader->CursorPos() == p); ++i) {
      QGuiApplication::processEvents();
      QThread::msleep(5);
    }
    TBitmap area, expected;
    bool copied = false;
    const TPointerSample s = reader->ReadPositionColorAndArea(half, keepOut, area, copied);
    EXPECT_EQ(s.Position, p);
    EXPECT_EQ(s.Colour, reader->PixelAt(p)) << p.X << ", " << p.Y;
    EXPECT_EQ(copied, !keepOut.Contains(p)) << p.X << ", " << p.Y;
    if (!copied) continue;
    ASSERT_TRUE(reader->CopyArea({p.X - 8, p.Y - 6, p.X + 8, p.Y + 6}, expected));
    ASSERT_EQ(area.Width(), 16);
    ASSERT_EQ(area.Height(), 12);
    for (int y = 0; y < 12; ++y)
      EXPECT_EQ(std::memcmp(area.ScanLine(y), expected.ScanLine(y), 16 * 3), 0) << p.X << ", " << p.Y << " row " << y;
    // And the compact reading, the pixel alone, as the pointer goes on.
    EXPECT_EQ(reader->ReadPositionAndColor().Colour, reader->PixelAt(p));
  }
  xcb_destroy_window(c, w);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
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
