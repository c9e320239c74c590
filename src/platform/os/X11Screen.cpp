#include "platform/os/X11Screen.h"

#include "platform/classlib/Monitors.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "platform/os/Session.h"
#include "raster/Pixel24.h"

#include <algorithm>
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
    bool copied = false;
    return Read({0, 0}, nullptr, {}, copied);
  }

  TPointerSample ReadPositionColorAndArea(TSize half, const TRect& keepOut, TBitmap& area, bool& copied) override {
    return Read(half, &area, keepOut, copied);
  }

  ColorRef PixelAt(TPoint p) override {
    std::optional<xcb_get_image_cookie_t> cookie = SendImage(Bounds(p.X, p.Y, 1, 1));
    return cookie ? PixelReply(*cookie) : 0;
  }

  bool CopyArea(const TRect& src, TBitmap& dst) override {
    const TRect onRoot = src.Intersect(ScreenOfRoot());
    xcb_get_image_reply_t* img = nullptr;
    if (!onRoot.IsEmpty()) {
      img = xcb_get_image_reply(conn_, *SendImage(onRoot), nullptr);
      if (!img) return false;
    }
    CopyFrom(img, onRoot, src, dst);
    std::free(img);
    return true;
  }

 private:
  // Moves larger than this between two readings are not guessed at.
  static constexpr int kMostSlack = 48;

  // One reading, in one round trip while the guess holds. Both pointer
  // queries go out in one flush and their replies come back in one wait.
  // With them goes one image request for what the answer will need: the
  // pixel under the pointer (and, for the magnifier, the area around it)
  // where the pointer is expected, at the last reading moved on by its last
  // step, widened on every side by that step (nothing for a pointer at
  // rest). The server reads it right after the second query, so it is as
  // fresh as a request sent after the answer; when the pointer lies
  // beyond it, a second round trip reads what is missing.
  TPointerSample Read(TSize half, TBitmap* area, const TRect& keepOut, bool& copied) {
    copied = false;
    xcb_query_pointer_cookie_t position = xcb_query_pointer(conn_, root_);
    xcb_query_pointer_cookie_t under = xcb_query_pointer(conn_, root_);
    const TPoint expected{lastUnder_.X + lastStep_.X, lastUnder_.Y + lastStep_.Y};
    const int slack = std::min(kMostSlack, std::max(std::abs(lastStep_.X), std::abs(lastStep_.Y)));
    TRect guess = Bounds(expected.X, expected.Y, 1, 1);
    if (area && !keepOut.Contains(expected)) guess = Around(expected, half).Union(guess);
    guess = TRect{guess.Left - slack, guess.Top - slack, guess.Right + slack, guess.Bottom + slack}.Intersect(
        ScreenOfRoot());
    if (!known_) guess = {};  // nothing to go by yet
    std::optional<xcb_get_image_cookie_t> guessed = SendImage(guess);

    TPointerSample s;
    s.Position = PointerReply(position);
    const TPoint p = PointerReply(under);
    lastStep_ = known_ ? TPoint{p.X - lastUnder_.X, p.Y - lastUnder_.Y} : TPoint{};
    if (std::max(std::abs(lastStep_.X), std::abs(lastStep_.Y)) > kMostSlack) lastStep_ = {};
    lastUnder_ = p;
    known_ = true;

    xcb_get_image_reply_t* got = guessed ? xcb_get_image_reply(conn_, *guessed, nullptr) : nullptr;
    const TRect gotRect = got ? guess : TRect{};
    const TRect pixel = Bounds(p.X, p.Y, 1, 1).Intersect(ScreenOfRoot());
    const bool wantArea = area && !keepOut.Contains(s.Position);
    const TRect areaRect = wantArea ? Around(s.Position, half) : TRect{};
    const TRect areaOnRoot = areaRect.Intersect(ScreenOfRoot());
    bool colourDone = pixel.IsEmpty(), areaDone = !wantArea;
    if (!colourDone && Covers(gotRect, pixel)) {
      s.Colour = PixelOf(got, gotRect, p);
      colourDone = true;
    }
    if (!areaDone && Covers(gotRect, areaOnRoot)) {
      CopyFrom(got, gotRect, areaRect, *area);
      areaDone = copied = true;
    }
    std::free(got);
    if (colourDone && areaDone) return s;

    // The second round trip: the area and the pixel the guess missed.
    std::optional<xcb_get_image_cookie_t> areaCookie, pixelCookie;
    if (!areaDone) areaCookie = SendImage(areaOnRoot);
    const bool pixelInArea = !areaDone && Covers(areaOnRoot, pixel);
    if (!colourDone && !pixelInArea) pixelCookie = SendImage(pixel);
    if (areaCookie) {
      xcb_get_image_reply_t* img = xcb_get_image_reply(conn_, *areaCookie, nullptr);
      if (img) {
        CopyFrom(img, areaOnRoot, areaRect, *area);
        copied = true;
        if (!colourDone && pixelInArea) s.Colour = PixelOf(img, areaOnRoot, p);
      }
      std::free(img);
    } else if (!areaDone) {
      CopyFrom(nullptr, {}, areaRect, *area);  // wholly off screen: black
      copied = true;
    }
    if (pixelCookie) s.Colour = PixelReply(*pixelCookie);
    return s;
  }

  static TRect Around(TPoint p, TSize half) { return {p.X - half.cx, p.Y - half.cy, p.X + half.cx, p.Y + half.cy}; }

  // An empty need is always covered.
  static bool Covers(const TRect& outer, const TRect& inner) {
    return inner.IsEmpty() || (!outer.IsEmpty() && inner.Left >= outer.Left && inner.Top >= outer.Top &&
                               inner.Right <= outer.Right && inner.Bottom <= outer.Bottom);
  }

  // The root window's pixels, in screen coordinates.
  TRect ScreenOfRoot() const {
    const TPoint o = PrimaryOrigin();
    return Bounds(-o.X, -o.Y, rootWidth_, rootHeight_);
  }

  // The image request for a rectangle of the root (screen coordinates);
  // nothing for an empty one.
  std::optional<xcb_get_image_cookie_t> SendImage(const TRect& r) {
    const TRect onRoot = r.Intersect(ScreenOfRoot());
    if (onRoot.IsEmpty()) return std::nullopt;
    const TPoint o = PrimaryOrigin();
    return xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(onRoot.Left + o.X),
                         std::int16_t(onRoot.Top + o.Y), std::uint16_t(onRoot.Width()), std::uint16_t(onRoot.Height()),
                         ~0u);
  }

  // The pixel at p (screen coordinates) of an image of rect.
  ColorRef PixelOf(xcb_get_image_reply_t* img, const TRect& rect, TPoint p) const {
    const int rowBytes = xcb_get_image_data_length(img) / rect.Height();  // scanline pad included
    return Decode(xcb_get_image_data(img) + std::size_t(p.Y - rect.Top) * rowBytes + (p.X - rect.Left) * (bpp_ / 8));
  }

  // dst := the screen rectangle src, from an image of rect (screen
  // coordinates, covering the part of src on the root; nullptr when none
  // is); the rest black.
  void CopyFrom(xcb_get_image_reply_t* img, const TRect& rect, const TRect& src, TBitmap& dst) const {
    dst.SetPixelFormat(pf24bit);
    dst.SetSize(src.Width(), src.Height());
    const TRect part = src.Intersect(ScreenOfRoot());
    if (!img || part.IsEmpty()) return;
    const std::uint8_t* data = xcb_get_image_data(img);
    const int bytesPP = bpp_ / 8;
    const int rowBytes = xcb_get_image_data_length(img) / rect.Height();  // scanline pad included
    const bool plain = bytesPP == 4 && !msbFirst_ && blue_ == 0xFF && green_ == 0xFF00 && red_ == 0xFF0000;
    for (int y = part.Top; y < part.Bottom; ++y) {
      const std::uint8_t* s =
          data + std::size_t(y - rect.Top) * rowBytes + std::size_t(part.Left - rect.Left) * bytesPP;
      std::uint8_t* d = dst.ScanLine(y - src.Top) + 3 * (part.Left - src.Left);
      if (plain) {
        for (int x = 0; x < part.Width(); ++x, s += 4, d += 3) CopyPixel24(d, s);
      } else {
        for (int x = 0; x < part.Width(); ++x, s += bytesPP, d += 3) SetPixel24(d, Decode(s));
      }
    }
  }

  ColorRef Decode(const std::uint8_t* s) const {
    std::uint32_t v = 0;
    int n = bpp_ / 8;
    for (int i = 0; i < n; ++i) v |= std::uint32_t(s[msbFirst_ ? n - 1 - i : i]) << (8 * i);
    return DecodeTrueColor(v, red_, green_, blue_);
  }

  // Root pixels are native pixels: screen 0, 0 is the primary monitor's native top-left.
  static TPoint PrimaryOrigin() { return PrimaryNativeOrigin(); }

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
  TPoint lastUnder_;  // the pointer at the last reading (known_), and its step from the one before
  TPoint lastStep_;
  bool known_ = false;
  TScreenReach reach_ = LiveReach();  // X windows only under Xwayland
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
