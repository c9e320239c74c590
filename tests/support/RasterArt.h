// Small rasters for tests, written as ASCII art and compared whole, so a
// failing comparison prints the expected and the actual picture.
//
// Colour rasters: each character of a row names one colour of a legend
// (TLegend). ArtOf, PaintArt, FillRaster and GreyAt read and write anything
// with Width(), Height(), PixelColor(x, y) and SetPixelColor(x, y, c): the
// class library's TBitmap, and TRgb below for kernels tested without it.
// Colours are ColorRef (0x00BBGGRR).
//
// Grey rasters (TGrey): one byte per pixel, written as rows of
// whitespace-separated numbers ("0 128 255") or of '.' (0) and '#' (255).
//
// Both plain rasters are laid out as the class library lays out its bitmaps:
// rows from the top, each row's bytes rounded up to a multiple of 4; TRgb
// holds blue, green, red bytes per pixel. No Qt.
//
// Art of several rows is written one row a line, between
// "// clang-format off" and "// clang-format on" so the formatter keeps it so.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "raster/RasterView.h"
#include "raster/Types.h"

// ---------------------------------------------------------------- colour art

using TLegend = std::map<char, ColorRef>;

// The rows joined by newlines: the form ArtOf gives.
inline std::string Art(const std::vector<std::string>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "\n" : "") + rows[i];
  return out;
}

// The art of an area of a raster (the whole raster when area is empty), rows
// joined by newlines. A colour outside the legend shows as '?'; where two
// characters name one colour, the first in the legend's order shows.
template <class Raster>
std::string ArtOf(const Raster& raster, const TLegend& legend, TRect area = {}) {
  if (area.IsEmpty()) area = Bounds(0, 0, raster.Width(), raster.Height());
  std::string out;
  for (int y = area.Top; y < area.Bottom; ++y) {
    if (y > area.Top) out += '\n';
    for (int x = area.Left; x < area.Right; ++x) {
      char ch = '?';
      for (const auto& [c, colour] : legend)
        if (colour == raster.PixelColor(x, y)) {
          ch = c;
          break;
        }
      out += ch;
    }
  }
  return out;
}

// Sizes the raster to the art and paints each pixel in its character's colour.
template <class Raster>
void PaintArt(Raster& raster, const std::vector<std::string>& rows, const TLegend& legend) {
  raster.SetSize(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < raster.Height(); ++y)
    for (int x = 0; x < raster.Width(); ++x)
      raster.SetPixelColor(x, y, legend.at(rows[std::size_t(y)][std::size_t(x)]));
}

// Every pixel in one colour.
template <class Raster>
void FillRaster(Raster& raster, ColorRef colour) {
  for (int y = 0; y < raster.Height(); ++y)
    for (int x = 0; x < raster.Width(); ++x) raster.SetPixelColor(x, y, colour);
}

// The grey level of a grey pixel (r = g = b), -1 for any other colour.
template <class Raster>
int GreyAt(const Raster& raster, int x, int y) {
  const ColorRef c = raster.PixelColor(x, y);
  return (GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) ? GetRValue(c) : -1;
}

// A 24-bit raster of its own: blue, green, red bytes, rows from the top.
struct TRgb {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bytes;

  TRgb() = default;
  TRgb(int w, int h, ColorRef fill = 0) {
    SetSize(w, h);
    FillRaster(*this, fill);
  }
  // Keeps no pixels: the new raster is black.
  void SetSize(int w, int h) {
    width = w;
    height = h;
    stride = StrideFor(w, 3);
    bytes.assign(std::size_t(stride) * std::size_t(h), 0);
  }
  int Width() const { return width; }
  int Height() const { return height; }
  ColorRef PixelColor(int x, int y) const {
    const std::uint8_t* p = &bytes[std::size_t(y) * std::size_t(stride) + 3 * std::size_t(x)];
    return RGB(p[2], p[1], p[0]);
  }
  void SetPixelColor(int x, int y, ColorRef c) {
    std::uint8_t* p = &bytes[std::size_t(y) * std::size_t(stride) + 3 * std::size_t(x)];
    p[0] = std::uint8_t(GetBValue(c));
    p[1] = std::uint8_t(GetGValue(c));
    p[2] = std::uint8_t(GetRValue(c));
  }
  TRaster24View View() { return {bytes.data(), width, height, stride}; }
};

// The raster pixels of a bitmap at a device scale (anything with
// DeviceWidth(), DeviceHeight(), PixelColor and SetPixelColor on raster
// pixels, as the class library's TBitmap), for ArtOf and PaintArt: at scale
// 2 a bitmap is twice as many pixels as its logical size along each axis.
template <class Bitmap>
struct TDevicePixels {
  Bitmap& b;
  int Width() const { return b.DeviceWidth(); }
  int Height() const { return b.DeviceHeight(); }
  ColorRef PixelColor(int x, int y) const { return b.PixelColor(x, y); }
  void SetPixelColor(int x, int y, ColorRef c) { b.SetPixelColor(x, y, c); }
};
template <class Bitmap>
TDevicePixels<Bitmap> DevicePixels(Bitmap& b) {
  return {b};
}

// The art with each character as a scale x scale block: what the rules of
// one logical pixel give at a device scale.
inline std::string Enlarged(const std::vector<std::string>& rows, int scale) {
  std::vector<std::string> out;
  for (const std::string& row : rows) {
    std::string wide;
    for (char ch : row) wide += std::string(std::size_t(scale), ch);
    for (int i = 0; i < scale; ++i) out.push_back(wide);
  }
  return Art(out);
}

// ---------------------------------------------------------------- grey art

struct TGrey {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bytes;

  TGrey() = default;
  TGrey(int w, int h, std::uint8_t fill = 0)
      : width(w), height(h), stride(StrideFor(w, 1)), bytes(std::size_t(stride) * std::size_t(h), fill) {}

  // Rows of numbers ("0 128 255") or of '.' and '#'.
  static TGrey Art(const std::vector<std::string>& rows) {
    std::vector<std::vector<int>> values;
    for (const std::string& r : rows) {
      std::vector<int> row;
      if (r.find_first_of("0123456789") == std::string::npos) {
        for (char c : r)
          if (c == '.' || c == '#') row.push_back(c == '#' ? 255 : 0);
      } else {
        std::istringstream in(r);
        int v;
        while (in >> v) row.push_back(v);
      }
      values.push_back(row);
    }
    TGrey g(values.empty() ? 0 : int(values[0].size()), int(values.size()));
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) g.At(x, y) = std::uint8_t(values[std::size_t(y)][std::size_t(x)]);
    return g;
  }

  std::uint8_t& At(int x, int y) { return bytes[std::size_t(y) * std::size_t(stride) + std::size_t(x)]; }
  std::uint8_t At(int x, int y) const { return bytes[std::size_t(y) * std::size_t(stride) + std::size_t(x)]; }
  TRaster8View View() { return {bytes.data(), width, height, stride}; }
  // The same pixels seen through a negative stride, as the engine stores masks.
  TRaster8View BottomUpView() {
    return {bytes.data() + std::size_t(height - 1) * std::size_t(stride), width, height, -stride};
  }
};

inline std::string Dump(const TGrey& g) {
  std::ostringstream out;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) out << (x ? " " : "") << int(g.At(x, y));
    out << "\n";
  }
  return out.str();
}

// Compares the pixels (not the padding) and prints both rasters on failure.
inline ::testing::AssertionResult SamePixels(const TGrey& expected, const TGrey& actual) {
  bool same = expected.width == actual.width && expected.height == actual.height;
  for (int y = 0; same && y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      if (expected.At(x, y) != actual.At(x, y)) same = false;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected\n" << Dump(expected) << "actual\n" << Dump(actual);
}
