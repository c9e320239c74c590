// The screen as the compositor streams it, for the screen-cast journeys:
// reads one monitor's stream (a PipeWire node of the journey's own screen
// cast, on the daemon of XDG_RUNTIME_DIR) and writes a rectangle of its
// first frame as a binary PPM. Native Wayland windows show too, which no X
// screenshot has.
//
//   cast_grab NODE WIDTH HEIGHT X Y W H OUT.ppm [--hold]
//
// WIDTH x HEIGHT: the monitor's size; exit 1 when no frame comes in 10 s.
// --hold: goes on taking the stream after the picture is written, until its
// input closes (a virtual monitor of mutter's lives as long as its stream is
// taken).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/os/CastStream.h"

int main(int argc, char** argv) {
  const bool hold = argc == 10 && std::strcmp(argv[9], "--hold") == 0;
  if (argc != 9 && !hold) {
    std::fprintf(stderr, "usage: cast_grab NODE WIDTH HEIGHT X Y W H OUT.ppm [--hold]\n");
    return 2;
  }
  const auto node = std::uint32_t(std::strtoul(argv[1], nullptr, 10));
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  const TRect area = Bounds(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
  if (width <= 0 || height <= 0 || area.IsEmpty()) return 2;
  TFrameStore store({Bounds(0, 0, width, height)});
  TCastStream stream(store, -1, {node});
  if (!stream.Start()) {
    std::fprintf(stderr, "cast_grab: %s\n", stream.Error().c_str());
    return 1;
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (store.Take(), !store.Complete()) {
    if (store.Ended() || std::chrono::steady_clock::now() > end) {
      std::fprintf(stderr, "cast_grab: no frame (%s)\n", stream.Error().c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::vector<std::uint8_t> bgr(std::size_t(area.Width()) * std::size_t(area.Height()) * 3);
  store.CopyArea(area, {bgr.data(), area.Width(), area.Height(), area.Width() * 3});
  std::FILE* f = std::fopen(argv[8], "wb");
  if (!f) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", area.Width(), area.Height());
  for (std::size_t i = 0; i < bgr.size(); i += 3) {
    const std::uint8_t rgb[3] = {bgr[i + 2], bgr[i + 1], bgr[i]};
    std::fwrite(rgb, 1, 3, f);
  }
  if (std::fclose(f) != 0) return 1;
  if (hold) {
    char c;
    while (read(0, &c, 1) > 0) {
    }
  }
  return 0;
}
