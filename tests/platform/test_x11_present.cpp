// The direct presenter puts a raster's rectangles into a real X window
// (under_x.py): through shared memory (large images) and through the
// socket, the window's pixels read back are the raster's, put after put, as
// the two shared segments take turns.
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/classlib/Graphics.h"
#include "platform/os/X11Present.h"

namespace {

xcb_connection_t* QtConnection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// The window's pixel at (x, y), read from the server after everything sent.
ColorRef WindowPixel(xcb_window_t w, int x, int y) {
  xcb_connection_t* c = QtConnection();
  xcb_get_image_reply_t* img = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, std::int16_t(x), std::int16_t(y), 1, 1, ~0u), nullptr);
  if (!img) return 0xFFFFFFFFu;
  const std::uint8_t* p = xcb_get_image_data(img);
  const ColorRef c2 = RGB(p[2], p[1], p[0]);
  std::free(img);
  return c2;
}

class TPlainWidget : public QWidget {
 public:
  TPlainWidget() { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent*) override {}  // the presenter's pixels only
};

TEST(X11Present, TheWindowShowsTheRastersRectanglesEitherWay) {
  for (bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared memory" : "socket");
    TPlainWidget widget;
    widget.setGeometry(30, 30, 240, 180);
    widget.show();
    for (int i = 0; i < 200 && !widget.windowHandle()->isExposed(); ++i) {
      QGuiApplication::processEvents();
      QThread::msleep(5);
    }
    for (int i = 0; i < 20; ++i) QGuiApplication::processEvents();
    std::unique_ptr<TX11Presenter> presenter = TX11Presenter::For(&widget, shared);
    ASSERT_TRUE(presenter) << "the window's pixels are 32-bit TrueColor on Xvfb";
    const xcb_window_t w = xcb_window_t(widget.winId());
    TBitmap raster(240, 180);
    // Puts in turn: small ones (the socket either way), two large ones at
    // once, the whole window, a large one again (the other segment), each
    // with new colours.
    const std::vector<std::vector<TRect>> puts = {{Bounds(5, 6, 10, 7)},
                                                  {Bounds(0, 0, 20, 20), Bounds(60, 40, 30, 12)},
                                                  {Bounds(0, 0, 140, 120), Bounds(150, 10, 80, 160)},
                                                  {Bounds(0, 0, 240, 180)},
                                                  {Bounds(10, 20, 200, 100)}};
    for (std::size_t n = 0; n < puts.size(); ++n) {
      for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x)
          raster.SetPixelColor(x, y, RGB((x * 2 + int(n) * 40) & 0xFF, (y * 2) & 0xFF, int(n) * 50 + 5));
      presenter->Put(raster, puts[n]);
      for (const TRect& r : puts[n])
        for (TPoint p :
             {TPoint{r.Left, r.Top}, TPoint{r.Right - 1, r.Bottom - 1}, TPoint{(r.Left + r.Right) / 2, r.Top + 1}})
          EXPECT_EQ(WindowPixel(w, p.X, p.Y), raster.PixelColor(p.X, p.Y))
              << "put " << n << " at " << p.X << ", " << p.Y;
    }
    widget.hide();
    presenter.reset();
  }
}

}  // namespace
