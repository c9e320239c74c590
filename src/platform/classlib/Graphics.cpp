#include "platform/classlib/Graphics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QString>

#include <cassert>
#include <cstring>

#include "platform/classlib/QtBridge.h"
#include "raster/Pixel24.h"

// ---------------------------------------------------------------- TFont

TFont::TFont() = default;

int TFont::Size() const {
  // 96 dots per inch: points = pixels * 72 / 96, rounded.
  int px = PixelHeight();
  return (px * 72 + 48) / 96;
}

void TFont::SetSize(int points) {
  int h = -((points * 96 + 36) / 72);
  if (h == Height) return;
  Height = h;
  Changed();
}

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

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int width, int height, TPixelFormat format) : format_(format) { SetSize(width, height); }
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  stride_ = StrideFor(width_, format_ == pf24bit ? 3 : 1);
  data_.assign(std::size_t(stride_) * height_, 0);
  if (canvas_) canvas_->SetClipRect(Bounds(0, 0, width_, height_));
}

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
  stride_ = other.stride_;
  data_ = other.data_;
  Transparent = other.Transparent;
  TransparentColor = other.TransparentColor;
  if (canvas_) canvas_->SetClipRect(Bounds(0, 0, width_, height_));
}

std::uint8_t* TBitmap::ScanLine(int y) {
  assert(y >= 0 && y < height_ && "TBitmap::ScanLine: row out of range");
  return data_.data() + std::size_t(y) * stride_;
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
  assert(y >= 0 && y < height_ && "TBitmap::ScanLine: row out of range");
  return data_.data() + std::size_t(y) * stride_;
}

TRaster24View TBitmap::View24() {
  assert(format_ == pf24bit && "TBitmap::View24 on an 8-bit bitmap");
  return {data_.data(), width_, height_, stride_};
}

TRaster8View TBitmap::View8() {
  assert(format_ == pf8bit && "TBitmap::View8 on a 24-bit bitmap");
  return {data_.data(), width_, height_, stride_};
}

ColorRef TBitmap::PixelColor(int x, int y) const {
  const std::uint8_t* row = ScanLine(y);
  if (format_ == pf8bit) return RGB(row[x], row[x], row[x]);
  return GetPixel24(row + 3 * x);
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

bool TBitmap::LoadFromFile(const std::string& path) { return FromImage(*this, QImage(QString::fromStdString(path))); }

bool TBitmap::LoadFromData(const std::uint8_t* data, std::size_t size) {
  return FromImage(*this, QImage::fromData(data, int(size)));
}

bool TBitmap::SaveToFile(const std::string& path) const {
  if (Empty()) return false;
  QImage img = format_ == pf24bit ? QImage(data_.data(), width_, height_, stride_, QImage::Format_BGR888)
                                  : QImage(data_.data(), width_, height_, stride_, QImage::Format_Grayscale8);
  return img.save(QString::fromStdString(path), "PNG");
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(this);
  return *canvas_;
}

// ---------------------------------------------------------------- TCanvas

TCanvas::TCanvas(TBitmap* bitmap) : bitmap_(bitmap) { clip_ = Bounds(0, 0, bitmap->Width(), bitmap->Height()); }

TCanvas::TCanvas(TRaster24View raster, TPoint origin, TRect clip) : foreign_(raster), origin_(origin) {
  SetClipRect(clip);
}

TCanvas::~TCanvas() = default;

bool TCanvas::Is8Bit() const { return bitmap_ && bitmap_->PixelFormat() == pf8bit; }

TRaster24View TCanvas::Raster24() const {
  if (bitmap_) return bitmap_->PixelFormat() == pf24bit ? bitmap_->View24() : TRaster24View{};
  return foreign_;
}

TRaster8View TCanvas::Raster8() const {
  if (bitmap_ && bitmap_->PixelFormat() == pf8bit) return bitmap_->View8();
  return {};
}

void TCanvas::SetClipRect(TRect rasterClip) {
  int w = bitmap_ ? bitmap_->Width() : foreign_.width;
  int h = bitmap_ ? bitmap_->Height() : foreign_.height;
  clip_ = rasterClip.Intersect(Bounds(0, 0, w, h));
}

TRect TCanvas::ClipRect() const { return clip_.Offset(-origin_.X, -origin_.Y); }

void TCanvas::PutPixel(int rx, int ry, ColorRef c, TPenMode mode) {
  if (!clip_.Contains({rx, ry})) return;
  if (Is8Bit()) {
    std::uint8_t* p = bitmap_->ScanLine(ry) + rx;
    std::uint8_t v = std::uint8_t(GetRValue(c));
    switch (mode) {
      case pmCopy: *p = v; break;
      case pmXor: *p ^= v; break;
      case pmNot: *p = std::uint8_t(~*p); break;
      case pmNotXor: *p = std::uint8_t(~(*p ^ v)); break;
    }
    return;
  }
  std::uint8_t* p = Raster24().Pixel(rx, ry);
  std::uint8_t pen[3];
  SetPixel24(pen, c);
  switch (mode) {
    case pmCopy: CopyPixel24(p, pen); break;
    case pmXor: MixPixel24(p, pen, [](int was, int by) { return was ^ by; }); break;
    case pmNot: MixPixel24(p, pen, [](int was, int) { return ~was; }); break;
    case pmNotXor: MixPixel24(p, pen, [](int was, int by) { return ~(was ^ by); }); break;
  }
}

void TCanvas::FillRect(const TRect& r) {
  if (Brush.Style == bsClear) return;
  TRect d = r.Offset(origin_.X, origin_.Y).Intersect(clip_);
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
  int w = Pen.Style == psClear ? 0 : std::max(1, Pen.Width);
  if (Brush.Style != bsClear) FillRect({left + w, top + w, right - w, bottom - w});
  if (w == 0) return;
  ColorRef c = ColorToRGB(Pen.Color);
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

void TCanvas::LineTo(int x, int y) {
  // Bresenham; the end point is left out, as GDI does.
  int x0 = penPos_.X, y0 = penPos_.Y;
  int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  ColorRef c = ColorToRGB(Pen.Color);
  if (Pen.Style != psClear) {
    while (!(x0 == x && y0 == y)) {
      PutPixel(origin_.X + x0, origin_.Y + y0, c, Pen.Mode);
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
  penPos_ = {x, y};
}

ColorRef TCanvas::Pixel(int x, int y) const {
  int rx = origin_.X + x, ry = origin_.Y + y;
  if (!clip_.Contains({rx, ry})) return 0xFFFFFFFFu;
  if (bitmap_) return bitmap_->PixelColor(rx, ry);
  return GetPixel24(foreign_.Pixel(rx, ry));
}

void TCanvas::SetPixel(int x, int y, TColor c) { PutPixel(origin_.X + x, origin_.Y + y, ColorToRGB(c), pmCopy); }

void TCanvas::Draw(int x, int y, const TBitmap& bmp) {
  if (bmp.Empty()) return;
  bool keyed = bmp.Transparent;
  ColorRef key = 0;
  if (keyed)
    key = bmp.TransparentColor == clNone ? bmp.PixelColor(0, bmp.Height() - 1) : ColorToRGB(bmp.TransparentColor);
  TRect dest = Bounds(origin_.X + x, origin_.Y + y, bmp.Width(), bmp.Height()).Intersect(clip_);
  if (dest.IsEmpty()) return;
  TRaster24View ras = Raster24();
  if (ras.bits && bmp.PixelFormat() == pf24bit) {
    // Row access: skins and pictures are drawn on every repaint.
    std::uint8_t keyPixel[3];
    SetPixel24(keyPixel, key);
    int sx0 = dest.Left - (origin_.X + x);
    for (int ry = dest.Top; ry < dest.Bottom; ++ry) {
      const std::uint8_t* s = bmp.ScanLine(ry - (origin_.Y + y)) + 3 * sx0;
      std::uint8_t* d = ras.Pixel(dest.Left, ry);
      if (!keyed) {
        std::memcpy(d, s, std::size_t(dest.Width()) * 3);
        continue;
      }
      for (int i = 0; i < dest.Width(); ++i, s += 3, d += 3)
        if (!SamePixel24(s, keyPixel)) CopyPixel24(d, s);
    }
    return;
  }
  for (int ry = dest.Top; ry < dest.Bottom; ++ry)
    for (int rx = dest.Left; rx < dest.Right; ++rx) {
      ColorRef c = bmp.PixelColor(rx - (origin_.X + x), ry - (origin_.Y + y));
      if (keyed && c == key) continue;
      PutPixel(rx, ry, c, pmCopy);
    }
}

void TCanvas::StretchDraw(const TRect& destRect, const TBitmap& bmp) {
  if (bmp.Empty() || destRect.IsEmpty()) return;
  int w = destRect.Width(), h = destRect.Height();
  TRect full = destRect.Offset(origin_.X, origin_.Y);
  TRect dest = full.Intersect(clip_);
  if (dest.IsEmpty()) return;
  // Nearest neighbour: destination column dx takes source column dx * sw / w.
  std::vector<int> srcX(std::size_t(dest.Width()));
  for (int rx = dest.Left; rx < dest.Right; ++rx)
    srcX[std::size_t(rx - dest.Left)] = int(std::int64_t(rx - full.Left) * bmp.Width() / w);
  TRaster24View ras = Raster24();
  for (int ry = dest.Top; ry < dest.Bottom; ++ry) {
    int sy = int(std::int64_t(ry - full.Top) * bmp.Height() / h);
    if (ras.bits && bmp.PixelFormat() == pf24bit) {
      const std::uint8_t* srow = bmp.ScanLine(sy);
      std::uint8_t* d = ras.Pixel(dest.Left, ry);
      for (int sx : srcX) {
        CopyPixel24(d, srow + 3 * sx);
        d += 3;
      }
      continue;
    }
    for (int i = 0; i < dest.Width(); ++i)
      PutPixel(dest.Left + i, ry, bmp.PixelColor(srcX[std::size_t(i)], sy), pmCopy);
  }
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& src) {
  if (dest.IsEmpty() || src.IsEmpty()) return;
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
      return QImage(bitmap->Bits(), bitmap->Width(), bitmap->Height(), bitmap->Stride(),
                    whiteText ? QImage::Format_Alpha8 : QImage::Format_Grayscale8);
    return QImage(bitmap->Bits(), bitmap->Width(), bitmap->Height(), bitmap->Stride(), QImage::Format_BGR888);
  }
  (void)c;
  return QImage(foreign.bits, foreign.width, foreign.height, foreign.strideBytes, QImage::Format_BGR888);
}
}  // namespace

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

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (text.empty()) return;
  if (Brush.Style != bsClear && Font.Escapement == 0) {
    TSize ext = TextExtent(text);
    FillRect(Bounds(x, y, ext.cx, ext.cy));
  }
  QImage img = WrapTarget(*this, bitmap_, foreign_, ColorToRGB(Font.Color) == 0xFFFFFF);
  if (img.isNull()) return;
  QPainter p(&img);
  p.setClipRect(clip_.Left, clip_.Top, clip_.Width(), clip_.Height());
  const TResolvedFont& rf = ResolvedFont(Font);
  p.setFont(rf.font);
  p.setPen(ToQColor(Font.Color));
  const QFontMetrics& fm = rf.metrics;
  p.translate(origin_.X + x, origin_.Y + y);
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
  p.setClipRect(clip_.Left, clip_.Top, clip_.Width(), clip_.Height());
  p.translate(origin_.X, origin_.Y);
  if (!(flags & DT_NOCLIP)) p.setClipRect(qr, Qt::IntersectClip);
  p.setFont(qf);
  p.setPen(ToQColor(Font.Color));
  QRect used;
  p.drawText(qr, qflags, s, &used);
  return used.height();
}
