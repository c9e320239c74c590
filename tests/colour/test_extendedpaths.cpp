// The emulated extended steps against the x87 ones, bit for bit, on every
// colour of the 24-bit cube.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "colour/zox_wrn_utilz.h"

namespace {

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

struct Mismatch {
  ColorRef colour;
  int value;  // index into "CMYKHSB"
  double emulated;
  double native;
};

// Both paths for every colour in [first, last), recording where they differ.
std::vector<Mismatch> CompareRange(ColorRef first, ColorRef last) {
  std::vector<Mismatch> mismatches;
  for (ColorRef colour = first; colour < last; ++colour) {
    double n[7], e[7];
    ColorToCMYKNative(colour, n[0], n[1], n[2], n[3]);
    ColorToCMYKEmulated(colour, e[0], e[1], e[2], e[3]);
    ColorToHSBNative(colour, n[4], n[5], n[6]);
    ColorToHSBEmulated(colour, e[4], e[5], e[6]);
    for (int i = 0; i < 7; ++i) {
      if (!SameBits(n[i], e[i]) && mismatches.size() < 10) mismatches.push_back({colour, i, e[i], n[i]});
    }
  }
  return mismatches;
}

TEST(ExtendedPaths, EmulationMatchesX87OnEveryColour) {
  if constexpr (!kHasNativeExtended) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  } else {
    // The emulation costs about 0.3 us per colour; spread the cube over
    // the cores so the whole of it stays affordable in every run.
    constexpr ColorRef kColours = 1u << 24;
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
    std::vector<std::future<std::vector<Mismatch>>> parts;
    for (unsigned w = 0; w < workers; ++w) {
      const auto first = static_cast<ColorRef>(std::uint64_t{kColours} * w / workers);
      const auto last = static_cast<ColorRef>(std::uint64_t{kColours} * (w + 1) / workers);
      parts.push_back(std::async(std::launch::async, CompareRange, first, last));
    }
    std::size_t failures = 0;
    for (auto& part : parts) {
      for (const Mismatch& m : part.get()) {
        if (++failures <= 10) {
          ADD_FAILURE() << "colour 0x" << std::hex << m.colour << " value "
                        << "CMYKHSB"[m.value] << ": " << std::hexfloat << m.emulated << " instead of " << m.native;
        }
      }
    }
    EXPECT_EQ(failures, 0u);
  }
}

// The high byte only matters to the black and white tests of HSB.
TEST(ExtendedPaths, EmulationMatchesX87WithHighByte) {
  if constexpr (!kHasNativeExtended) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  } else {
    for (const ColorRef colour : {0xFF000000u, 0xFFFFFFFFu, 0x01797979u, 0x80FF0001u}) {
      double n[3], e[3];
      ColorToHSBNative(colour, n[0], n[1], n[2]);
      ColorToHSBEmulated(colour, e[0], e[1], e[2]);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(n[i], e[i])) << std::hex << colour << " " << i;
    }
  }
}

}  // namespace
