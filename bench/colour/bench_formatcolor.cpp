// FormatColor per notation, and the two evaluations of the extended steps,
// over a fixed spread of colours (greys, primaries and random ones).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "colour/zox_wrn_utilz.h"

namespace {

// Built on the first call and shared by the benchmarks here, so they walk the same colours in the
// same order.
const std::vector<ColorRef>& Colours() {
  static const std::vector<ColorRef> colours = [] {
    std::vector<ColorRef> list;
    // Steps of 17 land exactly on 255, giving 16 greys; the multiplication copies the level into
    // all three bytes, so 17 (0x11) becomes 0x111111.
    for (ColorRef grey = 0; grey < 256; grey += 17) list.push_back(grey * 0x010101u);
    for (const ColorRef c : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFF00u, 0x00FFFFu, 0xFF00FFu}) list.push_back(c);
    // A fixed seed keeps runs comparable: the generator's sequence is set by the standard, so the
    // 4074 colours that fill the list up to 4096 stay the same.
    std::mt19937 random(1234);
    while (list.size() < 4096) list.push_back(random() & 0xFFFFFF);
    return list;
  }();
  return colours;
}

void BM_FormatColor(benchmark::State& state) {
  const auto code = static_cast<std::uint8_t>(state.range(0));
  const std::vector<ColorRef>& colours = Colours();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatColor(colours[i], code));
    i = (i + 1) % colours.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(code == 0 ? "RGB" : code == 1 ? "HEX" : code == 2 ? "CMYK" : "HSB");
}
BENCHMARK(BM_FormatColor)->DenseRange(0, 3);

// The model is a template argument, so both evaluations run through the same loop and differ only
// in the function called.
template <void (*Model)(ColorRef, double&, double&, double&, double&)>
void BM_Cmyk(benchmark::State& state) {
  const std::vector<ColorRef>& colours = Colours();
  std::size_t i = 0;
  double c, m, y, k;
  for (auto _ : state) {
    Model(colours[i], c, m, y, k);
    // The sum uses all four results, so the compiler cannot drop the work behind one of them.
    benchmark::DoNotOptimize(c + m + y + k);
    i = (i + 1) % colours.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Cmyk<ColorToCMYKNative>)->Name("BM_ColorToCMYKNative");
BENCHMARK(BM_Cmyk<ColorToCMYKEmulated>)->Name("BM_ColorToCMYKEmulated");

template <void (*Model)(ColorRef, double&, double&, double&)>
void BM_Hsb(benchmark::State& state) {
  const std::vector<ColorRef>& colours = Colours();
  std::size_t i = 0;
  double h, s, b;
  for (auto _ : state) {
    Model(colours[i], h, s, b);
    benchmark::DoNotOptimize(h + s + b);
    i = (i + 1) % colours.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Hsb<ColorToHSBNative>)->Name("BM_ColorToHSBNative");
BENCHMARK(BM_Hsb<ColorToHSBEmulated>)->Name("BM_ColorToHSBEmulated");

}  // namespace

BENCHMARK_MAIN();
