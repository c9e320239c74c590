#include "platform/classlib/PngImage.h"

#include <QImage>
#include <QString>

#include <algorithm>

#include "raster/Pixel24.h"

namespace {
bool FromImage(QImage img, int& width, int& height, std::vector<std::uint8_t>& bgra) {
  if (img.isNull()) return false;
  img = img.convertToFormat(QImage::Format_ARGB32);
  width = img.width();
  height = img.height();
  bgra.resize(std::size_t(width) * height * 4);
  std::uint8_t* out = bgra.data();
  for (int y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < width; ++x, out += 4) {
      SetPixel24(out, RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
      out[3] = std::uint8_t(qAlpha(row[x]));
    }
  }
  return true;
}

inline std::uint8_t Blend(int src, int dst, int alpha) {
  return std::uint8_t((src * alpha + dst * (255 - alpha) + 127) / 255);
}
}  // namespace

bool TPngImage::LoadFromFile(const std::string& path) {
  return FromImage(QImage(QString::fromStdString(path)), width_, height_, bgra_);
}

bool TPngImage::LoadFromData(const std::uint8_t* data, std::size_t size) {
  return FromImage(QImage::fromData(data, int(size)), width_, height_, bgra_);
}

void TPngImage::SetSolid(int width, int height, ColorRef colour, int alpha) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  bgra_.resize(std::size_t(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, colour, alpha);
}

ColorRef TPngImage::PixelColor(int x, int y) const { return GetPixel24(&bgra_[(std::size_t(y) * width_ + x) * 4]); }

int TPngImage::PixelAlpha(int x, int y) const { return bgra_[(std::size_t(y) * width_ + x) * 4 + 3]; }

void TPngImage::SetPixel(int x, int y, ColorRef colour, int alpha) {
  std::uint8_t* p = &bgra_[(std::size_t(y) * width_ + x) * 4];
  SetPixel24(p, colour);
  p[3] = std::uint8_t(std::clamp(alpha, 0, 255));
}

void TPngImage::Draw(TCanvas& canvas, int x, int y) const {
  TRect clip = canvas.ClipRect();
  TRect area = Bounds(x, y, width_, height_).Intersect(clip);
  for (int cy = area.Top; cy < area.Bottom; ++cy) {
    const std::uint8_t* p = &bgra_[(std::size_t(cy - y) * width_ + (area.Left - x)) * 4];
    for (int cx = area.Left; cx < area.Right; ++cx, p += 4) {
      int a = p[3];
      if (a == 0) continue;
      const ColorRef s = GetPixel24(p);
      if (a == 255) {
        canvas.SetPixel(cx, cy, s);
        continue;
      }
      ColorRef d = canvas.Pixel(cx, cy);
      canvas.SetPixel(cx, cy,
                      RGB(Blend(GetRValue(s), GetRValue(d), a), Blend(GetGValue(s), GetGValue(d), a),
                          Blend(GetBValue(s), GetBValue(d), a)));
    }
  }
}

TPngImage TPngImage::Disabled() const {
  TPngImage out = *this;
  for (std::size_t i = 0; i + 3 < out.bgra_.size(); i += 4) {
    std::uint8_t* p = &out.bgra_[i];
    const ColorRef c = GetPixel24(p);
    const int grey = (77 * GetRValue(c) + 150 * GetGValue(c) + 29 * GetBValue(c)) >> 8;
    SetPixel24(p, RGB(grey, grey, grey));
    p[3] = std::uint8_t(p[3] / 2);
  }
  return out;
}
