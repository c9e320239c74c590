// PngImage: a decoded PNG picture that keeps its alpha channel.
//
// TBitmap flattens alpha onto white when it loads a PNG; the image buttons
// need the edges of their pictures blended over the skin below them, so
// this picture keeps each pixel as blue, green, red and alpha bytes (rows
// top-down, 4 bytes a pixel, no padding; alpha 0 is see-through, 255 opaque,
// not premultiplied). Draw blends it over a canvas:
// out = (src * a + dst * (255 - a) + 127) / 255 per channel, integers only.
// Value type: copies are deep (the drawings at other scales are shared).
//
// Scales, as for TBitmap (Graphics.h): Width() and Height() are logical,
// the pixels are Scale() times as many along each axis. A picture loaded
// from a file finds its drawings at other scales beside it (name@2x.png),
// and Draw blends the one at the canvas's scale; without one, each of its
// own pixels covers a block of the canvas's raster pixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Graphics.h"

class TPngImage {
 public:
  // Decodes a PNG (or any format the image support reads); false leaves the
  // picture as it was. ":/..." names a compiled-in resource.
  bool LoadFromFile(const std::string& path);
  bool LoadFromData(const std::uint8_t* data, std::size_t size);
  // A picture of one size filled with one colour and alpha (tests, stand-ins).
  void SetSolid(int width, int height, ColorRef colour, int alpha = 255);

  int Width() const { return width_ / scale_; }  // logical
  int Height() const { return height_ / scale_; }
  int Scale() const { return scale_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  // Pixels (at the picture's scale).
  ColorRef PixelColor(int x, int y) const;
  int PixelAlpha(int x, int y) const;
  void SetPixel(int x, int y, ColorRef colour, int alpha);

  // The picture drawn at a scale: its drawing there, else itself.
  const TPngImage& AtScale(int scale) const;

  // Blends the picture over the canvas with its top-left at (x, y), inside
  // the canvas's clip.
  void Draw(TCanvas& canvas, int x, int y) const;
  // The same picture in grey (integer luma 77 R + 150 G + 29 B over 256) at
  // half its alpha: how a disabled button shows when it has no picture of
  // its own for that state.
  TPngImage Disabled() const;

  // Equal pictures: the same size, scale and pixels.
  friend bool operator==(const TPngImage& a, const TPngImage& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.scale_ == b.scale_ && a.bgra_ == b.bgra_;
  }

 private:
  struct TScaled;
  void DrawScaled(TCanvas& canvas, int x, int y) const;
  int width_ = 0;  // pixels
  int height_ = 0;
  int scale_ = 1;
  std::vector<std::uint8_t> bgra_;
  std::shared_ptr<TScaled> scaled_;  // where it came from and its other drawings
};
