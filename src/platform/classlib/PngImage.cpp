#include "platform/classlib/PngImage.h"

#include <QFile>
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
  // Adding 127 rounds to the nearest value: src 10, dst 0, alpha 200 gives 2127 / 255 = 8, where
  // plain division would give 7.
  return std::uint8_t((src * alpha + dst * (255 - alpha) + 127) / 255);
}
}  // namespace

struct TPngImage::TScaled {
  std::string path;
  bool disabled = false;  // the drawings are shown as Disabled() shows this one
  std::map<int, std::unique_ptr<TPngImage>> made;
};

bool TPngImage::LoadFromFile(const std::string& path) {
  if (!FromImage(QImage(QString::fromStdString(path)), width_, height_, bgra_)) return false;
  scale_ = 1;
  scaled_ = std::make_shared<TScaled>();
  scaled_->path = path;
  return true;
}

bool TPngImage::LoadFromData(const std::uint8_t* data, std::size_t size) {
  if (!FromImage(QImage::fromData(data, int(size)), width_, height_, bgra_)) return false;
  scale_ = 1;
  scaled_.reset();
  return true;
}

const TPngImage& TPngImage::AtScale(int scale) const {
  if (scale == scale_ || scale < 1 || !scaled_ || scaled_->path.empty()) return *this;
  auto& made = scaled_->made;
  if (auto it = made.find(scale); it != made.end()) return it->second ? *it->second : *this;
  std::unique_ptr<TPngImage> out;
  const QString file = QString::fromStdString(PicturePathAt(scaled_->path, scale));
  TPngImage drawing;
  if (QFile::exists(file) && FromImage(QImage(file), drawing.width_, drawing.height_, drawing.bgra_) &&
      drawing.width_ == Width() * scale && drawing.height_ == Height() * scale) {
    drawing.scale_ = scale;
    out = std::make_unique<TPngImage>(scaled_->disabled ? drawing.Disabled() : drawing);
  }
  TPngImage* result = out.get();
  made[scale] = std::move(out);
  return result ? *result : *this;
}

void TPngImage::SetSolid(int width, int height, ColorRef colour, int alpha) {
  scale_ = 1;
  scaled_.reset();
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
  if (canvas.Scale() != 1 || scale_ != 1) {
    AtScale(canvas.Scale()).DrawScaled(canvas, x, y);
    return;
  }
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

void TPngImage::DrawScaled(TCanvas& canvas, int x, int y) const {
  const TRaster24View ras = canvas.Raster24();
  if (!ras.bits || Empty()) return;
  const int s = canvas.Scale();
  const TPoint o = canvas.Origin();
  const TRect clip = canvas.RasterClip();
  // Raster pixels of the canvas under the picture, inside the clip.
  const TRect at{(o.X + x) * s, (o.Y + y) * s, (o.X + x + Width()) * s, (o.Y + y + Height()) * s};
  const TRect area = at.Intersect(clip.Scaled(s));
  for (int ry = area.Top; ry < area.Bottom; ++ry) {
    const int py = (ry - at.Top) * scale_ / s;
    std::uint8_t* d = ras.Pixel(area.Left, ry);
    for (int rx = area.Left; rx < area.Right; ++rx, d += 3) {
      const std::uint8_t* p = &bgra_[(std::size_t(py) * width_ + std::size_t((rx - at.Left) * scale_ / s)) * 4];
      const int a = p[3];  // blue, green, red, alpha: the colour's bytes are a 24-bit pixel's
      if (a == 0) continue;
      if (a == 255)
        CopyPixel24(d, p);
      else
        MixPixel24(d, p, [a](int was, int by) { return Blend(by, was, a); });
    }
  }
}

TPngImage TPngImage::Disabled() const {
  TPngImage out = *this;
  if (scaled_) {
    // Its drawings at other scales are greyed the same way when they are drawn.
    out.scaled_ = std::make_shared<TScaled>();
    out.scaled_->path = scaled_->path;
    out.scaled_->disabled = true;
  }
  for (std::size_t i = 0; i + 3 < out.bgra_.size(); i += 4) {
    std::uint8_t* p = &out.bgra_[i];
    const ColorRef c = GetPixel24(p);
    const int grey = (77 * GetRValue(c) + 150 * GetGValue(c) + 29 * GetBValue(c)) >> 8;
    SetPixel24(p, RGB(grey, grey, grey));
    p[3] = std::uint8_t(p[3] / 2);
  }
  return out;
}
