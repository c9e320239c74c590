// Watches one pixel of a monitor as the compositor streams it, and prints
// the moment (CLOCK_MONOTONIC, nanoseconds) and colour each time it
// changes: the far end of "the pointer moved, the value is shown", measured
// on the screen as a person sees it (screen_cast.py).
//
//   cast_watch NODE WIDTH HEIGHT X Y
//
// Prints "<ns> #RRGGBB" lines, the first at once; ends when its input
// closes or the stream ends, with "frames <n>" (the pictures the compositor
// sent meanwhile) on standard error.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/os/CastStream.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: cast_watch NODE WIDTH HEIGHT X Y\n");
    return 2;
  }
  const auto node = std::uint32_t(std::strtoul(argv[1], nullptr, 10));
  TFrameStore store({Bounds(0, 0, std::atoi(argv[2]), std::atoi(argv[3]))});
  const TPoint at{std::atoi(argv[4]), std::atoi(argv[5])};
  TCastStream stream(store, -1, {node});
  if (!stream.Start()) {
    std::fprintf(stderr, "cast_watch: %s\n", stream.Error().c_str());
    return 1;
  }
  long long last = -1;
  for (;;) {
    pollfd in{0, POLLIN, 0};
    if (poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLIN))) {
      char c;
      if (read(0, &c, 1) <= 0) {
        std::fprintf(stderr, "frames %llu\n", (unsigned long long)stream.Counts().frames);
        return 0;
      }
    }
    if (store.Ended()) return 1;
    store.Take();
    if (std::optional<ColorRef> c = store.PixelAt(at); c && (long long)*c != last) {
      last = *c;
      auto ns =
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      std::printf("%lld #%02X%02X%02X\n", (long long)ns, GetRValue(*c), GetGValue(*c), GetBValue(*c));
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}
