// The text controls as the picker window uses them: a transparent value
// label (Arial 10 pixels, aqHigh, shadow blur 90 alpha 85 offsets 1, 1,
// text blur 1) repainted with a new caption (two in turn: the drawing memo
// copies them; one never seen; five in turn: their masks kept), and
// repainted unchanged (the render memo copies instead of rasterising); the
// fade text's 25 ms tick.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <string>

#include "platform/classlib/Forms.h"
#include "platform/qt/QtBackend.h"
#include "ValueLabelLook.h"
#include "toolkit/ZoAATCtrls.h"

namespace {

struct TPickerScene {
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TZoAATLabel* label = nullptr;
  TZoAATFadeText* hint = nullptr;
  TPickerScene() {
    form->SetBounds(0, 0, 222, 124);
    form->SetColor(clWhite);
    label = new TZoAATLabel(form.get());
    label->SetParent(form.get());
    label->SetBounds(58, 36, 60, 13);
    label->Font().Name = "Arial";
    label->Font().Height = -10;
    label->Font().Color = 0x535353;
    label->Effect().SetTransparent(true);
    label->Effect().SetQuality(aqHigh);
    SetValueLabelEffect(label->Effect().FontEffect());
    label->SetCaption("255,255,255");

    hint = new TZoAATFadeText(form.get());
    hint->SetParent(form.get());
    hint->SetBounds(142, 85, 65, 13);
    hint->Text().SetFadeDelay(300);
    hint->Text().SetQuality(aqHigh);
    hint->Text().SetBackColor(0xEFEFEF);
    hint->Text().SetLines({"<Title1><Center>press any key", "<Title1><Center>to pick a color"});
    TFontLabel& title = hint->Fonts().Add();
    title.SetName("Title1");
    title.Font().Height = -9;
    title.Font().Color = 0x838383;
    title.Effect().Shadow().SetEnabled(true);
    TUserLabel& centre = hint->Labels().Add();
    centre.SetName("Center");
    centre.SetStyle(lsCenter);
    form->Raster();
  }
};

void BM_ValueLabelNewCaption(benchmark::State& state) {
  TPickerScene s;
  const char* captions[2] = {"121,121,121", "122,121,121"};
  int i = 0;
  for (auto _ : state) {
    // The index flips before use: the first pass takes captions[1], the next captions[0]. Each
    // caption therefore differs from the one before it, the scene's 255,255,255 included.
    s.label->SetCaption(captions[i ^= 1]);
    benchmark::DoNotOptimize(s.form->Raster().Bits());
  }
}
BENCHMARK(BM_ValueLabelNewCaption)->Unit(benchmark::kMicrosecond);

// A caption never drawn before, as over photo-like noise: its glyphs are
// kept, the text is not.
void BM_ValueLabelUnseenCaption(benchmark::State& state) {
  TPickerScene s;
  int i = 0;
  for (auto _ : state) {
    ++i;
    s.label->SetCaption(std::to_string(i % 256) + "," + std::to_string(i / 256 % 256) + "," +
                        std::to_string(i / 65536));
    benchmark::DoNotOptimize(s.form->Raster().Bits());
  }
}
BENCHMARK(BM_ValueLabelUnseenCaption)->Unit(benchmark::kMicrosecond);

// Five captions in turn, as over a gradient that goes back and forth: more
// than the drawing memo holds, each one's masks kept.
void BM_ValueLabelCaptionsSeenBefore(benchmark::State& state) {
  TPickerScene s;
  const char* captions[5] = {"121,121,121", "122,121,121", "123,121,121", "124,121,121", "125,121,121"};
  int i = 0;
  for (auto _ : state) {
    s.label->SetCaption(captions[i++ % 5]);
    benchmark::DoNotOptimize(s.form->Raster().Bits());
  }
}
BENCHMARK(BM_ValueLabelCaptionsSeenBefore)->Unit(benchmark::kMicrosecond);

void BM_ValueLabelUnchangedRepaint(benchmark::State& state) {
  TPickerScene s;
  for (auto _ : state) {
    s.label->Invalidate();
    benchmark::DoNotOptimize(s.form->Raster().Bits());
  }
}
BENCHMARK(BM_ValueLabelUnchangedRepaint)->Unit(benchmark::kMicrosecond);

void BM_FadeTextTick(benchmark::State& state) {
  TPickerScene s;
  for (auto _ : state) {
    // No event loop runs here, so the handlers are called directly. When the fade timer is off,
    // the line handler runs first to start the next fade, and its cost is part of the measured
    // average.
    if (!s.hint->FadeTimer().Enabled()) s.hint->LineTimer().OnTimer(nullptr);
    s.hint->FadeTimer().OnTimer(nullptr);
    benchmark::DoNotOptimize(s.form->Raster().Bits());
  }
}
BENCHMARK(BM_FadeTextTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  TApplication app(argc, argv, QtBackend());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
