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

TCrispness MeasureCrispness(const TRaster24View& raster, TRect area, TRect except) {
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
      if (!except.IsEmpty() && bx >= except.Left && by >= except.Top && bx + 2 <= except.Right &&
          by + 2 <= except.Bottom)
        continue;
      const std::uint8_t* p[4] = {px(bx, by), px(bx + 1, by), px(bx, by + 1), px(bx + 1, by + 1)};
      bool detail = false;
      for (int i = 0; i < 4 && !detail; ++i)
        for (int j = i + 1; j < 4 && !detail; ++j) detail = Differ(p[i], p[j]);
      // The neighbourhood: rows and columns bx - 1 .. bx + 2, by - 1 .. by + 2.
      const int x0 = std::max(bx - 1, area.Left), x1 = std::min(bx + 2, area.Right - 1);
      const int y0 = std::max(by - 1, area.Top), y1 = std::min(by + 2, area.Bottom - 1);
      bool alongRows = false, alongColumns = false;
      for (int y = y0; y <= y1 && !alongRows; ++y)
        for (int x = x0 + 1; x <= x1 && !alongRows; ++x) alongRows = Differ(px(x0, y), px(x, y));
      for (int x = x0; x <= x1 && !alongColumns; ++x)
        for (int y = y0 + 1; y <= y1 && !alongColumns; ++y) alongColumns = Differ(px(x, y0), px(x, y));
      if (!alongRows || !alongColumns) continue;
      ++out.inked;
      if (detail) ++out.detailed;
    }
  return out;
}
