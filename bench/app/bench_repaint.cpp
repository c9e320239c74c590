// A whole tick as the running program does it on a real X server (Xvfb, run
// through tests/e2e/under_x.py): the reads, the label updates, the painting
// into the form's raster and its way into the window. Each iteration ends
// with a round trip on the toolkit's own connection, so the server has
// drawn everything before the next one starts; x_server_us is the server's
// CPU per iteration (from /proc, when MAVISTO_X_SERVER_PID names it).
//
//   RepaintToX   a fake screen under a moving pointer: the repaint path only
//   TickToX      the real reader, the pointer warped to a new place each time
//   FadeFrameToX one step of the hint's cross-fade (its 25 ms timer's
//                handler): the level, the blend, the paint of its rectangle
//                and the PutImage, as the program sends it, without waiting
//                for the server; the line changes between fades, each with
//                a round trip, are not timed
//   FadeLine     the hint's line change (its 3 s timer's handler): the next
//                line rendered (from the memo), the timers restarted; the
//                fade steps between the changes are not timed
#include <QApplication>
#include <QCursor>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FakeScreenReader.h"
#include "app/pickerform_u.h"
#include "platform/qt/QtBackend.h"

namespace {

xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Everything sent so far has been handled by the server.
void SyncWithServer() {
  xcb_connection_t* c = QtConnection();
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// utime + stime of the X server in seconds, or -1 when unknown.
double ServerCpuSeconds() {
  const char* pid = std::getenv("MAVISTO_X_SERVER_PID");
  if (!pid) return -1;
  std::ifstream f(std::string("/proc/") + pid + "/stat");
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 0; i < 13 && rest >> field; ++i) {
    if (i == 11) utime = std::stoll(field);
    if (i == 12) stime = std::stoll(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct Scene {
  TFakeScreenReader fake;
  Tpickerform* picker = nullptr;
  Scene() {
    fake.Screen.SetSize(1280, 1024);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1280; ++x) fake.Screen.SetPixelColor(x, y, RGB(x * 7, y * 3, (x ^ y) & 0xFF));
    picker = new Tpickerform(Application);
    picker->AfterConstruction();
    picker->pickert->SetEnabled(false);  // the benchmark calls the tick itself
    picker->Show();
    picker->SetFocus();
    for (int i = 0; i < 500 && !picker->Active(); ++i) {
      QApplication::processEvents();
      usleep(1000);
    }
  }
  // What the event loop does before it waits again: Qt's own paints, then
  // the form's pending rectangles into the window.
  void Paint() {
    QApplication::sendPostedEvents();
    picker->UpdateNow();
    SyncWithServer();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Run(benchmark::State& state, bool magnifier, bool realReader) {
  Scene& s = TheScene();
  if (s.picker->MagnifierHidden == magnifier) s.picker->ToggleMagnifier();
  SetScreenReader(realReader ? nullptr : &s.fake);
  s.Paint();
  int i = 0;
  const double server0 = ServerCpuSeconds();
  for (auto _ : state) {
    // Beside the window (it sits at 205, 148), never over it.
    const TPoint p{500 + (i * 3) % 600, 600 + (i / 200) % 200};
    ++i;
    if (realReader)
      QCursor::setPos(p.X, p.Y);
    else
      s.fake.Cursor = p;
    s.picker->pickertTimer(nullptr);
    s.Paint();
  }
  const double server1 = ServerCpuSeconds();
  if (server0 >= 0)
    state.counters["x_server_us"] = benchmark::Counter((server1 - server0) * 1e6, benchmark::Counter::kAvgIterations);
  if (!s.picker->Active()) state.SkipWithError("the picker window is not active");
  SetScreenReader(nullptr);
}

void BM_RepaintToX(benchmark::State& state, bool magnifier) { Run(state, magnifier, false); }

void BM_TickToX(benchmark::State& state, bool magnifier) { Run(state, magnifier, true); }

// The compact window painted, and the hint's two timers, fired by hand.
struct HintTimers {
  Scene& s;
  TTimer& fade;
  TTimer& line;
};

HintTimers CompactHint() {
  Scene& s = TheScene();
  if (!s.picker->MagnifierHidden) s.picker->ToggleMagnifier();
  TZoAATFadeText& hint = *s.picker->lbpickhint;
  s.Paint();
  return {s, hint.FadeTimer(), hint.LineTimer()};
}

void BM_FadeFrameToX(benchmark::State& state) {
  auto [s, fade, line] = CompactHint();
  const double server0 = ServerCpuSeconds();
  for (auto _ : state) {
    if (!fade.Enabled()) {
      state.PauseTiming();
      line.OnTimer(&line);  // the next line: a new fade from level 0
      s.Paint();
      state.ResumeTiming();
    }
    fade.OnTimer(&fade);
  }
  SyncWithServer();
  const double server1 = ServerCpuSeconds();
  if (server0 >= 0)
    state.counters["x_server_us"] = benchmark::Counter((server1 - server0) * 1e6, benchmark::Counter::kAvgIterations);
}

void BM_FadeLine(benchmark::State& state) {
  auto [s, fade, line] = CompactHint();
  for (auto _ : state) {
    line.OnTimer(&line);
    state.PauseTiming();
    while (fade.Enabled()) fade.OnTimer(&fade);
    SyncWithServer();
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(BM_RepaintToX, compact, false)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_RepaintToX, magnifier_zoom25, true)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FadeLine)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FadeFrameToX)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_TickToX, compact, false)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_TickToX, magnifier_zoom25, true)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_repaint needs an X display: python3 tests/e2e/under_x.py %s\n", argv[0]);
    return 2;
  }
  qunsetenv("QT_QPA_PLATFORM");
  QTemporaryDir config, runtime;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  TApplication app(argc, argv, QtBackend());
  app.Title = "Mavisto 1.5";
  if (!QtConnection()) {
    std::fprintf(stderr, "bench_repaint: not on the xcb platform\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
