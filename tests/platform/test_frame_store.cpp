// The screen cast's frame store on plain memory: formats, placing of
// monitors, the pointer, refused frames and the hand-over between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "CastPixels.h"
#include "platform/os/FrameStore.h"

namespace {

// A frame of 4-byte pixels built from the colours of each pixel, laid out
// in a format's byte order, with padding bytes at the end of every row.
struct TFrameBytes {
  std::vector<std::uint8_t> bytes;
  TCastFrame frame;
  TFrameBytes(int width, int height, TCastFormat format, ColorRef (*colour)(int x, int y), int padding = 8) {
    int stride = width * 4 + padding;
    bytes.assign(std::size_t(stride) * std::size_t(height), 0xEE);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        PutCastPixel(&bytes[std::size_t(y * stride + x * 4)], format, colour(x, y));
      }
    frame = {bytes.data(), bytes.size(), width, height, stride, format};
  }
};

ColorRef Stripes(int x, int y) { return RGB(x * 10, y * 20, 200 - x); }

TEST(FrameStore, EveryFormatReadsItsChannels) {
  const TCastFormat formats[] = {TCastFormat::BGRx, TCastFormat::BGRA, TCastFormat::RGBx, TCastFormat::RGBA,
                                 TCastFormat::xRGB, TCastFormat::ARGB, TCastFormat::xBGR, TCastFormat::ABGR};
  for (TCastFormat f : formats) {
    SCOPED_TRACE(int(f));
    TFrameStore store({Bounds(0, 0, 6, 4)});
    TFrameBytes fb(6, 4, f, Stripes);
    ASSERT_TRUE(store.PutFrame(0, fb.frame));
    store.Take();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(store.PixelAt({x, y}), Stripes(x, y)) << x << "," << y;
    std::vector<std::uint8_t> area(3 * 4 * 2 + 4);
    ASSERT_TRUE(store.CopyArea(Bounds(1, 2, 3, 2), {area.data(), 3, 2, 12}));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const std::uint8_t* p = &area[std::size_t(y * 12 + x * 3)];
        EXPECT_EQ(RGB(p[2], p[1], p[0]), Stripes(x + 1, y + 2));
      }
  }
}

TEST(FrameStore, MonitorsArePlacedInDesktopCoordinates) {
  // A monitor left of the primary one, and one whose frame has twice its
  // place's pixels (a scaled monitor).
  TFrameStore store({Bounds(0, 0, 4, 4), Bounds(-3, 1, 3, 2), Bounds(4, 0, 2, 2)});
  TFrameBytes primary(4, 4, TCastFormat::BGRx, [](int, int) { return RGB(1, 1, 1); });
  TFrameBytes left(3, 2, TCastFormat::RGBx, [](int x, int y) { return RGB(100 + x, 100 + y, 0); });
  TFrameBytes scaled(4, 4, TCastFormat::BGRx, [](int x, int y) { return RGB(50 + x, 50 + y, 9); });
  ASSERT_TRUE(store.PutFrame(0, primary.frame));
  EXPECT_FALSE(store.Complete());
  ASSERT_TRUE(store.PutFrame(1, left.frame));
  ASSERT_TRUE(store.PutFrame(2, scaled.frame));
  store.Take();
  EXPECT_TRUE(store.Complete());
  struct {
    TPoint at;
    std::optional<ColorRef> want;
  } rows[] = {
      {{0, 0}, RGB(1, 1, 1)},   {{-3, 1}, RGB(100, 100, 0)}, {{-1, 2}, RGB(102, 101, 0)},
      {{-1, 0}, std::nullopt},  {{-4, 1}, std::nullopt},     {{4, 0}, RGB(50, 50, 9)},
      {{5, 1}, RGB(52, 52, 9)}, {{6, 0}, std::nullopt},      {{0, 4}, std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(store.PixelAt(r.at), r.want) << r.at.X << "," << r.at.Y;

  // Across the gap below the left monitor: black where nothing is.
  std::vector<std::uint8_t> area(3 * 4 * 3);
  ASSERT_TRUE(store.CopyArea(Bounds(-2, 2, 4, 3), {area.data(), 4, 3, 12}));
  auto at = [&](int x, int y) {
    const std::uint8_t* p = &area[std::size_t((y - 2) * 12 + (x + 2) * 3)];
    return RGB(p[2], p[1], p[0]);
  };
  EXPECT_EQ(at(-2, 2), RGB(101, 101, 0));
  EXPECT_EQ(at(-2, 3), RGB(0, 0, 0));
  EXPECT_EQ(at(0, 3), RGB(1, 1, 1));
  EXPECT_EQ(at(1, 4), RGB(0, 0, 0));  // below the primary monitor
}

TEST(FrameStore, ThePointerIsTheHotspotOnTheMonitorThatHasIt) {
  TFrameStore store({Bounds(0, 0, 100, 50), Bounds(100, 0, 100, 50)});
  EXPECT_EQ(store.Pointer().Place, TPointerPlace::Unknown);
  store.PutPointerAway(1);  // before any position: away
  EXPECT_EQ(store.Pointer().Place, TPointerPlace::Away);
  store.PutPointer(0, {10, 20});
  EXPECT_EQ(store.Pointer().Place, TPointerPlace::On);
  EXPECT_EQ(store.Pointer().Position, (TPoint{10, 20}));
  // Into the second monitor: it reports the pointer before or after the
  // first one lets it go; either way the pointer is on the second.
  store.PutPointer(1, {5, 6});
  store.PutPointerAway(0);
  EXPECT_EQ(store.Pointer().Position, (TPoint{105, 6}));
  EXPECT_EQ(store.Pointer().Monitor, 1);
  store.PutPointerAway(1);
  EXPECT_EQ(store.Pointer().Place, TPointerPlace::Away);
  // A frame with twice the pixels: half the offset on the desktop.
  store.PutPointer(1, {40, 30}, 200, 100);
  EXPECT_EQ(store.Pointer().Position, (TPoint{120, 15}));
  // Off the frame's edge: at the edge.
  store.PutPointer(0, {-5, 70});
  EXPECT_EQ(store.Pointer().Position, (TPoint{0, 49}));
  // Far left and up of the primary monitor.
  TFrameStore far({Bounds(-9000, -4000, 10, 10)});
  far.PutPointer(0, {3, 4});
  EXPECT_EQ(far.Pointer().Position, (TPoint{-8997, -3996}));
}

TEST(FrameStore, FramesThatDoNotHoldWhatTheyClaimAreRefused) {
  TFrameStore store({Bounds(0, 0, 4, 4)});
  TFrameBytes good(4, 4, TCastFormat::BGRx, Stripes, 0);
  struct {
    const char* what;
    TCastFrame frame;
  } rows[] = {
      {"no bytes", {nullptr, 64, 4, 4, 16, TCastFormat::BGRx}},
      {"one byte short", {good.bytes.data(), 63, 4, 4, 16, TCastFormat::BGRx}},
      {"stride below a row", {good.bytes.data(), 64, 4, 4, 12, TCastFormat::BGRx}},
      {"negative stride", {good.bytes.data(), 64, 4, 4, -16, TCastFormat::BGRx}},
      {"no width", {good.bytes.data(), 64, 0, 4, 16, TCastFormat::BGRx}},
      {"too wide", {good.bytes.data(), 64, TFrameStore::kMaxSide + 1, 1, 16, TCastFormat::BGRx}},
      {"negative height", {good.bytes.data(), 64, 4, -1, 16, TCastFormat::BGRx}},
  };
  for (const auto& r : rows) EXPECT_FALSE(store.PutFrame(0, r.frame)) << r.what;
  EXPECT_FALSE(store.PutFrame(1, good.frame)) << "no such monitor";
  store.Take();
  EXPECT_EQ(store.PixelAt({0, 0}), std::nullopt);
  EXPECT_FALSE(store.Complete());
  // The last row needs no padding after it.
  EXPECT_TRUE(store.PutFrame(0, {good.bytes.data(), 64, 4, 4, 16, TCastFormat::BGRx}));
}

TEST(FrameStore, AReadSeesTheFramesTakenUntilTheNextTake) {
  TFrameStore store({Bounds(0, 0, 2, 2)});
  TFrameBytes red(2, 2, TCastFormat::BGRx, [](int, int) { return RGB(255, 0, 0); });
  TFrameBytes blue(2, 2, TCastFormat::BGRx, [](int, int) { return RGB(0, 0, 255); });
  store.PutFrame(0, red.frame);
  EXPECT_EQ(store.PixelAt({0, 0}), std::nullopt) << "nothing taken yet";
  store.Take();
  store.PutFrame(0, blue.frame);
  EXPECT_EQ(store.PixelAt({0, 0}), RGB(255, 0, 0));
  store.Take();
  EXPECT_EQ(store.PixelAt({0, 0}), RGB(0, 0, 255));
  store.Take();  // nothing new: the same frame stays
  EXPECT_EQ(store.PixelAt({1, 1}), RGB(0, 0, 255));
  store.PutEnd(0);
  EXPECT_TRUE(store.Ended());
  EXPECT_FALSE(store.Complete());
}

// One thread writes frames of one colour each (each a count), one thread
// takes and reads them: every frame read is whole and none goes back in
// time.
TEST(FrameStore, FramesHandedAcrossThreadsAreNeverTorn) {
  constexpr int kSide = 64, kFrames = 3000;
  TFrameStore store({Bounds(0, 0, kSide, kSide)});
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::vector<std::uint8_t> bytes(kSide * kSide * 4);
    for (int n = 1; n <= kFrames; ++n) {
      for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = std::uint8_t(n), bytes[i + 1] = std::uint8_t(n >> 8), bytes[i + 2] = 0;
      }
      store.PutFrame(0, {bytes.data(), bytes.size(), kSide, kSide, kSide * 4, TCastFormat::BGRx});
    }
    done = true;
  });
  std::vector<std::uint8_t> area(kSide * kSide * 3);
  int last = 0, torn = 0, reads = 0;
  while (!done || last < kFrames) {
    store.Take();
    if (!store.CopyArea(Bounds(0, 0, kSide, kSide), {area.data(), kSide, kSide, kSide * 3})) continue;
    int n = area[0] | (area[1] << 8);
    for (std::size_t i = 0; i < area.size(); i += 3)
      if ((area[i] | (area[i + 1] << 8)) != n) ++torn;
    EXPECT_GE(n, last);
    last = n;
    ++reads;
    if (done && last < kFrames && reads > 10 * kFrames) break;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(last, kFrames) << "the last frame never arrived";
  EXPECT_EQ(store.Published(), std::uint64_t(kFrames));
}

}  // namespace
