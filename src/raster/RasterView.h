// RasterView: plain, non-owning views of pixel memory for pure raster code.
//
// A 24-bit raster holds rows of blue, green, red bytes; an 8-bit raster holds
// one byte per pixel (a grey level or a coverage value, 0 to 255). Row y
// starts at bits + y * strideBytes; strideBytes is a multiple of 4 for every
// raster the class library makes. No Qt: kernels that take these build alone.
#pragma once

#include <cstdint>

struct TRaster24View {
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int strideBytes = 0;
  std::uint8_t* Row(int y) const { return bits + std::intptr_t(y) * strideBytes; }
  std::uint8_t* Pixel(int x, int y) const { return Row(y) + 3 * x; }
};

struct TRaster8View {
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int strideBytes = 0;
  std::uint8_t* Row(int y) const { return bits + std::intptr_t(y) * strideBytes; }
};

// Bytes per row for a width in pixels at 1 or 3 bytes per pixel, rounded up to 4.
constexpr int StrideFor(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) & ~3; }
