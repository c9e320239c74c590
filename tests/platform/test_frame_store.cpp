// The screen cast's frame store on plain memory: formats, placing of
// monitors, the pointer, refused frames and the hand-over between threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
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

// The reader's side of the threaded tests: takes and reads the whole
// square picture of side `side` until frame `frames` shows (or the writer is
// done and it never comes). frameOf says which frame a picture (blue, green,
// red bytes) is, counting its pixels that are not of that frame in torn.
struct TReadAlong {
  int last = 0, torn = 0;
};
TReadAlong ReadAlong(TFrameStore& store, int side, int frames, const std::atomic<bool>& done,
                     const std::function<int(const std::vector<std::uint8_t>&, int& torn)>& frameOf) {
  std::vector<std::uint8_t> area(std::size_t(side * side * 3));
  TReadAlong r;
  int reads = 0;
  while (!done || r.last < frames) {
    store.Take();
    if (!store.CopyArea(Bounds(0, 0, side, side), {area.data(), side, side, side * 3})) continue;
    int n = frameOf(area, r.torn);
    if (n == 0) continue;  // none to read
    EXPECT_GE(n, r.last);
    r.last = n;
    ++reads;
    if (done && r.last < frames && reads > 10 * frames) break;
  }
  return r;
}

// A picture all of one frame's number (in its blue and green bytes).
int OneFrame(const std::vector<std::uint8_t>& area, int& torn) {
  int n = area[0] | (area[1] << 8);
  for (std::size_t i = 0; i < area.size(); i += 3)
    if ((area[i] | (area[i + 1] << 8)) != n) ++torn;
  return n;
}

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

// Frames with damage: once every buffer holds the picture, a frame copies
// only its damaged rectangles, so a frame whose pixels all differ but whose
// damage says one rectangle shows the change there only.
TEST(FrameStore, AFrameWithDamageUpdatesExactlyThoseRectangles) {
  TFrameStore store({Bounds(0, 0, 6, 4)});
  TFrameBytes grey(6, 4, TCastFormat::BGRx, [](int, int) { return RGB(7, 7, 7); });
  // The first frame whole, then each of the three buffers once with a
  // pixel of damage: what a buffer lacks is then that pixel only.
  const TRect corner[] = {Bounds(0, 0, 1, 1)};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(store.PutFrame(0, grey.frame, i == 0 ? std::span<const TRect>() : std::span<const TRect>(corner)));
    store.Take();
  }
  const std::uint64_t before = store.CopiedBytes();
  const TRect damage[] = {Bounds(0, 0, 2, 2), Bounds(5, 3, 4, 4)};  // the second beyond the edge: clipped
  ASSERT_TRUE(store.PutFrame(0, TFrameBytes(6, 4, TCastFormat::BGRx, Stripes).frame, damage));
  store.Take();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      bool hit = (x < 2 && y < 2) || (x == 5 && y == 3);
      EXPECT_EQ(store.PixelAt({x, y}), hit ? Stripes(x, y) : RGB(7, 7, 7)) << x << "," << y;
    }
  EXPECT_EQ(store.CopiedBytes() - before, std::uint64_t(5 * 4));
}

// A screen that changes where the damage says, frame by frame; each frame
// holds the whole screen. Whatever the three buffers missed while others
// were filled, every take shows the screen of the newest frame. The screen
// kept here rectangle by rectangle is the independent method.
TEST(FrameStore, DamagedFramesAlwaysShowTheWholeNewestPicture) {
  constexpr int kW = 12, kH = 8;
  TFrameStore store({Bounds(0, 0, kW, kH)});
  std::vector<ColorRef> screen(kW * kH, RGB(0, 0, 0));
  int frameNo = 0;
  auto put = [&](const std::vector<TRect>& damage, bool take) {
    ++frameNo;
    const TRect frame = Bounds(0, 0, kW, kH);
    bool any = false;
    for (const TRect& d : damage) any = any || !d.Intersect(frame).IsEmpty();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool hit = !any;
        for (const TRect& d : damage) hit = hit || d.Contains({x, y});
        if (hit) screen[std::size_t(y * kW + x)] = RGB(frameNo, x * 20, y * 30);
      }
    std::vector<std::uint8_t> bytes(std::size_t(kW * kH * 4));
    for (int i = 0; i < kW * kH; ++i)
      PutCastPixel(&bytes[std::size_t(i * 4)], TCastFormat::BGRx, screen[std::size_t(i)]);
    ASSERT_TRUE(store.PutFrame(0, {bytes.data(), bytes.size(), kW, kH, kW * 4, TCastFormat::BGRx}, damage));
    if (!take) return;
    store.Take();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(store.PixelAt({x, y}), screen[std::size_t(y * kW + x)])
            << "frame " << frameNo << " at " << x << "," << y;
  };
  std::vector<TRect> many;
  for (int i = 0; i < TFrameStore::kMostDamage + 4; ++i) many.push_back(Bounds(i % kW, (3 * i) % kH, 1, 1));
  // clang-format off
  put({}, true);                                                  // no damage: all of it
  put({Bounds(1, 1, 3, 2)}, true);
  put({Bounds(4, 0, 2, 8), Bounds(0, 6, 12, 1)}, false);          // not taken: a later take must bring it too
  put({Bounds(10, 5, 5, 5)}, true);                               // beyond the edge: clipped
  put({Bounds(0, 0, 1, 1)}, false);
  put({Bounds(2, 2, 2, 2)}, false);
  put({Bounds(7, 3, 1, 1)}, true);                                // every buffer has turned over
  put({Bounds(-5, -5, 3, 3), Bounds(20, 20, 4, 4)}, true);        // none of it on the frame: all of it
  put(many, false);                                               // more than a buffer keeps apart: merged
  put({Bounds(5, 5, 1, 1)}, true);
  put({Bounds(9, 1, 2, 2)}, true);
  put({Bounds(3, 7, 4, 1)}, true);
  // clang-format on
}

TEST(FrameStore, ARenegotiatedSizeOrFormatTakesTheFrameWhole) {
  TFrameStore store({Bounds(0, 0, 8, 8)});
  TFrameBytes small(4, 4, TCastFormat::BGRx, [](int, int) { return RGB(1, 2, 3); });
  ASSERT_TRUE(store.PutFrame(0, small.frame));
  store.Take();
  // A larger frame whose damage claims one pixel: it is a new picture, all of it shows.
  TFrameBytes large(8, 8, TCastFormat::BGRx, Stripes);
  const TRect one[] = {Bounds(0, 0, 1, 1)};
  ASSERT_TRUE(store.PutFrame(0, large.frame, one));
  store.Take();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(store.PixelAt({x, y}), Stripes(x, y)) << x << "," << y;
  // The same size in another format: whole too, and each buffer after it.
  TFrameBytes rgb(8, 8, TCastFormat::RGBx, [](int x, int y) { return RGB(9, x, y); });
  for (int n = 0; n < 3; ++n) {
    ASSERT_TRUE(store.PutFrame(0, rgb.frame, n == 0 ? std::span<const TRect>(one) : std::span<const TRect>()));
    store.Take();
    EXPECT_EQ(store.PixelAt({7, 7}), RGB(9, 7, 7)) << n;
  }
}

// One writer sends frames that each change one row (the damage says so;
// the frame holds the whole picture), the reader takes and reads: every
// picture read is the picture of one frame, whole, and none goes back.
TEST(FrameStore, DamagedFramesHandedAcrossThreadsAreNeverTorn) {
  constexpr int kSide = 64, kFrames = 3000;
  TFrameStore store({Bounds(0, 0, kSide, kSide)});
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::vector<std::uint8_t> bytes(kSide * kSide * 4, 0);
    for (int n = 1; n <= kFrames; ++n) {
      const int y = n % kSide;
      for (int x = 0; x < kSide; ++x) {
        std::uint8_t* p = &bytes[std::size_t((y * kSide + x) * 4)];
        p[0] = std::uint8_t(n), p[1] = std::uint8_t(n >> 8);
      }
      const TRect row[] = {Bounds(0, y, kSide, 1)};
      store.PutFrame(0, {bytes.data(), bytes.size(), kSide, kSide, kSide * 4, TCastFormat::BGRx},
                     n == 1 ? std::span<const TRect>() : std::span<const TRect>(row));
    }
    done = true;
  });
  // Row y of the picture of frame n holds the last frame <= n that changed it.
  auto rowOf = [](int n, int y) {
    int last = n - ((n - y) % kSide + kSide) % kSide;
    return last >= 1 ? last : 0;
  };
  const TReadAlong r = ReadAlong(store, kSide, kFrames, done, [&](const std::vector<std::uint8_t>& area, int& torn) {
    int n = 0;
    for (int y = 0; y < kSide; ++y)
      n = std::max(n, area[std::size_t(y * kSide * 3)] | (area[std::size_t(y * kSide * 3 + 1)] << 8));
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const std::uint8_t* p = &area[std::size_t((y * kSide + x) * 3)];
        if ((p[0] | (p[1] << 8)) != rowOf(n, y)) ++torn;
      }
    return n;
  });
  writer.join();
  EXPECT_EQ(r.torn, 0);
  EXPECT_EQ(r.last, kFrames) << "the last frame never arrived";
  EXPECT_LT(store.CopiedBytes(), std::uint64_t(kFrames) * kSide * kSide) << "the damage was not used";
}

// Held frames, without a copy: the writer fills only buffers the store gave
// back, and now and then its buffers go (Revoke, then freed and made anew,
// as a stream drops its buffers when the format changes). Every picture read
// is one frame's, whole, none goes back in time, no read touches memory
// after it went (the sanitizer build sees it), and nothing is copied.
TEST(FrameStore, HeldFramesAreReadWholeAndGivenBackOnlyWhenNobodyReadsThem) {
  constexpr int kSide = 32, kFrames = 3000, kBuffers = 4;
  TFrameStore store({Bounds(0, 0, kSide, kSide)});
  std::atomic<bool> done{false};
  std::atomic<int> misuse{0};
  // The buffers outlive the writer: the last frames stay held, and read,
  // after it has put them (a stream revokes before its buffers go).
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> pool(kBuffers);
  std::vector<bool> free(kBuffers, true);
  auto renew = [&] {
    for (auto& b : pool) b = std::make_unique<std::vector<std::uint8_t>>(kSide * kSide * 4, 0xDD);
    free.assign(kBuffers, true);
  };
  std::thread writer([&] {
    renew();
    store.OnReturn = [&](int monitor, void* token) {
      const auto i = std::size_t(reinterpret_cast<std::uintptr_t>(token)) - 1;
      if (monitor != 0 || i >= std::size_t(kBuffers) || free[i]) ++misuse;
      free[i] = true;
    };
    for (int n = 1; n <= kFrames; ++n) {
      if (n % 500 == 0) {
        store.Revoke(0);
        renew();
      }
      std::size_t i = 0;
      while (i < free.size() && !free[i]) ++i;
      if (i == free.size()) {
        ++misuse;  // the store holds more than two
        break;
      }
      free[i] = false;
      std::vector<std::uint8_t>& bytes = *pool[i];
      for (std::size_t k = 0; k < bytes.size(); k += 4) bytes[k] = std::uint8_t(n), bytes[k + 1] = std::uint8_t(n >> 8);
      store.PutHeld(0, {bytes.data(), bytes.size(), kSide, kSide, kSide * 4, TCastFormat::BGRx},
                    reinterpret_cast<void*>(std::uintptr_t(i + 1)));
    }
    store.OnReturn = nullptr;
    done = true;
  });
  const TReadAlong r = ReadAlong(store, kSide, kFrames, done, OneFrame);
  writer.join();
  EXPECT_EQ(misuse, 0) << "a buffer given back twice, or held beyond two";
  EXPECT_EQ(r.torn, 0);
  EXPECT_EQ(r.last, kFrames) << "the last frame never arrived";
  EXPECT_EQ(store.CopiedBytes(), 0u);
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
  const TReadAlong r = ReadAlong(store, kSide, kFrames, done, OneFrame);
  writer.join();
  EXPECT_EQ(r.torn, 0);
  EXPECT_EQ(r.last, kFrames) << "the last frame never arrived";
  EXPECT_EQ(store.Published(), std::uint64_t(kFrames));
}

}  // namespace
