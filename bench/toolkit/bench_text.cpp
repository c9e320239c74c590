// The anti-aliased text engine: mask rendering at each quality, the blur
// and blend kernels, and the complete value label of the picker window
// (Arial 10 pixels, aqHigh, shadow blur 90 alpha 85 offsets 1, 1, text
// blur 1) beside the bare rasterisation of the same text at 4 times its
// size. LabelVersusBare times both in one loop and reports their ratio.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>

#include "ValueLabelLook.h"
#include "toolkit/ZoAATFont.h"

namespace {

const std::string kValue = "255,255,255";

struct TLabelScene {
  TBitmap bitmap{64, 16, pf24bit};
  TZoAATFontEx font{&bitmap.Canvas()};
  TLabelScene() {
    TCanvas& c = bitmap.Canvas();
    c.Brush.Color = clBtnFace;
    c.FillRect(Bounds(0, 0, 64, 16));
    c.Brush.Style = bsClear;
    c.Font.Name = "Arial";
    c.Font.Height = -10;
    c.Font.Color = clBlack;
    font.Mask().SetQuality(aqHigh);
    SetValueLabelEffect(font.Effect());
  }
};

// The same text drawn white at 40 pixels into a fresh 8-bit raster of the
// work raster's size: what the label costs at the least.
struct TBareRaster {
  TFont font;
  TSize size;
  TBareRaster() {
    font.Name = "Arial";
    font.Height = -40;
    font.Color = clWhite;
    TLabelScene scene;
    const TSize mask = scene.font.Mask().Measure(kValue);
    size = {mask.cx * 4, mask.cy * 4};
  }
  void Draw() {
    TBitmap work(size.cx, size.cy, pf8bit);
    TCanvas& c = work.Canvas();
    c.Font.Assign(font);
    c.Brush.Style = bsClear;
    c.TextOut(0, 0, kValue);
    benchmark::DoNotOptimize(work.Bits());
  }
};

void BM_MaskRender(benchmark::State& state) {
  TLabelScene scene;
  scene.font.Mask().SetQuality(TZoAATQuality(state.range(0)));
  for (auto _ : state) {
    scene.font.Mask().RenderText(kValue);
    benchmark::DoNotOptimize(scene.font.Mask().Data());
  }
  state.SetLabel(state.range(0) == aqHigh     ? "aqHigh"
                 : state.range(0) == aqNormal ? "aqNormal"
                 : state.range(0) == aqLow    ? "aqLow"
                                              : "aqNone");
}
BENCHMARK(BM_MaskRender)->DenseRange(aqHigh, aqNone)->Unit(benchmark::kMicrosecond);

void BM_Downsample(benchmark::State& state) {
  const int s = int(state.range(0));
  const int w = 57, h = 12;
  std::vector<std::uint8_t> work(std::size_t(StrideFor(w * s, 1)) * h * s, 128), mask(std::size_t(StrideFor(w, 1)) * h);
  const TRaster8View wv{work.data(), w * s, h * s, StrideFor(w * s, 1)};
  const TRaster8View mv{mask.data(), w, h, StrideFor(w, 1)};
  for (auto _ : state) {
    DownsampleMask(wv, mv, s);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_Downsample)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

void BM_Blur(benchmark::State& state) {
  TLabelScene scene;
  scene.font.Mask().RenderText(kValue);
  TZoAATMask copy(&scene.font);
  for (auto _ : state) {
    copy.Assign(scene.font.Mask());
    copy.Blur(int(state.range(0)));
    benchmark::DoNotOptimize(copy.Data());
  }
}
BENCHMARK(BM_Blur)->Arg(1)->Arg(90)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_BlendColor(benchmark::State& state) {
  TLabelScene scene;
  scene.font.Mask().RenderText(kValue);
  for (auto _ : state) scene.font.Blend().BlendColor(1, 1, scene.font.Mask(), 85, clSilver);
}
BENCHMARK(BM_BlendColor)->Unit(benchmark::kMicrosecond);

void BM_LabelTextOut(benchmark::State& state) {
  TLabelScene scene;
  for (auto _ : state) scene.font.TextOut(0, 0, kValue);
}
BENCHMARK(BM_LabelTextOut)->Unit(benchmark::kMicrosecond);

void BM_Bare4xRaster(benchmark::State& state) {
  TBareRaster bare;
  for (auto _ : state) bare.Draw();
}
BENCHMARK(BM_Bare4xRaster)->Unit(benchmark::kMicrosecond);

// Both in one loop, interleaved, so the ratio is taken under the same
// conditions. Goal: label / bare <= 2.
void BM_LabelVersusBare(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  TLabelScene scene;
  TBareRaster bare;
  Clock::duration label{}, raster{};
  std::int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.font.TextOut(0, 0, kValue);
    const auto t1 = Clock::now();
    bare.Draw();
    const auto t2 = Clock::now();
    label += t1 - t0;
    raster += t2 - t1;
    ++n;
  }
  const double labelUs = std::chrono::duration<double, std::micro>(label).count() / double(n);
  const double rasterUs = std::chrono::duration<double, std::micro>(raster).count() / double(n);
  state.counters["label_us"] = labelUs;
  state.counters["bare4x_us"] = rasterUs;
  state.counters["ratio"] = labelUs / rasterUs;
}
BENCHMARK(BM_LabelVersusBare)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
