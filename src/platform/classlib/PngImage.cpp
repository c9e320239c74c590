/*
 * Decodes pictures through QImage into a plain byte array and draws them with integer blending
 * against the pixels already on the canvas. Both loaders go through FromImage, which touches the
 * members only once decoding has succeeded. Pixel (x, y) starts at byte (y * width_ + x) * 4; the
 * pixel accessors do not check their coordinates, so callers must stay inside the picture.
 */
#include "platform/classlib/PngImage.h"

#include <QImage>
#include <QString>

#include <algorithm>

namespace {
bool FromImage(QImage img, int& width, int& height, std::vector<std::uint8_t>& bgra) {
  if (img.isNull()) return false;
  // This format is not premultiplied, so colours can be stored as they are, and every source
  // layout is reduced to one that can be read as QRgb.
  img = img.convertToFormat(QImage::Format_ARGB32);
  width = img.width();
  height = img.height();
  bgra.resize(std::size_t(width) * height * 4);
  std::uint8_t* out = bgra.data();
  for (int y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < width; ++x, out += 4) {
      out[0] = std::uint8_t(qBlue(row[x]));
      out[1] = std::uint8_t(qGreen(row[x]));
      out[2] = std::uint8_t(qRed(row[x]));
      out[3] = std::uint8_t(qAlpha(row[x]));
    }
  }
  return true;
}

inline std::uint8_t Blend(int src, int dst, int alpha) {
  // Adding 127 rounds to the nearest value: src 10, dst 0, alpha 200 gives 2127 / 255 = 8, where
  // plain division would give 7.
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
  // Must come before the loop, as SetPixel writes into existing bytes only.
  bgra_.resize(std::size_t(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, colour, alpha);
}

ColorRef TPngImage::PixelColor(int x, int y) const {
  const std::uint8_t* p = &bgra_[(std::size_t(y) * width_ + x) * 4];
  return RGB(p[2], p[1], p[0]);
}

int TPngImage::PixelAlpha(int x, int y) const { return bgra_[(std::size_t(y) * width_ + x) * 4 + 3]; }

void TPngImage::SetPixel(int x, int y, ColorRef colour, int alpha) {
  std::uint8_t* p = &bgra_[(std::size_t(y) * width_ + x) * 4];
  p[0] = std::uint8_t(GetBValue(colour));
  p[1] = std::uint8_t(GetGValue(colour));
  p[2] = std::uint8_t(GetRValue(colour));
  p[3] = std::uint8_t(std::clamp(alpha, 0, 255));
}

void TPngImage::Draw(TCanvas& canvas, int x, int y) const {
  TRect clip = canvas.ClipRect();
  TRect area = Bounds(x, y, width_, height_).Intersect(clip);
  for (int cy = area.Top; cy < area.Bottom; ++cy) {
    // Clipping may cut off the left or top, so reading starts at the matching source pixel: with x
    // = -5 and a clip starting at 0, each row starts at column 5.
    const std::uint8_t* p = &bgra_[(std::size_t(cy - y) * width_ + (area.Left - x)) * 4];
    for (int cx = area.Left; cx < area.Right; ++cx, p += 4) {
      int a = p[3];
      if (a == 0) continue;
      if (a == 255) {
        canvas.SetPixel(cx, cy, RGB(p[2], p[1], p[0]));
        continue;
      }
      ColorRef d = canvas.Pixel(cx, cy);
      canvas.SetPixel(cx, cy,
                      RGB(Blend(p[2], GetRValue(d), a), Blend(p[1], GetGValue(d), a), Blend(p[0], GetBValue(d), a)));
    }
  }
}

TPngImage TPngImage::Disabled() const {
  TPngImage out = *this;
  for (std::size_t i = 0; i + 3 < out.bgra_.size(); i += 4) {
    std::uint8_t* p = &out.bgra_[i];
    // The weights add up to 256, so white stays 255 and the sum cannot overflow a byte.
    std::uint8_t grey = std::uint8_t((77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8);
    p[0] = p[1] = p[2] = grey;
    p[3] = std::uint8_t(p[3] / 2);
  }
  return out;
}
