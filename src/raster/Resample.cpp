#include "raster/Resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/Pixel24.h"
#include "raster/Rounding.h"

namespace {

struct TTap {
  int index;   // source pixel
  int weight;  // in units of 1 / (S * D); a pixel's taps add up to S
};

// The taps of every destination pixel of one axis, flattened, with where
// each pixel's taps begin (first[i] .. first[i + 1]).
struct TAxis {
  std::vector<TTap> taps;
  std::vector<int> first;
};

TAxis Taps(int s, int d) {
  TAxis axis;
  axis.first.reserve(std::size_t(d) + 1);
  for (int i = 0; i < d; ++i) {
    axis.first.push_back(int(axis.taps.size()));
    const long long lo = (long long)i * s, hi = lo + s;  // destination pixel i, in units
    for (long long j = lo / d; j < s && j * d < hi; ++j) {
      const long long a = std::max(lo, j * d), b = std::min(hi, (j + 1) * d);
      if (b > a) axis.taps.push_back({int(j), int(b - a)});
    }
  }
  axis.first.push_back(int(axis.taps.size()));
  return axis;
}

TRect Whole(const TRaster24View& v) { return Bounds(0, 0, v.width, v.height); }

TRect Clipped(const TRaster24View& destination, TRect area) {
  return area.IsEmpty() ? Whole(destination) : area.Intersect(Whole(destination));
}

}  // namespace

void AreaResample(const TRaster24View& source, const TRaster24View& destination, TRect area) {
  area = Clipped(destination, area);
  if (area.IsEmpty() || source.width <= 0 || source.height <= 0) return;
  const TAxis xs = Taps(source.width, destination.width);
  const TAxis ys = Taps(source.height, destination.height);
  const std::int64_t total = std::int64_t(source.width) * source.height;
  std::vector<std::int64_t> row(std::size_t(area.Width()) * 3);
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int t = ys.first[std::size_t(y)]; t < ys.first[std::size_t(y) + 1]; ++t) {
      const TTap ty = ys.taps[std::size_t(t)];
      const std::uint8_t* src = source.Row(ty.index);
      for (int x = area.Left; x < area.Right; ++x) {
        std::int64_t* acc = &row[std::size_t(x - area.Left) * 3];
        for (int u = xs.first[std::size_t(x)]; u < xs.first[std::size_t(x) + 1]; ++u) {
          const TTap tx = xs.taps[std::size_t(u)];
          const std::int64_t w = std::int64_t(tx.weight) * ty.weight;
          const std::uint8_t* p = src + 3 * tx.index;
          acc[0] += w * p[0];
          acc[1] += w * p[1];
          acc[2] += w * p[2];
        }
      }
    }
    std::uint8_t* out = destination.Pixel(area.Left, y);
    for (std::size_t i = 0; i < row.size(); ++i) out[i] = std::uint8_t(DivideHalfEven(row[i], total));
  }
}

void NearestResample(const TRaster24View& source, const TRaster24View& destination, TRect area) {
  area = Clipped(destination, area);
  if (area.IsEmpty() || source.width <= 0 || source.height <= 0) return;
  for (int y = area.Top; y < area.Bottom; ++y) {
    const std::uint8_t* src = source.Row(int((long long)y * source.height / destination.height));
    std::uint8_t* out = destination.Pixel(area.Left, y);
    for (int x = area.Left; x < area.Right; ++x, out += 3) {
      CopyPixel24(out, src + 3 * int((long long)x * source.width / destination.width));
    }
  }
}

TRect ResampledArea(const TRaster24View& source, const TRaster24View& destination, const TRect& sourceArea) {
  if (sourceArea.IsEmpty() || source.width <= 0 || source.height <= 0) return {};
  // Destination pixel i covers source [i * S / D, (i + 1) * S / D).
  auto down = [](int v, int from, int to) { return int((long long)v * to / from); };
  auto up = [](int v, int from, int to) { return int(((long long)v * to + from - 1) / from); };
  const TRect r{
      down(sourceArea.Left, source.width, destination.width), down(sourceArea.Top, source.height, destination.height),
      up(sourceArea.Right, source.width, destination.width), up(sourceArea.Bottom, source.height, destination.height)};
  return r.Intersect(Whole(destination));
}
