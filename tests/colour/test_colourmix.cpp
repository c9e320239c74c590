// ScaleColor and MixColors: integer per-channel arithmetic.
#include <gtest/gtest.h>

#include "colour/zox_wrn_utilz.h"

namespace {

struct ScaleCase {
  ColorRef colour;
  unsigned percent;
  ColorRef expected;
};

TEST(ScaleColor, RoundsEachChannelHalfToEven) {
  const ScaleCase cases[] = {
      {0xFFFFFF, 70, 0xB2B2B2},  // 178.5 -> 178
      {0x797979, 70, 0x555555},  // 84.7 -> 85
      {0x0F0F05, 10, 0x020200},  // 1.5 -> 2 and 0.5 -> 0: both sides of a tie
      {0x1E0A00, 85, 0x1A0800},  // 25.5 -> 26 and 8.5 -> 8
      {0x123456, 0, 0x000000},
      {0x00FF80, 200, 0x00FE00},    // above 100 percent only the low 8 bits remain: 510 -> 0xFE, 256 -> 0x00
      {0xAB123456, 100, 0x123456},  // the high byte is not a channel
  };
  for (const ScaleCase& t : cases) {
    EXPECT_EQ(ScaleColor(t.colour, static_cast<std::uint8_t>(t.percent)), t.expected)
        << std::hex << "colour 0x" << t.colour << std::dec << " at " << t.percent << "%";
  }
}

TEST(ScaleColor, HundredPercentIsIdentity) {
  for (const ColorRef c : {0x000000u, 0xFFFFFFu, 0x797979u, 0x0080FFu, 0x010203u}) EXPECT_EQ(ScaleColor(c, 100), c);
}

struct MixCase {
  ColorRef a;
  ColorRef b;
  unsigned weight;
  ColorRef expected;
};

TEST(MixColors, WeighsPerChannelAndDividesBy256) {
  const MixCase cases[] = {
      {0xC5C5C5, 0x555555, 60, 0x6E6E6E},
      {0x123456, 0xFFFFFF, 0, 0xFEFEFE},  // weight 0 is all B, scaled by 255 / 256
      {0xFFFFFF, 0x123456, 255, 0xFEFEFE},
      // Channels stay apart: red (128*255)>>8 = 127, green (127*255)>>8 = 126.
      {0x0000FF, 0x00FF00, 128, 0x007E7F},
  };
  for (const MixCase& t : cases) {
    EXPECT_EQ(MixColors(t.a, t.b, static_cast<std::uint8_t>(t.weight)), t.expected)
        << std::hex << "0x" << t.a << " with 0x" << t.b << std::dec << " at " << t.weight;
  }
}

TEST(MixColors, WhiteWithWhiteIsFEFEFEForEveryWeight) {
  for (unsigned w = 0; w <= 255; ++w)
    EXPECT_EQ(MixColors(0xFFFFFF, 0xFFFFFF, static_cast<std::uint8_t>(w)), 0xFEFEFEu) << w;
}

}  // namespace
