/*
 * Turns a picture into one-pixel-high rectangles covering its opaque pixels: ShapeRuns scans each
 * row against a key colour, which BottomLeftColor can supply, and RunRects converts the runs.
 */
#include "toolkit/kernels/ZoShapeRuns.h"

namespace {
inline ColorRef PixelAt(const TRaster24View& r, int x, int y) {
  const std::uint8_t* p = r.Pixel(x, y);
  // Rows store blue first, while ColorRef keeps red in its low byte: bytes 56, 34, 12 give
  // 0x38220C.
  return ColorRef(p[2]) | (ColorRef(p[1]) << 8) | (ColorRef(p[0]) << 16);
}
}  // namespace

std::vector<TShapeRun> ShapeRuns(const TRaster24View& raster, ColorRef key) {
  std::vector<TShapeRun> runs;
  // PixelAt leaves the top byte zero, so a key with bits set there would match no pixel.
  const ColorRef key24 = key & 0x00FFFFFFu;
  for (int y = 0; y < raster.height; ++y) {
    bool inside = false;
    int first = 0;
    for (int x = 0; x < raster.width; ++x) {
      bool opaque = PixelAt(raster, x, y) != key24;
      if (opaque == inside) continue;
      if (inside)
        runs.push_back({y, first, x});
      else
        first = x;
      inside = !inside;
    }
    if (inside) runs.push_back({y, first, raster.width});
  }
  return runs;
}

ColorRef BottomLeftColor(const TRaster24View& raster) {
  if (raster.width <= 0 || raster.height <= 0) return 0;
  return PixelAt(raster, 0, raster.height - 1);
}

std::vector<TRect> RunRects(const std::vector<TShapeRun>& runs) {
  std::vector<TRect> rects;
  rects.reserve(runs.size());
  for (const TShapeRun& r : runs) rects.push_back({r.First, r.Row, r.End, r.Row + 1});
  return rects;
}
