// Pixels of true-colour visuals with other than 8 bits a channel, decoded
// as the X reader does, against exact arithmetic.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/os/X11Screen.h"

namespace {

std::uint32_t Lowest(std::uint32_t mask) {
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  return std::uint32_t(shift);
}

TEST(PixelDecode, EveryChannelValueRoundsToNearest) {
  struct Case {
    const char* visual;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {"16-bit red (5 bits)", 0xF800},        {"16-bit green (6 bits)", 0x07E0},
      {"16-bit blue (5 bits)", 0x001F},       {"24-bit red (8 bits)", 0xFF0000},
      {"24-bit blue (8 bits)", 0x0000FF},     {"30-bit red (10 bits)", 0x3FF00000},
      {"30-bit green (10 bits)", 0x000FFC00}, {"30-bit blue (10 bits)", 0x000003FF},
  };
  for (const Case& c : cases) {
    const std::uint32_t shift = Lowest(c.mask), max = c.mask >> shift;
    for (std::uint32_t x = 0; x <= max; ++x) {
      const int want = int(std::floor(x * 255.0 / max + 0.5));
      // Bits outside the mask belong to other channels and must not leak in.
      const std::uint32_t pixel = (x << shift) | (~c.mask & 0xA5A5A5A5);
      ASSERT_EQ(ScaleChannel(pixel, c.mask), want) << c.visual << ", value " << x;
    }
  }
  EXPECT_EQ(ScaleChannel(0xFFFFFFFF, 0), 0);  // no such channel
}

TEST(PixelDecode, ColoursOfDeeperAndShallowerScreens) {
  // A 30-bit screen widens 8-bit values by repeating their top bits; each
  // reads back as the colour drawn (truncation showed #3366AA as #3265AA).
  auto widen = [](std::uint32_t v) { return v << 2 | v >> 6; };
  for (std::uint32_t v = 0; v < 256; ++v) ASSERT_EQ(ScaleChannel(widen(v), 0x3FF), int(v)) << "8-bit value " << v;
  auto deep = [&](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return DecodeTrueColor(widen(r) << 20 | widen(g) << 10 | widen(b), 0x3FF00000, 0x000FFC00, 0x000003FF);
  };
  EXPECT_EQ(deep(0x33, 0x66, 0xAA), RGB(0x33, 0x66, 0xAA));
  EXPECT_EQ(deep(0x79, 0x79, 0x79), RGB(0x79, 0x79, 0x79));
  // 16 bits, 5-6-5: a red of 20 is 164.52, so 165.
  EXPECT_EQ(DecodeTrueColor(20u << 11, 0xF800, 0x07E0, 0x001F), RGB(165, 0, 0));
  EXPECT_EQ(DecodeTrueColor(0xFFFF, 0xF800, 0x07E0, 0x001F), RGB(255, 255, 255));
}

}  // namespace
