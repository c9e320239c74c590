#include "Crispness.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Differ(const std::uint8_t* a, const std::uint8_t* b) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(int(a[i]) - int(b[i])) > kCrispTolerance) return true;
  return false;
}

}  // namespace

TCrispness MeasureCrispness(const TRaster24View& raster, TRect area) {
  if (area.IsEmpty()) area = Bounds(0, 0, raster.width, raster.height);
  area = area.Intersect(Bounds(0, 0, raster.width, raster.height));
  TCrispness out;
  if (area.IsEmpty()) return out;
  const int left = area.Left & ~1, top = area.Top & ~1;
  auto px = [&](int x, int y) { return raster.Pixel(x, y); };
  auto inside = [&](int x, int y) { return x >= area.Left && y >= area.Top && x < area.Right && y < area.Bottom; };
  for (int by = top; by + 1 < area.Bottom; by += 2)
    for (int bx = left; bx + 1 < area.Right; bx += 2) {
      if (!inside(bx, by) || !inside(bx + 1, by + 1)) continue;
      const std::uint8_t* p[4] = {px(bx, by), px(bx + 1, by), px(bx, by + 1), px(bx + 1, by + 1)};
      bool detail = false;
      for (int i = 0; i < 4 && !detail; ++i)
        for (int j = i + 1; j < 4 && !detail; ++j) detail = Differ(p[i], p[j]);
      bool ink = detail;
      // Across each edge: the two pixels of the block there and their neighbours.
      for (int k = 0; k < 2 && !ink; ++k) {
        if (inside(bx - 1, by + k)) ink = Differ(px(bx, by + k), px(bx - 1, by + k));
        if (!ink && inside(bx + 2, by + k)) ink = Differ(px(bx + 1, by + k), px(bx + 2, by + k));
        if (!ink && inside(bx + k, by - 1)) ink = Differ(px(bx + k, by), px(bx + k, by - 1));
        if (!ink && inside(bx + k, by + 2)) ink = Differ(px(bx + k, by + 1), px(bx + k, by + 2));
      }
      if (ink) ++out.inked;
      if (detail) ++out.detailed;
    }
  return out;
}
