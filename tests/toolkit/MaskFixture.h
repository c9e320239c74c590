// Small 8-bit and 24-bit rasters for the text engine's tests, written as
// ASCII art: each row a string of whitespace-separated numbers, or of the
// characters '.' (0) and '#' (255).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "raster/RasterView.h"

// Holds small grey and colour rasters in byte vectors, with rows padded to a multiple of 4 bytes,
// and lends them out as raster views. Grey ones can be built from text, and are compared pixel by
// pixel with both pictures printed on a mismatch. A view points into the raster's own bytes, so
// the raster must outlive it. Coordinates must lie inside the raster.
struct TGrey {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bytes;

  TGrey() = default;
  // A width of 5 gives (5 + 3) & ~3 = 8 bytes a row, and a width of 8 stays 8. The fill value goes
  // into the padding too.
  TGrey(int w, int h, std::uint8_t fill = 0) : width(w), height(h), stride((w + 3) & ~3), bytes(std::size_t(stride) * h, fill) {}

  // Rows of numbers ("0 128 255") or of '.' and '#'.
  static TGrey Art(const std::vector<std::string>& rows) {
    std::vector<std::vector<int>> values;
    for (const std::string& r : rows) {
      std::vector<int> row;
      // The form is chosen for each row on its own: one digit anywhere makes it a row of numbers.
      // In the other form, characters besides '.' and '#' are skipped, so they can serve as
      // spacing.
      if (r.find_first_of("0123456789") == std::string::npos) {
        for (char c : r)
          if (c == '.' || c == '#') row.push_back(c == '#' ? 255 : 0);
      } else {
        std::istringstream in(r);
        // Read as int, because >> into a byte would take the single character '1' from "128".
        int v;
        while (in >> v) row.push_back(v);
      }
      values.push_back(row);
    }
    // The first row sets the width, so later rows need at least as many values; extra ones are
    // dropped. No rows give a 0 by 0 raster.
    TGrey g(values.empty() ? 0 : int(values[0].size()), int(values.size()));
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) g.At(x, y) = std::uint8_t(values[std::size_t(y)][std::size_t(x)]);
    return g;
  }

  std::uint8_t& At(int x, int y) { return bytes[std::size_t(y) * stride + x]; }
  std::uint8_t At(int x, int y) const { return bytes[std::size_t(y) * stride + x]; }
  TRaster8View View() { return {bytes.data(), width, height, stride}; }
  // The same pixels seen through a negative stride, as the engine stores masks.
  TRaster8View BottomUpView() { return {bytes.data() + std::size_t(height - 1) * stride, width, height, -stride}; }
};

inline std::string Dump(const TGrey& g) {
  std::ostringstream out;
  for (int y = 0; y < g.height; ++y) {
    // Without the cast to int the stream would print the byte as a character.
    for (int x = 0; x < g.width; ++x) out << (x ? " " : "") << int(g.At(x, y));
    out << "\n";
  }
  return out.str();
}

// Compares the pixels (not the padding) and prints both rasters on failure.
inline ::testing::AssertionResult SamePixels(const TGrey& expected, const TGrey& actual) {
  // A size mismatch skips the loops, which would otherwise index one raster by the other's size.
  bool same = expected.width == actual.width && expected.height == actual.height;
  for (int y = 0; same && y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      if (expected.At(x, y) != actual.At(x, y)) same = false;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected\n" << Dump(expected) << "actual\n" << Dump(actual);
}

struct TRgb {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bytes;

  // A width of 5 takes 15 bytes, padded to 16. The colour is set pixel by pixel, so the padding
  // stays 0.
  TRgb(int w, int h, std::uint32_t bgr = 0) : width(w), height(h), stride((w * 3 + 3) & ~3), bytes(std::size_t(stride) * h, 0) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Set(x, y, bgr);
  }
  // 0x00BBGGRR, as ColorRef.
  std::uint32_t Get(int x, int y) const {
    const std::uint8_t* p = &bytes[std::size_t(y) * stride + 3 * x];
    // Bytes are stored blue, green, red: 0x10, 0x20, 0x30 read back as 0x00102030, with red
    // lowest.
    return std::uint32_t(p[2]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[0]) << 16);
  }
  void Set(int x, int y, std::uint32_t c) {
    std::uint8_t* p = &bytes[std::size_t(y) * stride + 3 * x];
    // The top byte of c is dropped, so Get returns it as 0.
    p[0] = std::uint8_t(c >> 16);
    p[1] = std::uint8_t(c >> 8);
    p[2] = std::uint8_t(c);
  }
  TRaster24View View() { return {bytes.data(), width, height, stride}; }
};
