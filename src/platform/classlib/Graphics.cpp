#include "platform/classlib/Graphics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QString>

#include <QFile>

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/classlib/GlyphMasks.h"
#include "platform/classlib/QtBridge.h"
#include "raster/Pixel24.h"
#include "raster/Resample.h"

// ---------------------------------------------------------------- TFont

TFont::TFont() = default;

int TFont::Size() const {
  // 96 dots per inch: points = pixels * 72 / 96, rounded.
  int px = PixelHeight();
  // Adding 48, half the divisor, rounds to nearest: 11 pixels give 840 / 96 = 8 points.
  return (px * 72 + 48) / 96;
}

void TFont::SetSize(int points) {
  // Rounded pixels, stored as a negative Height: 8 points give 804 / 72 = 11, so Height becomes
  // -11, which Size() reads back as 8.
  int h = -((points * 96 + 36) / 72);
  if (h == Height) return;
  Height = h;
  Changed();
}

// Changed() runs once, after the last field is copied, so whatever reacts to it sees the complete
// font; an equal font raises nothing.
void TFont::Assign(const TFont& other) {
  if (SameAs(other)) return;
  Name = other.Name;
  Height = other.Height;
  Color = other.Color;
  Style = other.Style;
  Escapement = other.Escapement;
  Quality = other.Quality;
  Changed();
}

// ---------------------------------------------------------------- TBitmap

// Where a picture came from, and the drawings AtScale has made of it.
struct TBitmap::TScaled {
  std::string path;
  std::map<int, std::unique_ptr<TBitmap>> made;
};

TBitmap::TBitmap() = default;
// The format is set before SetSize runs, because the stride is computed from it.
TBitmap::TBitmap(int width, int height, TPixelFormat format) : format_(format) { SetSize(width, height); }
TBitmap::~TBitmap() = default;

void TBitmap::Allocate() {
  stride_ = StrideFor(DeviceWidth(), format_ == pf24bit ? 3 : 1);
  data_.assign(std::size_t(stride_) * DeviceHeight(), 0);
  if (canvas_) canvas_->SetClipRect(Bounds(0, 0, width_, height_));
}

void TBitmap::SetSize(int width, int height) {
  Changing();
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  Allocate();
}

void TBitmap::Rescale(int scale) {
  scale = std::max(1, scale);
  if (scale == scale_) return;
  Changing();
  scale_ = scale;
  Allocate();
}

// Converts nothing: a real change of format goes through SetSize and leaves a zeroed bitmap of the
// same size. Setting the current format keeps the pixels.
void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  format_ = format;
  SetSize(width_, height_);
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  format_ = other.format_;
  width_ = other.width_;
  height_ = other.height_;
  scale_ = other.scale_;
  stride_ = other.stride_;
  data_ = other.data_;
  Transparent = other.Transparent;
  TransparentColor = other.TransparentColor;
  scaled_ = other.scaled_;  // the same picture: its drawings at other scales too
  if (canvas_) canvas_->SetClipRect(Bounds(0, 0, width_, height_));
}

std::uint8_t* TBitmap::ScanLine(int y) {
  assert(y >= 0 && y < DeviceHeight() && "TBitmap::ScanLine: row out of range");
  Changing();
  return data_.data() + std::size_t(y) * stride_;
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
  assert(y >= 0 && y < DeviceHeight() && "TBitmap::ScanLine: row out of range");
  return data_.data() + std::size_t(y) * stride_;
}

std::uint8_t* TBitmap::Bits() {
  Changing();
  return data_.data();
}

TRaster24View TBitmap::View24() {
  assert(format_ == pf24bit && "TBitmap::View24 on an 8-bit bitmap");
  Changing();
  return {data_.data(), DeviceWidth(), DeviceHeight(), stride_};
}

TRaster24View TBitmap::View24() const {
  assert(format_ == pf24bit && "TBitmap::View24 on an 8-bit bitmap");
  return {const_cast<std::uint8_t*>(data_.data()), DeviceWidth(), DeviceHeight(), stride_};
}

TRaster8View TBitmap::View8() {
  assert(format_ == pf8bit && "TBitmap::View8 on a 24-bit bitmap");
  Changing();
  return {data_.data(), DeviceWidth(), DeviceHeight(), stride_};
}

ColorRef TBitmap::PixelColor(int x, int y) const {
  const std::uint8_t* row = ScanLine(y);
  if (format_ == pf8bit) return RGB(row[x], row[x], row[x]);
  return GetPixel24(row + 3 * x);
}

ColorRef TBitmap::KeyColor() const {
  if (TransparentColor != clNone) return ColorToRGB(TransparentColor);
  return Empty() ? 0 : PixelColor(0, DeviceHeight() - 1);
}

void TBitmap::SetPixelColor(int x, int y, ColorRef c) {
  std::uint8_t* row = ScanLine(y);
  if (format_ == pf8bit) {
    row[x] = std::uint8_t(GetRValue(c));
    return;
  }
  SetPixel24(row + 3 * x, c);
}

namespace {
bool FromImage(TBitmap& bmp, QImage img) {
  if (img.isNull()) return false;
  // NOTE: the image reader gives a file named "name@2x.png" a ratio of 2,
  // which a painter would draw at half its pixels: a bitmap takes every
  // pixel as it is.
  img.setDevicePixelRatio(1.0);
  if (img.hasAlphaChannel()) {
    // Composite on white so half-transparent edges keep a sensible colour.
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    p.end();
    img = flat;
  }
  img = img.convertToFormat(QImage::Format_BGR888);
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y)
    std::memcpy(bmp.ScanLine(y), img.constScanLine(y), std::size_t(img.width()) * 3);
  return true;
}
}  // namespace

bool TBitmap::LoadFromFile(const std::string& path) {
  QImage img(QString::fromStdString(path));
  if (img.isNull()) return false;
  scale_ = 1;
  FromImage(*this, img);
  scaled_ = std::make_shared<TScaled>();
  scaled_->path = path;
  return true;
}

bool TBitmap::LoadFromData(const std::uint8_t* data, std::size_t size) {
  QImage img = QImage::fromData(data, int(size));
  if (img.isNull()) return false;
  scale_ = 1;
  return FromImage(*this, img);
}

bool TBitmap::SaveToFile(const std::string& path) const {
  if (Empty()) return false;
  QImage img = format_ == pf24bit
                   ? QImage(data_.data(), DeviceWidth(), DeviceHeight(), stride_, QImage::Format_BGR888)
                   : QImage(data_.data(), DeviceWidth(), DeviceHeight(), stride_, QImage::Format_Grayscale8);
  return img.save(QString::fromStdString(path), "PNG");
}

TCanvas& TBitmap::Canvas() {
  Changing();
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(this);
  return *canvas_;
}

std::string PicturePathAt(const std::string& path, double ratio) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string ext = hasExtension ? path.substr(dot) : std::string();
  char number[32];
  std::snprintf(number, sizeof number, "%g", ratio);
  return stem + "@" + number + "x" + ext;
}

namespace {

// The largest scale a picture's drawings are looked for at.
constexpr int kMostPictureScale = 4;

// The drawing of path at scale, when there is one of the picture's size.
std::unique_ptr<TBitmap> LoadDrawing(const std::string& path, int scale, int width, int height) {
  const QString file = QString::fromStdString(PicturePathAt(path, scale));
  if (!QFile::exists(file)) return nullptr;
  auto out = std::make_unique<TBitmap>();
  if (!out->LoadFromFile(file.toStdString())) return nullptr;
  if (out->Width() != width * scale || out->Height() != height * scale) return nullptr;
  TBitmap scaled(width, height);
  scaled.SetScale(scale);
  std::memcpy(scaled.Bits(), out->Bits(), std::size_t(out->Stride()) * out->Height());
  out->Assign(scaled);
  return out;
}

}  // namespace

const TBitmap& TBitmap::AtScale(int scale) const {
  if (scale == scale_ || scale < 1 || Empty() || format_ != pf24bit || !scaled_ || scaled_->path.empty() || scale_ != 1)
    return *this;
  auto& made = scaled_->made;
  if (auto it = made.find(scale); it != made.end()) return it->second ? *it->second : *this;
  std::unique_ptr<TBitmap> out = LoadDrawing(scaled_->path, scale, width_, height_);
  if (!out) {
    // The next larger drawing scaled down, else the largest one repeated to size.
    std::unique_ptr<TBitmap> from;
    for (int k = scale + 1; k <= kMostPictureScale && !from; ++k) from = LoadDrawing(scaled_->path, k, width_, height_);
    for (int k = scale - 1; k > 1 && !from; --k) from = LoadDrawing(scaled_->path, k, width_, height_);
    if (from) {
      out = std::make_unique<TBitmap>(width_, height_);
      out->SetScale(scale);
      if (Transparent || TransparentColor != clNone)
        NearestResample(from->View24(), out->View24());
      else
        AreaResample(from->View24(), out->View24());
    }
  }
  if (out) {
    out->Transparent = Transparent;
    out->TransparentColor = TransparentColor;
  }
  TBitmap* result = out.get();
  made[scale] = std::move(out);  // nothing found is remembered too
  return result ? *result : *this;
}

std::unique_ptr<TBitmap> TBitmap::DrawingFor(double ratio) const {
  if (Empty() || format_ != pf24bit || !scaled_ || scaled_->path.empty() || scale_ != 1 || ratio <= 1.0) return nullptr;
  const QString file = QString::fromStdString(PicturePathAt(scaled_->path, ratio));
  auto out = std::make_unique<TBitmap>();
  if (!QFile::exists(file) || !out->LoadFromFile(file.toStdString())) return nullptr;
  // Only a drawing of the picture's size at that ratio, to the pixel.
  if (out->Width() != width_ * ratio || out->Height() != height_ * ratio) return nullptr;
  out->scaled_.reset();
  out->Transparent = Transparent;
  out->TransparentColor = TransparentColor;
  return out;
}

// ---------------------------------------------------------------- TCanvas

TCanvas::TCanvas(TBitmap* bitmap) : bitmap_(bitmap) { clip_ = Bounds(0, 0, bitmap->Width(), bitmap->Height()); }

TCanvas::TCanvas(TRaster24View raster, TPoint origin, TRect clip, int scale)
    : foreign_(raster),
      foreignScale_(std::max(1, scale)),
      // A window paints through a new canvas at every paint; at scale 1 the
      // two divisions were the most of what making it cost.
      foreignSize_{foreignScale_ == 1 ? raster.width : raster.width / foreignScale_,
                   foreignScale_ == 1 ? raster.height : raster.height / foreignScale_},
      origin_(origin) {
  SetClipRect(clip);
}

TCanvas::~TCanvas() = default;

bool TCanvas::Is8Bit() const { return bitmap_ && bitmap_->PixelFormat() == pf8bit; }

// An 8-bit bitmap yields an empty view; Draw and StretchDraw test its bits to choose between
// copying rows and going pixel by pixel.
TRaster24View TCanvas::Raster24() const {
  if (bitmap_) return bitmap_->PixelFormat() == pf24bit ? bitmap_->View24() : TRaster24View{};
  return foreign_;
}

TRaster8View TCanvas::Raster8() const {
  if (bitmap_ && bitmap_->PixelFormat() == pf8bit) return bitmap_->View8();
  return {};
}

void TCanvas::SetClipRect(TRect rasterClip) {
  int w = bitmap_ ? bitmap_->Width() : foreignSize_.cx;
  int h = bitmap_ ? bitmap_->Height() : foreignSize_.cy;
  clip_ = rasterClip.Intersect(Bounds(0, 0, w, h));
}

TRect TCanvas::ClipRect() const { return clip_.Offset(-origin_.X, -origin_.Y); }

void TCanvas::PutDevicePixel(int dx, int dy, ColorRef c, TPenMode mode) {
  if (Is8Bit()) {
    std::uint8_t* p = bitmap_->ScanLine(dy) + dx;
    std::uint8_t v = std::uint8_t(GetRValue(c));
    switch (mode) {
      case pmCopy: *p = v; break;
      case pmXor: *p ^= v; break;
      case pmNot: *p = std::uint8_t(~*p); break;
      case pmNotXor: *p = std::uint8_t(~(*p ^ v)); break;
    }
    return;
  }
  std::uint8_t* p = Raster24().Pixel(dx, dy);
  std::uint8_t pen[3];
  SetPixel24(pen, c);
  switch (mode) {
    case pmCopy: CopyPixel24(p, pen); break;
    case pmXor: MixPixel24(p, pen, [](int was, int by) { return was ^ by; }); break;
    case pmNot: MixPixel24(p, pen, [](int was, int) { return ~was; }); break;
    case pmNotXor: MixPixel24(p, pen, [](int was, int by) { return ~(was ^ by); }); break;
  }
}

void TCanvas::PutPixel(int rx, int ry, ColorRef c, TPenMode mode) {
  if (!clip_.Contains({rx, ry})) return;
  const int s = Scale();
  if (s == 1) {
    PutDevicePixel(rx, ry, c, mode);
    return;
  }
  for (int dy = ry * s; dy < (ry + 1) * s; ++dy)
    for (int dx = rx * s; dx < (rx + 1) * s; ++dx) PutDevicePixel(dx, dy, c, mode);
}

void TCanvas::FillRect(const TRect& r) {
  if (Brush.Style == bsClear) return;
  const int s = Scale();
  TRect d = r.Offset(origin_.X, origin_.Y).Intersect(clip_).Scaled(s);
  if (d.IsEmpty()) return;
  ColorRef c = ColorToRGB(Brush.Color);
  if (Is8Bit()) {
    for (int y = d.Top; y < d.Bottom; ++y)
      std::memset(bitmap_->ScanLine(y) + d.Left, GetRValue(c), std::size_t(d.Width()));
    return;
  }
  TRaster24View ras = Raster24();
  std::uint8_t pixel[3];
  SetPixel24(pixel, c);
  for (int y = d.Top; y < d.Bottom; ++y) {
    std::uint8_t* p = ras.Pixel(d.Left, y);
    for (int x = d.Left; x < d.Right; ++x, p += 3) CopyPixel24(p, pixel);
  }
}

// Draws a frame one pixel wide in the brush colour, even when the brush style is bsClear. The rows
// include the corners, so the columns start one pixel in.
void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  ColorRef c = ColorToRGB(Brush.Color);
  for (int x = r.Left; x < r.Right; ++x) {
    PutPixel(origin_.X + x, origin_.Y + r.Top, c, pmCopy);
    PutPixel(origin_.X + x, origin_.Y + r.Bottom - 1, c, pmCopy);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    PutPixel(origin_.X + r.Left, origin_.Y + y, c, pmCopy);
    PutPixel(origin_.X + r.Right - 1, origin_.Y + y, c, pmCopy);
  }
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // A clear pen has width 0, so the fill then reaches the outer edge; otherwise the pen is at
  // least one pixel wide.
  int w = Pen.Style == psClear ? 0 : std::max(1, Pen.Width);
  // The fill stays inside the frame, so an XOR or NOT pen combines with the old pixels and not
  // with the brush colour.
  if (Brush.Style != bsClear) FillRect({left + w, top + w, right - w, bottom - w});
  if (w == 0) return;
  ColorRef c = ColorToRGB(Pen.Color);
  // Each pass draws one ring further in. A rectangle 3 pixels wide with a pen of 4 draws columns 0
  // and 2, then column 1, and stops when l = 2 passes r = 0.
  for (int i = 0; i < w; ++i) {
    int l = left + i, t = top + i, r = right - 1 - i, b = bottom - 1 - i;
    if (l > r || t > b) break;
    // Each pixel exactly once, so an XOR frame is undone by drawing it again.
    for (int x = l; x <= r; ++x) PutPixel(origin_.X + x, origin_.Y + t, c, Pen.Mode);
    if (b != t)
      for (int x = l; x <= r; ++x) PutPixel(origin_.X + x, origin_.Y + b, c, Pen.Mode);
    for (int y = t + 1; y < b; ++y) {
      PutPixel(origin_.X + l, origin_.Y + y, c, Pen.Mode);
      if (r != l) PutPixel(origin_.X + r, origin_.Y + y, c, Pen.Mode);
    }
  }
}

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

namespace {

// Bresenham from (x0, y0) towards (x1, y1): visit(x, y) for each pixel, the
// end point left out (as GDI does) unless inclusive.
template <class Visit>
void WalkLine(int x0, int y0, int x1, int y1, bool inclusive, Visit visit) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    const bool end = x0 == x1 && y0 == y1;
    if (end && !inclusive) return;
    visit(x0, y0);
    if (end) return;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

void TCanvas::LineTo(int x, int y) {
  if (Pen.Style != psClear) {
    ColorRef c = ColorToRGB(Pen.Color);
    if (Scale() != 1 && penPos_.X != x && penPos_.Y != y) {
      WideLineTo(x, y, c);
    } else {
      // Level and plumb lines are runs of whole blocks at every scale.
      WalkLine(penPos_.X, penPos_.Y, x, y, false,
               [&](int px, int py) { PutPixel(origin_.X + px, origin_.Y + py, c, Pen.Mode); });
    }
  }
  penPos_ = {x, y};
}

void TCanvas::WideLineTo(int x, int y, ColorRef c) {
  // The line of logical pixels runs from the pen to the last pixel before
  // (x, y); at the raster's scale it is the band a Scale() x Scale() square
  // sweeps from the first of those blocks to the last one, stepping one
  // raster pixel at a time. Each raster pixel of the band is set once (an
  // XOR line stays undoable): the band covers one run per raster row.
  TPoint last = penPos_;
  WalkLine(penPos_.X, penPos_.Y, x, y, false, [&](int px, int py) { last = {px, py}; });
  const int s = Scale();
  const int ax = (origin_.X + penPos_.X) * s, ay = (origin_.Y + penPos_.Y) * s;
  const int bx = (origin_.X + last.X) * s, by = (origin_.Y + last.Y) * s;
  const int top = std::min(ay, by), rows = std::abs(by - ay) + s;
  std::vector<std::pair<int, int>> runs(std::size_t(rows), {INT_MAX, INT_MIN});
  WalkLine(ax, ay, bx, by, true, [&](int px, int py) {
    for (int r = py; r < py + s; ++r) {
      auto& run = runs[std::size_t(r - top)];
      run.first = std::min(run.first, px);
      run.second = std::max(run.second, px + s);
    }
  });
  const TRect clip = clip_.Scaled(s);
  for (int i = 0; i < rows; ++i) {
    const int ry = top + i;
    if (ry < clip.Top || ry >= clip.Bottom) continue;
    const int from = std::max(runs[std::size_t(i)].first, clip.Left);
    const int to = std::min(runs[std::size_t(i)].second, clip.Right);
    for (int rx = from; rx < to; ++rx) PutDevicePixel(rx, ry, c, Pen.Mode);
  }
}

ColorRef TCanvas::Pixel(int x, int y) const {
  int rx = origin_.X + x, ry = origin_.Y + y;
  if (!clip_.Contains({rx, ry})) return 0xFFFFFFFFu;
  const int s = Scale();
  if (bitmap_) return bitmap_->PixelColor(rx * s, ry * s);
  return GetPixel24(foreign_.Pixel(rx * s, ry * s));
}

void TCanvas::SetPixel(int x, int y, TColor c) { PutPixel(origin_.X + x, origin_.Y + y, ColorToRGB(c), pmCopy); }

void TCanvas::Draw(int x, int y, const TBitmap& source) {
  if (source.Empty()) return;
  const int s = Scale();
  const TBitmap& bmp = source.AtScale(s);
  const int bs = bmp.Scale();
  bool keyed = source.Transparent;
  ColorRef key = 0;
  if (keyed) key = source.TransparentColor == clNone ? bmp.KeyColor() : ColorToRGB(source.TransparentColor);
  const TPoint at{origin_.X + x, origin_.Y + y};
  TRect dest = Bounds(at.X, at.Y, bmp.Width(), bmp.Height()).Intersect(clip_).Scaled(s);
  if (dest.IsEmpty()) return;
  TRaster24View ras = Raster24();
  if (ras.bits && bmp.PixelFormat() == pf24bit && bs == s) {
    // Row access: skins and pictures are drawn on every repaint.
    std::uint8_t keyPixel[3];
    SetPixel24(keyPixel, key);
    int sx0 = dest.Left - at.X * s;
    for (int ry = dest.Top; ry < dest.Bottom; ++ry) {
      const std::uint8_t* src = bmp.ScanLine(ry - at.Y * s) + 3 * sx0;
      std::uint8_t* d = ras.Pixel(dest.Left, ry);
      if (!keyed) {
        std::memcpy(d, src, std::size_t(dest.Width()) * 3);
        continue;
      }
      // Runs between key pixels go as one copy each: a skin is mostly runs.
      for (int i = 0; i < dest.Width();) {
        int run = i;
        while (run < dest.Width() && !SamePixel24(src + 3 * run, keyPixel)) ++run;
        if (run > i) std::memcpy(d + 3 * i, src + 3 * i, std::size_t(run - i) * 3);
        i = run + 1;  // past the key pixel (or the row's end)
      }
    }
    return;
  }
  if (ras.bits && bmp.PixelFormat() == pf24bit && bs < s && s % bs == 0) {
    // A plain picture on a canvas a whole number of times larger (the
    // magnifier's at scale 2): each of its pixels a block of raster pixels,
    // each row of blocks repeated from the row above.
    const int f = s / bs;
    std::uint8_t keyPixel[3];
    SetPixel24(keyPixel, key);
    int lastSy = -1;
    for (int ry = dest.Top; ry < dest.Bottom; ++ry) {
      const int sy = (ry - at.Y * s) / f;
      std::uint8_t* d = ras.Pixel(dest.Left, ry);
      if (!keyed && sy == lastSy) {
        std::memcpy(d, ras.Pixel(dest.Left, ry - 1), std::size_t(dest.Width()) * 3);
        continue;
      }
      lastSy = sy;
      const std::uint8_t* srow = bmp.ScanLine(sy);
      for (int rx = dest.Left; rx < dest.Right; ++rx, d += 3) {
        const std::uint8_t* p = srow + 3 * ((rx - at.X * s) / f);
        if (!keyed || !SamePixel24(p, keyPixel)) CopyPixel24(d, p);
      }
    }
    return;
  }
  // Another scale (a plain picture on a larger canvas): the raster pixel
  // nearest to each one drawn.
  for (int ry = dest.Top; ry < dest.Bottom; ++ry)
    for (int rx = dest.Left; rx < dest.Right; ++rx) {
      ColorRef c = bmp.PixelColor((rx - at.X * s) * bs / s, (ry - at.Y * s) * bs / s);
      if (keyed && c == key) continue;
      PutDevicePixel(rx, ry, c, pmCopy);
    }
}

void TCanvas::DrawMasked(int x, int y, const TBitmap& image, const TBitmap& mask) {
  if (image.Empty() || mask.DeviceWidth() != image.DeviceWidth() || mask.DeviceHeight() != image.DeviceHeight()) return;
  const int s = Scale(), bs = image.Scale();
  const TPoint at{origin_.X + x, origin_.Y + y};
  const TRect dest = Bounds(at.X, at.Y, image.Width(), image.Height()).Intersect(clip_).Scaled(s);
  for (int ry = dest.Top; ry < dest.Bottom; ++ry) {
    const int sy = (ry - at.Y * s) * bs / s;
    const std::uint8_t* m = mask.ScanLine(sy);
    for (int rx = dest.Left; rx < dest.Right; ++rx) {
      const int sx = (rx - at.X * s) * bs / s;
      if (m[sx] == 0) PutDevicePixel(rx, ry, image.PixelColor(sx, sy), pmCopy);
    }
  }
}

void TCanvas::StretchDraw(const TRect& destRect, const TBitmap& source) {
  if (source.Empty() || destRect.IsEmpty()) return;
  const int s = Scale();
  const TBitmap& bmp = source.AtScale(s);
  TRect full = destRect.Offset(origin_.X, origin_.Y).Scaled(s);
  TRect dest = destRect.Offset(origin_.X, origin_.Y).Intersect(clip_).Scaled(s);
  if (dest.IsEmpty()) return;
  int w = full.Width(), h = full.Height();
  // Nearest neighbour: destination column dx takes source column dx * sw / w.
  std::vector<int> srcX(std::size_t(dest.Width()));
  for (int rx = dest.Left; rx < dest.Right; ++rx)
    srcX[std::size_t(rx - dest.Left)] = int(std::int64_t(rx - full.Left) * bmp.DeviceWidth() / w);
  TRaster24View ras = Raster24();
  int lastSy = -1;
  for (int ry = dest.Top; ry < dest.Bottom; ++ry) {
    int sy = int(std::int64_t(ry - full.Top) * bmp.DeviceHeight() / h);
    if (ras.bits && bmp.PixelFormat() == pf24bit) {
      std::uint8_t* d = ras.Pixel(dest.Left, ry);
      // An enlargement repeats each source row: the row above is that row already.
      if (sy == lastSy) {
        std::memcpy(d, ras.Pixel(dest.Left, ry - 1), std::size_t(dest.Width()) * 3);
        continue;
      }
      lastSy = sy;
      const std::uint8_t* srow = bmp.ScanLine(sy);
      for (int sx : srcX) {
        CopyPixel24(d, srow + 3 * sx);
        d += 3;
      }
      continue;
    }
    for (int i = 0; i < dest.Width(); ++i)
      PutDevicePixel(dest.Left + i, ry, bmp.PixelColor(srcX[std::size_t(i)], sy), pmCopy);
  }
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& src) {
  if (dest.IsEmpty() || src.IsEmpty()) return;
  const int s = Scale(), ss = source.Scale();
  if (s == 1 && ss == 1) {
    int w = dest.Width(), h = dest.Height();
    for (int dy = 0; dy < h; ++dy) {
      int sy = src.Top + int(std::int64_t(dy) * src.Height() / h);
      for (int dx = 0; dx < w; ++dx) {
        int sx = src.Left + int(std::int64_t(dx) * src.Width() / w);
        ColorRef c = source.Pixel(sx, sy);
        if (c == 0xFFFFFFFFu) continue;
        PutPixel(origin_.X + dest.Left + dx, origin_.Y + dest.Top + dy, c, pmCopy);
      }
    }
    return;
  }
  // Raster pixel for raster pixel at the two scales, nearest neighbour.
  const TRect d = dest.Offset(origin_.X, origin_.Y).Scaled(s);
  const TRect from = src.Offset(source.origin_.X, source.origin_.Y).Scaled(ss);
  const TRect clip = clip_.Scaled(s), sourceClip = source.clip_.Scaled(ss);
  const TRaster24View sr = source.Raster24();
  for (int dy = std::max(d.Top, clip.Top); dy < std::min(d.Bottom, clip.Bottom); ++dy) {
    const int sy = from.Top + int(std::int64_t(dy - d.Top) * from.Height() / d.Height());
    for (int dx = std::max(d.Left, clip.Left); dx < std::min(d.Right, clip.Right); ++dx) {
      const int sx = from.Left + int(std::int64_t(dx - d.Left) * from.Width() / d.Width());
      if (!sourceClip.Contains({sx, sy})) continue;
      ColorRef c;
      if (sr.bits) {
        const std::uint8_t* p = sr.Pixel(sx, sy);
        c = GetPixel24(p);
      } else {
        c = source.bitmap_->PixelColor(sx, sy);
      }
      PutDevicePixel(dx, dy, c, pmCopy);
    }
  }
}

// ---------------------------------------------------------------- text

namespace {
QImage WrapTarget(TCanvas& c, TBitmap* bitmap, TRaster24View foreign, bool whiteText = false) {
  if (bitmap) {
    // NOTE: white text on an 8-bit raster (the text engine's work raster) is
    // drawn as coverage into Alpha8: Qt blends the same glyphs with the
    // same formula (alpha = c + (alpha * (255 - c)) / 255, as each grey
    // channel), byte for byte, in about half the time of Grayscale8.
    if (bitmap->PixelFormat() == pf8bit)
      return QImage(bitmap->Bits(), bitmap->DeviceWidth(), bitmap->DeviceHeight(), bitmap->Stride(),
                    whiteText ? QImage::Format_Alpha8 : QImage::Format_Grayscale8);
    return QImage(bitmap->Bits(), bitmap->DeviceWidth(), bitmap->DeviceHeight(), bitmap->Stride(),
                  QImage::Format_BGR888);
  }
  (void)c;
  return QImage(foreign.bits, foreign.width, foreign.height, foreign.strideBytes, QImage::Format_BGR888);
}
}  // namespace

// The height comes from the font alone, so it is the same for any text, an empty one included.
TSize MeasureText(const TFont& font, const std::string& text) {
  const TResolvedFont& rf = ResolvedFont(font);
  return {rf.Advance(text), rf.metrics.ascent() + rf.metrics.descent()};
}

void FontMetrics(const TFont& font, int& ascent, int& descent) {
  const QFontMetrics& fm = ResolvedFont(font).metrics;
  ascent = fm.ascent();
  descent = fm.descent();
}

TSize TCanvas::TextExtent(const std::string& text) { return MeasureText(Font, text); }

TFont TCanvas::DeviceFont() const {
  TFont f;
  f.Assign(Font);
  f.Height = Font.Height * Scale();
  return f;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (text.empty()) return;
  if (Brush.Style != bsClear && Font.Escapement == 0) {
    TSize ext = TextExtent(text);
    FillRect(Bounds(x, y, ext.cx, ext.cy));
  }
  const bool white = ColorToRGB(Font.Color) == 0xFFFFFF;
  const int s = Scale();
  // At a larger scale the font is drawn at that many times its pixel height.
  const TResolvedFont& rf = s == 1 ? ResolvedFont(Font) : ResolvedFont(DeviceFont());
  const TRect rasterClip = clip_.Scaled(s);
  // The text engine's work raster: its glyphs as drawn before, without a painter.
  if (white && bitmap_ && bitmap_->PixelFormat() == pf8bit && Font.Escapement == 0 &&
      DrawWhiteText(bitmap_->View8(), rasterClip, (origin_.X + x) * s, (origin_.Y + y) * s, rf, text))
    return;
  QImage img = WrapTarget(*this, bitmap_, foreign_, white);
  if (img.isNull()) return;
  QPainter p(&img);
  p.setClipRect(rasterClip.Left, rasterClip.Top, rasterClip.Width(), rasterClip.Height());
  p.setFont(rf.font);
  p.setPen(ToQColor(Font.Color));
  const QFontMetrics& fm = rf.metrics;
  p.translate((origin_.X + x) * s, (origin_.Y + y) * s);
  if (Font.Escapement != 0) p.rotate(-Font.Escapement / 10.0);
  // The layout that measured the text draws it: shaped once, not twice.
  const QTextLayout* shaped = Font.Escapement == 0 ? rf.Shaped(text) : nullptr;
  if (shaped)
    shaped->draw(&p, QPointF(0, fm.ascent() - shaped->lineAt(0).ascent()));
  else
    p.drawText(0, fm.ascent(), QString::fromLatin1(text.data(), int(text.size())));
}

int TCanvas::DrawText(const std::string& text, TRect& r, unsigned flags) {
  const TResolvedFont& rf = ResolvedFont(Font);
  const QFont& qf = rf.font;
  const QFontMetrics& fm = rf.metrics;
  int qflags = 0;
  qflags |= (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (flags & DT_SINGLELINE)
    qflags |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  else
    qflags |= Qt::AlignTop;
  if (flags & DT_WORDBREAK) qflags |= Qt::TextWordWrap;
  if (flags & DT_EXPANDTABS) qflags |= Qt::TextExpandTabs;
  if (flags & DT_SINGLELINE) qflags |= Qt::TextSingleLine;
  if (!(flags & DT_NOPREFIX)) qflags |= (flags & DT_HIDEPREFIX) ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
  QString s = QString::fromLatin1(text.data(), int(text.size()));
  QRect qr(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
  if (flags & DT_CALCRECT) {
    QRect b = fm.boundingRect(qr.width() > 0 ? qr : QRect(r.Left, r.Top, 1 << 20, 1 << 20), qflags, s);
    r.Right = r.Left + b.width();
    r.Bottom = r.Top + b.height();
    return b.height();
  }
  QImage img = WrapTarget(*this, bitmap_, foreign_);
  if (img.isNull()) return 0;
  QPainter p(&img);
  const int scale = Scale();
  if (scale != 1) {
    // At a larger scale: the same box and font in raster pixels.
    qr = QRect(r.Left * scale, r.Top * scale, std::max(0, r.Width()) * scale, std::max(0, r.Height()) * scale);
  }
  p.setClipRect(clip_.Left * scale, clip_.Top * scale, clip_.Width() * scale, clip_.Height() * scale);
  p.translate(origin_.X * scale, origin_.Y * scale);
  if (!(flags & DT_NOCLIP)) p.setClipRect(qr, Qt::IntersectClip);
  if (scale != 1)
    p.setFont(ResolvedFont(DeviceFont()).font);
  else
    p.setFont(qf);
  p.setPen(ToQColor(Font.Color));
  QRect used;
  p.drawText(qr, qflags, s, &used);
  return (used.height() + scale - 1) / scale;
}
