#include "platform/os/ScreenReader.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstring>

#include "platform/os/ScreenCastReader.h"
#include "platform/os/Session.h"
#include "platform/os/X11Screen.h"

namespace {

// Any desktop Qt runs on: the pointer from QCursor, pixels by grabbing.
class TQtScreenReader : public TScreenReader {
 public:
  TPoint CursorPos() override {
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
  }
  ColorRef PixelAt(TPoint p) override {
    QScreen* s = QGuiApplication::screenAt(QPoint(p.X, p.Y));
    if (!s) return 0;
    // grabWindow counts from the screen's own corner: with a screen starting at x = 1920, point
    // 1930 is grabbed at 10.
    QImage img = s->grabWindow(0, p.X - s->geometry().x(), p.Y - s->geometry().y(), 1, 1).toImage();
    if (img.isNull()) return 0;
    QRgb c = img.pixel(0, 0);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  bool CopyArea(const TRect& src, TBitmap& dst) override {
    dst.SetPixelFormat(pf24bit);
    dst.SetSize(src.Width(), src.Height());
    bool any = false;
    for (QScreen* s : QGuiApplication::screens()) {
      TRect g = Bounds(s->geometry().x(), s->geometry().y(), s->geometry().width(), s->geometry().height());
      TRect part = src.Intersect(g);
      if (part.IsEmpty()) continue;
      // Three bytes a pixel, the layout the row copy below relies on.
      QImage img = s->grabWindow(0, part.Left - g.Left, part.Top - g.Top, part.Width(), part.Height())
                       .toImage()
                       .convertToFormat(QImage::Format_BGR888);
      if (img.isNull()) continue;
      // The grabbed image can differ in size from the request, so rows and columns are bounded by
      // both. The target offset is the part's place within src: with src.Left 1910 and a screen
      // starting at 1920, copying begins 10 pixels, or 30 bytes, into the row.
      for (int y = 0; y < img.height() && y < part.Height(); ++y)
        std::memcpy(dst.ScanLine(part.Top - src.Top + y) + 3 * (part.Left - src.Left), img.constScanLine(y),
                    std::size_t(std::min(img.width(), part.Width())) * 3);
      // One screen that delivers is enough for success; a screen whose grab fails is skipped.
      any = true;
    }
    return any;
  }
  // A Wayland client's grab holds nothing of the screen.
  TScreenReach Reach() override { return LiveReach(); }
};

TScreenReader* g_installed = nullptr;

std::unique_ptr<TScreenReader> MakeReader(TReaderKind kind) {
  std::unique_ptr<TScreenReader> x11 = kind == TReaderKind::Toolkit ? nullptr : MakeX11ScreenReader();
  std::unique_ptr<TScreenReader> own = x11 ? std::move(x11) : std::make_unique<TQtScreenReader>();
  if (kind == TReaderKind::ScreenCast) return std::make_unique<TScreenCastReader>(std::move(own));
  return own;
}

TScreenReader& DefaultReader() {
  // Made once, at first use, when the platform Qt runs on is known.
  static std::unique_ptr<TScreenReader> reader = MakeReader(
      ChooseReader(qGuiApp ? QGuiApplication::platformName().toStdString() : std::string(), WaylandSession()));
  return *reader;
}

}  // namespace

TPointerSample TScreenReader::ReadPositionAndColor() {
  TPointerSample s;
  s.Position = CursorPos();
  // The pointer is read a second time, so after a quick move the colour can belong to a later
  // place than Position.
  s.Colour = PixelAt(CursorPos());
  return s;
}

TScreenReader& ScreenReader() { return g_installed ? *g_installed : DefaultReader(); }
void SetScreenReader(TScreenReader* reader) { g_installed = reader; }
TPoint GetCursorPos() { return ScreenReader().CursorPos(); }
