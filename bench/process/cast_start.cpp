// How long the screen-cast reader takes from "values are live" to the first
// full picture of every monitor, with the restore token of an earlier
// session (the desktop asks nothing then), and how long it takes to stop.
// Run inside a desktop session with a screen-cast portal (screen_cast.py
// runs it in its headless GNOME session).
//
//   cast_start [ROUNDS [RESTORE_TOKEN]]
//
// RESTORE_TOKEN: the token of an earlier consent, so that no start asks.
// Then the other way, for comparison: one session kept open, its streams
// paused and resumed (the desktop's "screen is being shared" mark stays all
// the while on GNOME); each resume to the next frame, the screen holding
// still.
// Prints one line per round (the start to the first full picture, of it the
// portal's conversation, and the stop), the medians, and each step's own
// time (the portal's four requests, the stream's start, the format, the
// first frame, the UI thread's word).
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/os/CastStream.h"
#include "platform/os/FrameStore.h"
#include "platform/os/ScreenCastReader.h"
#include "platform/os/SteadyClock.h"

namespace {

class TNoReader : public TScreenReader {
 public:
  TPoint CursorPos() override { return {}; }
  ColorRef PixelAt(TPoint) override { return 0; }
  bool CopyArea(const TRect&, TBitmap&) override { return false; }
  TScreenReach Reach() override { return TScreenReach::Nothing; }
};

bool PumpUntil(const std::function<bool()>& met, int ms) {
  QElapsedTimer t;
  t.start();
  while (!met() && t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(200);
  }
  return met();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One session, its streams paused and resumed.
bool Paused(int rounds, const std::string& token) {
  TScreenCastPortal portal;
  portal.Probe();
  TScreenCastPortal::TAnswer answer;
  bool answered = false;
  PumpUntil([&] { return portal.Offer() != TScreenCastPortal::TOffer::Unknown; }, 5000);
  portal.Start("", token, [&](TScreenCastPortal::TAnswer& a) {
    answer = std::move(a);
    answered = true;
  });
  if (!PumpUntil([&] { return answered; }, 10000) || answer.Outcome != TScreenCastPortal::TOutcome::Started) {
    std::fprintf(stderr, "cast_start: no session for the paused way: %s\n", answer.Message.c_str());
    return false;
  }
  std::vector<TRect> places;
  std::vector<std::uint32_t> nodes;
  for (const auto& s : answer.Session.Sources) places.push_back(s.Place), nodes.push_back(s.Node);
  TFrameStore store(places);
  TCastStream stream(store, answer.Session.Fd, nodes);
  answer.Session.Fd = -1;
  if (!stream.Start()) return false;
  auto frames = [&] { return stream.Counts().frames; };
  PumpUntil([&] { return frames() > 0; }, 5000);
  std::vector<double> still, none;
  int nothing = 0;
  for (int i = 0; i < rounds; ++i) {
    stream.SetActive(false);
    PumpUntil([] { return false; }, 50);
    const std::uint64_t before = frames();
    const double t = SteadyMs();
    stream.SetActive(true);
    if (PumpUntil([&] { return frames() > before; }, 1000))
      still.push_back(SteadyMs() - t);
    else
      ++nothing;
  }
  std::printf(
      "paused and resumed, one session (%d rounds): a frame after the resume in %zu, median %.1f ms; "
      "none within 1 s in %d (the last picture stays until the screen changes)\n",
      rounds, still.size(), Median(still), nothing);
  portal.Stop();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  TScreenCastReader reader(std::make_unique<TNoReader>());
  if (argc > 2) reader.RestoreToken = argv[2];
  // The first start may ask the desktop's user; its token makes the rest silent.
  reader.SetLive(true);
  using TState = TScreenCastReader::TState;
  auto settled = [&] {
    TState s = reader.State();
    return reader.Streaming() || s == TState::Refused || s == TState::Failed || s == TState::Unavailable;
  };
  if (!PumpUntil(settled, 60000) || !reader.Streaming()) {
    std::fprintf(stderr, "cast_start: no screen cast: %s\n", reader.Message().c_str());
    return 1;
  }
  std::printf("first start (may ask): %.1f ms\n", reader.LastStartMs());
  std::vector<double> starts, portals, stops;
  // Each step's own time: CreateSession, SelectSources, Start, OpenPipeWireRemote, the stream's start (the
  // thread, the context, the connection), the format, the first frame, the UI thread's word.
  std::vector<double> steps[8];
  const char* stepNames[8] = {"CreateSession", "SelectSources", "Start",       "OpenPipeWireRemote",
                              "stream start",  "format agreed", "first frame", "UI woken"};
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer t;
    t.start();
    reader.SetLive(false);
    stops.push_back(double(t.nsecsElapsed()) / 1e6);
    PumpUntil([] { return false; }, 50);  // the desktop closes the session
    QElapsedTimer since;
    since.start();
    reader.SetLive(true);
    // The portal's part: until the session is open and the streams connect.
    PumpUntil([&] { return reader.State() != TScreenCastReader::TState::Starting; }, 10000);
    portals.push_back(double(since.nsecsElapsed()) / 1e6);
    if (!PumpUntil([&] { return reader.Streaming(); }, 10000)) {
      std::fprintf(stderr, "cast_start: round %d did not stream: %s\n", i, reader.Message().c_str());
      return 1;
    }
    starts.push_back(reader.LastStartMs());
    const auto& p = reader.Portal().LastSteps();
    const auto& s = reader.LastStreamSteps();
    std::printf(
        "start %.1f ms (portal %.1f ms) stop %.2f ms | from SetLive: CreateSession %.1f, SelectSources %.1f, Start "
        "%.1f, OpenPipeWireRemote %.1f, stream up %.1f (connected %.1f), format %.1f, first frame %.1f, shown %.1f\n",
        starts.back(), portals.back(), stops.back(), p.created - p.begun, p.selected - p.begun, p.started - p.begun,
        p.remote - p.begun, s.started - p.begun, s.connected - p.begun, s.format - p.begun, s.firstFrame - p.begun,
        s.complete - p.begun);
    for (auto [v, out] : {std::pair{p.created - p.begun, &steps[0]},
                          {p.selected - p.created, &steps[1]},
                          {p.started - p.selected, &steps[2]},
                          {p.remote - p.started, &steps[3]},
                          {s.started - p.remote, &steps[4]},
                          {s.format - s.started, &steps[5]},
                          {s.firstFrame - s.format, &steps[6]},
                          {s.complete - s.firstFrame, &steps[7]}})
      out->push_back(v);
  }
  std::printf("median over %d rounds: start %.1f ms (min %.1f, max %.1f), of it the portal %.1f ms; stop %.2f ms\n",
              rounds, Median(starts), *std::min_element(starts.begin(), starts.end()),
              *std::max_element(starts.begin(), starts.end()), Median(portals), Median(stops));
  for (int i = 0; i < 8; ++i)
    std::printf("  %-20s median %.1f ms (min %.1f, max %.1f)\n", stepNames[i], Median(steps[i]),
                *std::min_element(steps[i].begin(), steps[i].end()),
                *std::max_element(steps[i].begin(), steps[i].end()));
  reader.SetLive(false);
  PumpUntil([] { return false; }, 100);
  return Paused(rounds, reader.RestoreToken) ? 0 : 1;
}
