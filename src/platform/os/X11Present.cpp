#include "platform/os/X11Present.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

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
    return false;
  }

 private:
  QWidget* widget_;
};

// A shared memory segment the X server reads images from (MIT-SHM): the
// pixels go there, and the request that puts them is a few bytes instead of
// the whole image through the socket (and out of it again on the server's
// side). The segment is marked for removal once the server has attached
// it, so it goes when both have let it go, also when the program ends
// without a word.
class TSharedImage {
 public:
  TSharedImage(xcb_connection_t* c, std::size_t bytes) : conn_(c) {
    id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id_ < 0) return;
    void* at = shmat(id_, nullptr, 0);
    if (at != reinterpret_cast<void*>(-1)) {
      seg_ = xcb_generate_id(conn_);
      // The one round trip: the server must hold the segment before it is marked for removal.
      xcb_generic_error_t* error = xcb_request_check(conn_, xcb_shm_attach_checked(conn_, seg_, std::uint32_t(id_), 1));
      if (!error) {
        data_ = static_cast<std::uint8_t*>(at);
        bytes_ = bytes;
      } else {
        std::free(error);
        shmdt(at);
      }
    }
    shmctl(id_, IPC_RMID, nullptr);
  }
  ~TSharedImage() {
    if (!data_) return;
    xcb_shm_detach(conn_, seg_);
    shmdt(data_);
  }
  TSharedImage(const TSharedImage&) = delete;
  TSharedImage& operator=(const TSharedImage&) = delete;
  bool Usable() const { return data_ != nullptr; }
  std::uint8_t* Data() const { return data_; }
  std::size_t Bytes() const { return bytes_; }
  xcb_shm_seg_t Segment() const { return seg_; }

  // The server has read what the last put sent from here: a request sent
  // after it has had its reply.
  void AfterPut() {
    fence_ = xcb_get_input_focus(conn_).sequence;
    fenced_ = true;
  }
  void WaitUntilRead() {
    if (!fenced_) return;
    fenced_ = false;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Answered long ago as a rule (the last tick was 20 ms back): no wait then.
    if (!xcb_poll_for_reply(conn_, fence_, &reply, &error)) {
      xcb_get_input_focus_cookie_t cookie{fence_};
      reply = xcb_get_input_focus_reply(conn_, cookie, &error);
    }
    std::free(reply);
    std::free(error);
  }

 private:
  xcb_connection_t* conn_;
  int id_ = -1;
  xcb_shm_seg_t seg_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t bytes_ = 0;
  unsigned fence_ = 0;
  bool fenced_ = false;
};

class TXcbPresenter : public TX11Presenter {
 public:
  // From this many bytes an image goes through shared memory: the
  // magnifier's (83 KB at scale 1), and most at scale 2; a changed value or
  // a fade step of the hint stays on the socket.
  static constexpr std::size_t kSharedFromBytes = std::size_t(64) << 10;

  TXcbPresenter(QWidget* widget, xcb_connection_t* c, xcb_window_t window, std::uint8_t depth, bool shared)
      : widget_(widget), conn_(c), window_(window), depth_(depth), shared_(shared), watcher_(widget) {
    gc_ = xcb_generate_id(conn_);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(conn_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // Requests are limited in length (in 4-byte units); a band of rows stays below it.
    maxBytes_ = std::size_t(xcb_get_maximum_request_length(conn_)) * 4 - 64;
    if (QWindow* w = widget_->windowHandle()) w->installEventFilter(&watcher_);
  }

  ~TXcbPresenter() override {
    if (QWindow* w = widget_->windowHandle()) w->removeEventFilter(&watcher_);
    for (auto& s : slots_) {
      if (s) s->WaitUntilRead();
      s.reset();
    }
    xcb_free_gc(conn_, gc_);
  }

  void Put(const TBitmap& raster, const std::vector<TRect>& areas) override {
    const TRect bounds = Bounds(0, 0, raster.DeviceWidth(), raster.DeviceHeight());
    if (!(shared_ && PutShared(raster, areas, bounds))) PutThroughSocket(raster, areas, bounds);
    xcb_flush(conn_);
  }

 private:
  // Through the shared segments, two of them in turn so one is written while
  // the server may still read the other; false for a small image, and when
  // no segment can be had (the segments stay unused from then on).
  bool PutShared(const TBitmap& raster, const std::vector<TRect>& areas, const TRect& bounds) {
    std::size_t bytes = 0;
    for (const TRect& a : areas) {
      const TRect r = a.Intersect(bounds);
      if (!r.IsEmpty()) bytes += std::size_t(r.Width()) * std::size_t(r.Height()) * 4;
    }
    if (bytes == 0) return true;
    // A small image is cheaper through the socket than its fence's reply.
    if (bytes < kSharedFromBytes) return false;
    std::unique_ptr<TSharedImage>& slot = slots_[next_];
    next_ ^= 1;
    if (slot) slot->WaitUntilRead();
    if (!slot || slot->Bytes() < bytes) {
      // Room for the whole window, so a segment is made once or twice.
      slot = std::make_unique<TSharedImage>(conn_, std::max(bytes, std::size_t(bounds.Width()) * bounds.Height() * 4));
      if (!slot->Usable()) {
        shared_ = false;
        slots_[0].reset();
        slots_[1].reset();
        return false;
      }
    }
    std::size_t offset = 0;
    for (const TRect& a : areas) {
      const TRect r = a.Intersect(bounds);
      if (r.IsEmpty()) continue;
      const std::size_t rowBytes = std::size_t(r.Width()) * 4;
      std::uint8_t* d = slot->Data() + offset;
      for (int y = r.Top; y < r.Bottom; ++y, d += rowBytes)
        CopyRow24To32(d, raster.ScanLine(y) + 3 * r.Left, r.Width(), 0xFF);
      xcb_shm_put_image(conn_, window_, gc_, std::uint16_t(r.Width()), std::uint16_t(r.Height()), 0, 0,
                        std::uint16_t(r.Width()), std::uint16_t(r.Height()), std::int16_t(r.Left), std::int16_t(r.Top),
                        depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, slot->Segment(), std::uint32_t(offset));
      offset += rowBytes * std::size_t(r.Height());
    }
    slot->AfterPut();
    return true;
  }

  void PutThroughSocket(const TBitmap& raster, const std::vector<TRect>& areas, const TRect& bounds) {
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
          CopyRow24To32(d, raster.ScanLine(y) + 3 * r.Left, r.Width(), 0xFF);
          d += rowBytes;
        }
        xcb_put_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(r.Width()), std::uint16_t(rows),
                      std::int16_t(r.Left), std::int16_t(top), 0, depth_, std::uint32_t(pixels_.size()),
                      pixels_.data());
      }
    }
  }

  QWidget* widget_;
  xcb_connection_t* conn_;
  xcb_window_t window_;
  std::uint8_t depth_;
  bool shared_;
  xcb_gcontext_t gc_ = 0;
  std::size_t maxBytes_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::unique_ptr<TSharedImage> slots_[2];
  int next_ = 0;
  TExposeWatcher watcher_;
};

// The server offers shared memory images and is on this machine (it
// attaches a segment of ours only then).
bool SharedImagesOffered(xcb_connection_t* c) {
  xcb_shm_query_version_reply_t* v = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
  const bool offered = v != nullptr;
  std::free(v);
  return offered;
}

// The window's visual is TrueColor with 8-bit red, green and blue at the
// usual places, and its depth is drawn with 32 bits a pixel, low byte first.
bool Plain32Bit(xcb_connection_t* c, xcb_visualid_t visual, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool bpp32 = false;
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

std::unique_ptr<TX11Presenter> TX11Presenter::For(QWidget* widget, bool sharedMemory) {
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
    presenter =
        std::make_unique<TXcbPresenter>(widget, c, window, geometry->depth, sharedMemory && SharedImagesOffered(c));
  std::free(geometry);
  std::free(attributes);
  return presenter;
}
