#include "platform/os/X11Screen.h"

#include "platform/classlib/Monitors.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "platform/os/Session.h"
#include "raster/Pixel24.h"

#include <cstdlib>
#include <optional>

namespace {

int Shift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

class TX11ScreenReader : public TScreenReader {
 public:
  TX11ScreenReader(xcb_connection_t* c, xcb_screen_t* screen, bool owned)
      : conn_(c), owned_(owned), root_(screen->root) {
    rootWidth_ = screen->width_in_pixels;
    rootHeight_ = screen->height_in_pixels;
    // Channel masks of the root visual, so any 24/32-bit layout reads right.
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == screen->root_visual) {
          red_ = v.data->red_mask;
          green_ = v.data->green_mask;
          blue_ = v.data->blue_mask;
        }
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == screen->root_depth) bpp_ = f.data->bits_per_pixel;
    msbFirst_ = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  }

  TScreenReach Reach() override { return reach_; }

  ~TX11ScreenReader() override {
    if (owned_) xcb_disconnect(conn_);
  }

  TPoint CursorPos() override { return PointerReply(xcb_query_pointer(conn_, root_)); }

  TPointerSample ReadPositionAndColor() override {
    // Both pointer queries go out in one flush and their replies come back
    // in one wait. With them goes the pixel request for where the pointer
    // was at the last reading: the server answers it right after the second
    // query, so when the pointer is still there it is the fresh pixel under
    // the pointer, and a pointer at rest costs one round trip, not two.
    xcb_query_pointer_cookie_t position = xcb_query_pointer(conn_, root_);
    xcb_query_pointer_cookie_t under = xcb_query_pointer(conn_, root_);
    const TPoint guess = lastUnder_;
    std::optional<xcb_get_image_cookie_t> guessed = SendPixel(guess);
    TPointerSample s;
    s.Position = PointerReply(position);
    lastUnder_ = PointerReply(under);
    if (guessed && lastUnder_ == guess) {
      s.Colour = PixelReply(*guessed);
      return s;
    }
    if (guessed) xcb_discard_reply(conn_, guessed->sequence);
    s.Colour = PixelAt(lastUnder_);
    return s;
  }

  ColorRef PixelAt(TPoint p) override {
    std::optional<xcb_get_image_cookie_t> cookie = SendPixel(p);
    return cookie ? PixelReply(*cookie) : 0;
  }

  bool CopyArea(const TRect& src, TBitmap& dst) override {
    dst.SetPixelFormat(pf24bit);
    dst.SetSize(src.Width(), src.Height());
    TPoint o = PrimaryOrigin();
    TRect rootRect = src.Offset(o.X, o.Y).Intersect(Bounds(0, 0, rootWidth_, rootHeight_));
    if (rootRect.IsEmpty()) return true;  // wholly off screen: black
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        conn_,
        xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(rootRect.Left), std::int16_t(rootRect.Top),
                      std::uint16_t(rootRect.Width()), std::uint16_t(rootRect.Height()), ~0u),
        nullptr);
    if (!img) return false;
    const std::uint8_t* data = xcb_get_image_data(img);
    int bytesPP = bpp_ / 8;
    int len = xcb_get_image_data_length(img);
    int rowBytes = rootRect.Height() > 0 ? len / rootRect.Height() : 0;  // scanline pad included
    int dx0 = rootRect.Left - o.X - src.Left, dy0 = rootRect.Top - o.Y - src.Top;
    for (int y = 0; y < rootRect.Height(); ++y) {
      const std::uint8_t* s = data + std::size_t(y) * rowBytes;
      std::uint8_t* d = dst.ScanLine(dy0 + y) + 3 * dx0;
      if (bytesPP == 4 && !msbFirst_ && blue_ == 0xFF && green_ == 0xFF00 && red_ == 0xFF0000) {
        for (int x = 0; x < rootRect.Width(); ++x, s += 4, d += 3) CopyPixel24(d, s);
      } else {
        for (int x = 0; x < rootRect.Width(); ++x, s += bytesPP, d += 3) SetPixel24(d, Decode(s));
      }
    }
    std::free(img);
    return true;
  }

 private:
  ColorRef Decode(const std::uint8_t* s) const {
    std::uint32_t v = 0;
    int n = bpp_ / 8;
    for (int i = 0; i < n; ++i) v |= std::uint32_t(s[msbFirst_ ? n - 1 - i : i]) << (8 * i);
    return DecodeTrueColor(v, red_, green_, blue_);
  }

  // Root pixels are native pixels: screen 0, 0 is the primary monitor's native top-left.
  static TPoint PrimaryOrigin() { return PrimaryNativeOrigin(); }

  // The 1 x 1 image request for p; nothing for a pixel outside the root.
  std::optional<xcb_get_image_cookie_t> SendPixel(TPoint p) {
    TPoint o = PrimaryOrigin();
    int x = p.X + o.X, y = p.Y + o.Y;
    if (x < 0 || y < 0 || x >= rootWidth_ || y >= rootHeight_) return std::nullopt;
    return xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(x), std::int16_t(y), 1, 1, ~0u);
  }

  ColorRef PixelReply(xcb_get_image_cookie_t cookie) {
    xcb_get_image_reply_t* img = xcb_get_image_reply(conn_, cookie, nullptr);
    if (!img) return 0;
    ColorRef c = Decode(xcb_get_image_data(img));
    std::free(img);
    return c;
  }

  TPoint PointerReply(xcb_query_pointer_cookie_t cookie) {
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(conn_, cookie, nullptr);
    if (!r) return last_;
    TPoint origin = PrimaryOrigin();
    last_ = {r->root_x - origin.X, r->root_y - origin.Y};
    std::free(r);
    return last_;
  }

  xcb_connection_t* conn_;
  bool owned_;
  xcb_window_t root_;
  int rootWidth_ = 0, rootHeight_ = 0;
  std::uint32_t red_ = 0xFF0000, green_ = 0xFF00, blue_ = 0xFF;
  int bpp_ = 32;
  bool msbFirst_ = false;
  TPoint last_;
  TPoint lastUnder_{-(1 << 30), -(1 << 30)};  // off every screen until the first reading
  TScreenReach reach_ = LiveReach();          // X windows only under Xwayland
};

}  // namespace

int ScaleChannel(std::uint32_t pixel, std::uint32_t mask) {
  if (!mask) return 0;
  const int shift = Shift(mask);
  const std::uint64_t x = (pixel & mask) >> shift;
  const std::uint64_t max = mask >> shift;
  return int((x * 255 + max / 2) / max);
}

ColorRef DecodeTrueColor(std::uint32_t pixel, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask) {
  return RGB(ScaleChannel(pixel, redMask), ScaleChannel(pixel, greenMask), ScaleChannel(pixel, blueMask));
}

std::unique_ptr<TScreenReader> MakeX11ScreenReader() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return nullptr;
  // NOTE: a connection of our own: waiting for replies on the toolkit's
  // connection wakes its event thread for every reply, which costs more CPU
  // than the requests themselves.
  int screenNumber = 0;
  xcb_connection_t* own = xcb_connect(nullptr, &screenNumber);
  bool owned = own && !xcb_connection_has_error(own);
  if (!owned && own) xcb_disconnect(own);
  xcb_connection_t* c = owned ? own : x11->connection();
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; owned && i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  if (!screen) {
    if (owned) xcb_disconnect(c);
    return nullptr;
  }
  return std::make_unique<TX11ScreenReader>(c, screen, owned);
}
