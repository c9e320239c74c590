// PngImage: a decoded PNG picture that keeps its alpha channel.
//
// TBitmap flattens alpha onto white when it loads a PNG; the image buttons
// need the edges of their pictures blended over the skin below them, so
// this picture keeps each pixel as blue, green, red and alpha bytes (rows
// top-down, 4 bytes a pixel, no padding; alpha 0 is see-through, 255 opaque,
// not premultiplied). Draw blends it over a canvas:
// out = (src * a + dst * (255 - a) + 127) / 255 per channel, integers only.
// Value type: copies are deep.
#pragma once

#include <cstdint>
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

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  ColorRef PixelColor(int x, int y) const;
  int PixelAlpha(int x, int y) const;
  void SetPixel(int x, int y, ColorRef colour, int alpha);

  // Blends the picture over the canvas with its top-left at (x, y), inside
  // the canvas's clip.
  void Draw(TCanvas& canvas, int x, int y) const;
  // The same picture in grey (integer luma 77 R + 150 G + 29 B over 256) at
  // half its alpha: how a disabled button shows when it has no picture of
  // its own for that state.
  TPngImage Disabled() const;

  friend bool operator==(const TPngImage&, const TPngImage&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bgra_;
};
