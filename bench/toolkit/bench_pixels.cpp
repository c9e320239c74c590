// The loops that read and write the pixels of 24-bit rows one by one: the
// text engine's blends and foreground fills, the gradient panel's fill, the
// run list of a skin, and the canvas's fill, keyed draw, magnifier stretch
// and XOR pen. Each at two sizes the program paints: a value label's work
// raster (60 x 13) and the magnifier panel (208 x 104); the skin at the
// window's full size (222 x 255).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/classlib/Graphics.h"
#include "raster/Pixel24.h"
#include "toolkit/kernels/ZoAATKernels.h"
#include "toolkit/kernels/ZoGradient.h"
#include "toolkit/kernels/ZoShapeRuns.h"

namespace {

// A plain 24-bit and 8-bit raster of one size, the mask a ramp of coverage
// so every branch of the blends (none, part, full) is taken.
struct TRasters {
  int w, h;
  std::vector<std::uint8_t> rgb, grey, fore;
  TRasters(int width, int height)
      : w(width),
        h(height),
        rgb(std::size_t(StrideFor(w, 3)) * h, 0x80),
        grey(std::size_t(StrideFor(w, 1)) * h),
        fore(std::size_t(StrideFor(w, 3)) * h) {
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = std::uint8_t(i * 7);
    for (std::size_t i = 0; i < fore.size(); ++i) fore[i] = std::uint8_t(i * 13);
  }
  TRaster24View Rgb() { return {rgb.data(), w, h, StrideFor(w, 3)}; }
  TRaster24View Fore() { return {fore.data(), w, h, StrideFor(w, 3)}; }
  TRaster8View Grey() { return {grey.data(), w, h, StrideFor(w, 1)}; }
};

void Sized(benchmark::internal::Benchmark* b) { b->Args({60, 13})->Args({208, 104})->Unit(benchmark::kMicrosecond); }

void BM_BlendColorMask(benchmark::State& state) {
  TRasters r(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    BlendColorMask(r.Rgb(), r.Grey(), BlendFactor(85), clSilver);
    benchmark::DoNotOptimize(r.rgb.data());
  }
}
BENCHMARK(BM_BlendColorMask)->Apply(Sized);

void BM_BlendForegroundMask(benchmark::State& state) {
  TRasters r(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    BlendForegroundMask(r.Rgb(), r.Grey(), BlendFactor(85), r.Fore());
    benchmark::DoNotOptimize(r.rgb.data());
  }
}
BENCHMARK(BM_BlendForegroundMask)->Apply(Sized);

void BM_FillGradient(benchmark::State& state) {
  TRasters r(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    FillGradient(r.Rgb(), gsLeftToRight, 0x102030, 0xF0E0D0);
    benchmark::DoNotOptimize(r.rgb.data());
  }
}
BENCHMARK(BM_FillGradient)->Apply(Sized);

void BM_FillNoise(benchmark::State& state) {
  TRasters r(int(state.range(0)), int(state.range(1)));
  TZoRandom random;
  for (auto _ : state) {
    FillNoise(r.Rgb(), 0x808080, 40, random);
    benchmark::DoNotOptimize(r.rgb.data());
  }
}
BENCHMARK(BM_FillNoise)->Apply(Sized);

// The panel's styles that paint pixel by pixel (diagonal) and by strips
// replicated (horizontal).
void BM_GradientFill(benchmark::State& state) {
  TRasters r(int(state.range(0)), int(state.range(1)));
  const auto direction = TGradientDirection(state.range(2));
  for (auto _ : state) {
    GradientFill(r.Rgb(), direction, 0x102030, 0xF0E0D0, 1);
    benchmark::DoNotOptimize(r.rgb.data());
  }
  state.SetLabel(direction == gdDiagonalUp ? "diagonal" : direction == gdSquareBox ? "square box" : "horizontal");
}
BENCHMARK(BM_GradientFill)
    ->Args({55, 53, gdDiagonalUp})
    ->Args({208, 104, gdDiagonalUp})
    ->Args({208, 104, gdSquareBox})
    ->Args({208, 104, gdHorizontalEnd})
    ->Unit(benchmark::kMicrosecond);

void BM_ShapeRuns(benchmark::State& state) {
  TRasters r(222, 255);
  TRaster24View v = r.Rgb();
  // A rounded skin: the key colour in the corners.
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      const int dx = std::min(x, v.width - 1 - x), dy = std::min(y, v.height - 1 - y);
      if (dx + dy < 6) SetPixel24(v.Pixel(x, y), clFuchsia);
    }
  for (auto _ : state) benchmark::DoNotOptimize(ShapeRuns(v, clFuchsia));
}
BENCHMARK(BM_ShapeRuns)->Unit(benchmark::kMicrosecond);

void BM_CanvasFillRect(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  TBitmap target(w, h);
  for (auto _ : state) {
    target.Canvas().Brush.Color = 0x123456;
    target.Canvas().FillRect(Bounds(0, 0, w, h));
    benchmark::DoNotOptimize(target.Bits());
  }
}
BENCHMARK(BM_CanvasFillRect)->Apply(Sized);

// A picture with a keyed colour, as the skins and the title icons are drawn.
void BM_CanvasDrawKeyed(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  TBitmap picture(w, h), target(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.SetPixelColor(x, y, (x + y) % 3 == 0 ? clFuchsia : RGB(x, y, x ^ y));
  picture.Transparent = true;
  picture.TransparentColor = clFuchsia;
  for (auto _ : state) {
    target.Canvas().Draw(0, 0, picture);
    benchmark::DoNotOptimize(target.Bits());
  }
}
BENCHMARK(BM_CanvasDrawKeyed)->Apply(Sized);

// The magnifier: a 17 x 9 capture stretched over its picture (zoom 25).
void BM_CanvasStretchDraw(benchmark::State& state) {
  TBitmap capture(17, 9), target(207, 155);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) capture.SetPixelColor(x, y, RGB(x * 15, y * 28, 99));
  for (auto _ : state) {
    target.Canvas().StretchDraw(Bounds(0, 0, 207, 155), capture);
    benchmark::DoNotOptimize(target.Bits());
  }
}
BENCHMARK(BM_CanvasStretchDraw)->Unit(benchmark::kMicrosecond);

// The XOR pen of the magnifier's marker: a frame of lines, pixel by pixel.
void BM_CanvasXorLines(benchmark::State& state) {
  TBitmap target(208, 104);
  TCanvas& c = target.Canvas();
  c.Pen.Color = clSilver;
  c.Pen.Mode = pmXor;
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) {
      c.MoveTo(i, i);
      c.LineTo(207 - i, i);
      c.LineTo(207 - i, 103 - i);
    }
    benchmark::DoNotOptimize(target.Bits());
  }
}
BENCHMARK(BM_CanvasXorLines)->Unit(benchmark::kMicrosecond);

}  // namespace
