#include "toolkit/kernels/ZoShapeRuns.h"

#include "raster/Pixel24.h"

std::vector<TShapeRun> ShapeRuns(const TRaster24View& raster, ColorRef key) {
  std::vector<TShapeRun> runs;
  const ColorRef key24 = key & 0x00FFFFFFu;
  for (int y = 0; y < raster.height; ++y) {
    bool inside = false;
    int first = 0;
    for (int x = 0; x < raster.width; ++x) {
      bool opaque = GetPixel24(raster.Pixel(x, y)) != key24;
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
  return GetPixel24(raster.Pixel(0, raster.height - 1));
}

std::vector<TRect> RunRects(const std::vector<TShapeRun>& runs) {
  std::vector<TRect> rects;
  rects.reserve(runs.size());
  for (const TShapeRun& r : runs) rects.push_back({r.First, r.Row, r.End, r.Row + 1});
  return rects;
}
