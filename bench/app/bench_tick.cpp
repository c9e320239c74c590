// One whole sampling tick as the program runs it: five screen reads through a
// fake screen, the five label updates with their anti-aliased redraw, and
// the magnifier step at zoom 25 with the magnifier shown.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "FakeScreenReader.h"
#include "app/pickerform_u.h"
#include "platform/classlib/Monitors.h"
#include "platform/qt/QtBackend.h"

namespace {

struct Scene {
  TFakeScreenReader fake;
  Tpickerform* picker = nullptr;
  Scene() {
    fake.Screen.SetSize(1280, 1024);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1280; ++x) fake.Screen.SetPixelColor(x, y, RGB(x * 7, y * 3, (x ^ y) & 0xFF));
    fake.Cursor = {800, 600};
    SetScreenReader(&fake);
    picker = new Tpickerform(Application);
    picker->AfterConstruction();
    picker->pickert->SetEnabled(false);
    picker->Show();
    picker->SetFocus();
    for (int i = 0; i < 100 && !picker->Active(); ++i) QApplication::processEvents();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The pointer moves every tick, so every caption changes.
void BM_TickMoving(benchmark::State& state, bool magnifier) {
  Scene& s = TheScene();
  if (s.picker->MagnifierHidden == magnifier) s.picker->ToggleMagnifier();
  int i = 0;
  for (auto _ : state) {
    s.fake.Cursor = {700 + (i % 200), 500 + (i % 97)};
    ++i;
    s.picker->pickertTimer(nullptr);
    s.picker->UpdateNow();
  }
  if (!s.picker->Active()) state.SkipWithError("the picker window is not active");
}

// The pointer rests: nothing changes, nothing is drawn again.
void BM_TickStill(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.picker->MagnifierHidden) s.picker->ToggleMagnifier();
  s.fake.Cursor = {640, 480};
  for (auto _ : state) {
    s.picker->pickertTimer(nullptr);
    s.picker->UpdateNow();
  }
}

// The magnifier step's own-window test: the window's corners in screen
// coordinates, through the desktop's monitors, twice a tick.
void BM_WindowInScreenCoordinates(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    TPoint a = s.picker->ClientToScreen({0, 0}), b = s.picker->ClientToScreen({222, 254});
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
}

BENCHMARK(BM_WindowInScreenCoordinates)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_TickMoving, compact, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TickMoving, magnifier_zoom25, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickStill)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config, runtime;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  TApplication app(argc, argv, QtBackend());
  app.Title = "Mavisto 1.5";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
