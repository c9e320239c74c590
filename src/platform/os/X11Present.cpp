#include "platform/os/X11Present.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "raster/Pixel24.h"

namespace {

// Repaints the whole widget through Qt when its window is exposed: the
// backing store Qt would flush may be older than the window's pixels.
class TExposeWatcher : public QObject {
 public:
  explicit TExposeWatcher(QWidget* widget) : widget_(widget) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Expose) widget_->update();
    // Returning false lets the expose go on to the window; update() merely schedules the repaint,
    // so nothing is painted from inside the filter.
    return false;
  }

 private:
  QWidget* widget_;
};

class TXcbPresenter : public TX11Presenter {
 public:
  TXcbPresenter(QWidget* widget, xcb_connection_t* c, xcb_window_t window, std::uint8_t depth)
      : widget_(widget), conn_(c), window_(window), depth_(depth), watcher_(widget) {
    gc_ = xcb_generate_id(conn_);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(conn_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // Requests are limited in length (in 4-byte units); a band of rows stays below it.
    maxBytes_ = std::size_t(xcb_get_maximum_request_length(conn_)) * 4 - 64;
    if (QWindow* w = widget_->windowHandle()) w->installEventFilter(&watcher_);
  }

  ~TXcbPresenter() override {
    // The widget is used here, so the presenter has to be destroyed before it.
    if (QWindow* w = widget_->windowHandle()) w->removeEventFilter(&watcher_);
    xcb_free_gc(conn_, gc_);
  }

  void Put(const TBitmap& raster, const std::vector<TRect>& areas) override {
    const TRect bounds = Bounds(0, 0, raster.DeviceWidth(), raster.DeviceHeight());
    for (const TRect& a : areas) {
      const TRect r = a.Intersect(bounds);
      if (r.IsEmpty()) continue;
      const std::size_t rowBytes = std::size_t(r.Width()) * 4;
      const int bandRows = int(std::max<std::size_t>(1, maxBytes_ / rowBytes));
      for (int top = r.Top; top < r.Bottom; top += bandRows) {
        const int rows = std::min(bandRows, r.Bottom - top);
        pixels_.resize(rowBytes * std::size_t(rows));
        std::uint8_t* d = pixels_.data();
        for (int y = top; y < top + rows; ++y) {
          const std::uint8_t* s = raster.ScanLine(y) + 3 * r.Left;
          for (int x = 0; x < r.Width(); ++x, s += 3, d += 4) {
            CopyPixel24(d, s);
            d[3] = 0xFF;
          }
        }
        xcb_put_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(r.Width()), std::uint16_t(rows),
                      std::int16_t(r.Left), std::int16_t(top), 0, depth_, std::uint32_t(pixels_.size()),
                      pixels_.data());
      }
    }
    xcb_flush(conn_);
  }

 private:
  QWidget* widget_;
  xcb_connection_t* conn_;
  xcb_window_t window_;
  std::uint8_t depth_;
  xcb_gcontext_t gc_ = 0;
  // Pixel bytes one request may carry, with 64 bytes set aside for its header: a limit of 65535
  // units gives 262140 - 64 = 262076.
  std::size_t maxBytes_ = 0;
  std::vector<std::uint8_t> pixels_;
  TExposeWatcher watcher_;
};

// The window's visual is TrueColor with 8-bit red, green and blue at the
// usual places, and its depth is drawn with 32 bits a pixel, low byte first.
bool Plain32Bit(xcb_connection_t* c, xcb_visualid_t visual, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool bpp32 = false;
  // Depth and storage size are separate things: pixels of depth 24 may be stored in 32 bits or
  // packed into 24, and the copying loop writes four bytes for each.
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) bpp32 = f.data->bits_per_pixel == 32;
  if (!bpp32) return false;
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == visual)
          return d.data->depth == depth && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                 v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
  return false;
}

}  // namespace

std::unique_ptr<TX11Presenter> TX11Presenter::For(QWidget* widget) {
  if (!qGuiApp || !widget || !widget->isWindow()) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return nullptr;
  const xcb_window_t window = xcb_window_t(widget->winId());
  xcb_get_geometry_cookie_t gc = xcb_get_geometry(c, window);
  xcb_get_window_attributes_cookie_t ac = xcb_get_window_attributes(c, window);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, gc, nullptr);
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, ac, nullptr);
  std::unique_ptr<TX11Presenter> presenter;
  if (geometry && attributes && Plain32Bit(c, attributes->visual, geometry->depth))
    presenter = std::make_unique<TXcbPresenter>(widget, c, window, geometry->depth);
  std::free(geometry);
  std::free(attributes);
  return presenter;
}
