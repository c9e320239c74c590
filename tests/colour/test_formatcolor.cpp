// Notation texts: the reference table, then every CMYK pair and a sweep of
// HSB against exact rational arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "colour/zox_wrn_utilz.h"

namespace {

constexpr ColorRef Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

struct TextCase {
  ColorRef colour;
  const char* rgb;
  const char* hex;
  const char* cmyk;
  const char* hsb;
};

// Includes the halfway cases: CMYK 57.5 -> 58 and 12.5 -> 12 (exact ties),
// HSB saturation 13.5 and hues 77.5 and 242.5, which the model rounds by its
// own arithmetic rather than as exact values.
const TextCase kTextCases[] = {
    {Rgb(121, 121, 121), "121,121,121", "797979", "0,0,0,53", "300,0,47"},
    {Rgb(0, 0, 0), "0,0,0", "000000", "0,0,0,100", "0,0,0"},
    {Rgb(255, 255, 255), "255,255,255", "FFFFFF", "0,0,0,0", "0,0,100"},
    {Rgb(1, 1, 1), "1,1,1", "010101", "0,0,0,100", "300,0,0"},
    {Rgb(254, 254, 254), "254,254,254", "FEFEFE", "0,0,0,0", "300,0,100"},
    {Rgb(255, 255, 254), "255,255,254", "FFFFFE", "0,0,0,0", "60,0,100"},
    {Rgb(255, 0, 1), "255,0,1", "FF0001", "0,100,100,0", "360,100,100"},
    {Rgb(255, 128, 0), "255,128,0", "FF8000", "0,50,100,0", "30,100,100"},
    {Rgb(0, 0, 1), "0,0,1", "000001", "100,100,0,100", "240,100,0"},
    {Rgb(17, 40, 0), "17,40,0", "112800", "58,0,100,84", "94,100,16"},
    {Rgb(8, 7, 0), "8,7,0", "080700", "0,12,100,97", "52,100,3"},
    {Rgb(200, 173, 173), "200,173,173", "C8ADAD", "0,14,14,22", "0,13,78"},
    {Rgb(234, 255, 183), "234,255,183", "EAFFB7", "8,0,28,0", "78,28,100"},
    {Rgb(186, 183, 255), "186,183,255", "BAB7FF", "27,28,0,0", "243,28,100"},
    // The white test of HSB compares all 32 bits; the channels alone are white.
    {0xFFFFFFFFu, "255,255,255", "FFFFFF", "0,0,0,0", "300,0,100"},
    // Likewise black with a high byte is a grey of value 0, not black.
    {0xFF000000u, "0,0,0", "000000", "0,0,0,100", "300,0,0"},
};

TEST(FormatColor, ReferenceTexts) {
  for (const TextCase& t : kTextCases) {
    SCOPED_TRACE(testing::Message() << "colour 0x" << std::hex << t.colour);
    EXPECT_EQ(FormatColor(t.colour, 0), t.rgb);
    EXPECT_EQ(FormatColor(t.colour, 1), t.hex);
    EXPECT_EQ(ColorToHex(t.colour), t.hex);
    EXPECT_EQ(FormatColor(t.colour, 2), t.cmyk);
    EXPECT_EQ(FormatColor(t.colour, 3), t.hsb);
  }
}

TEST(FormatColor, HexIsRedFirstWithLeadingZeros) {
  EXPECT_EQ(ColorToHex(0x0080FF), "FF8000");
  EXPECT_EQ(ColorToHex(0x0A0B0C), "0C0B0A");
}

TEST(FormatColor, UnknownCodeGivesEmptyText) {
  for (const std::uint8_t code : {4, 5, 128, 255}) EXPECT_EQ(FormatColor(0x797979, code), "") << int(code);
}

// p / q (q > 0) rounded half to even, written in decimal.
std::string RoundedRatio(long long p, long long q) {
  long long n = p / q;
  const long long twiceRest = 2 * (p % q);
  if (twiceRest > q || (twiceRest == q && n % 2 != 0)) ++n;
  return std::to_string(n);
}

bool IsHalfway(long long p, long long q) { return 2 * (p % q) == q; }

// For CMYK the model's results round like the exact values, ties included.
// Every (channel, max) pair is reached with the channel in each of the
// three positions; the other two hold max.
TEST(FormatColor, CmykMatchesExactRoundingForEveryPair) {
  int failures = 0;
  for (long long mx = 1; mx <= 255; ++mx) {
    const std::string k = RoundedRatio(25500 - 100 * mx, 255);
    for (long long ch = 0; ch <= mx; ++ch) {
      const std::string p = RoundedRatio(100 * (mx - ch), mx);
      const unsigned c = static_cast<unsigned>(ch), m = static_cast<unsigned>(mx);
      const struct {
        ColorRef colour;
        std::string text;
      } cases[] = {
          {Rgb(c, m, m), p + ",0,0," + k},
          {Rgb(m, c, m), "0," + p + ",0," + k},
          {Rgb(m, m, c), "0,0," + p + "," + k},
      };
      for (const auto& t : cases) {
        if (FormatColor(t.colour, 2) != t.text && ++failures <= 10) {
          ADD_FAILURE() << "colour 0x" << std::hex << t.colour << ": " << FormatColor(t.colour, 2) << " instead of "
                        << t.text;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Away from exact halves the HSB texts equal the exact values rounded: any
// slip in a hue sector, an offset or a scale shows up here. Exact halves are
// decided by the model's own arithmetic and are pinned by the table above.
TEST(FormatColor, HsbMatchesExactRoundingAwayFromHalves) {
  int failures = 0;
  // Stride coprime with 2^24 so every channel value and ordering is visited.
  for (std::uint32_t i = 0; i < (1u << 24); i += 13) {
    const ColorRef colour = i;
    const long long r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const long long mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
    std::string expected;
    if (colour == 0) {
      expected = "0,0,0";
    } else if (colour == 0xFFFFFF) {
      expected = "0,0,100";
    } else {
      long long hp = 300, hq = 1;  // greys
      if (delta != 0) {
        hq = delta;
        if (r == mx) {
          hp = 60 * (g - b);
          if (hp < 0) hp += 360 * delta;
        } else if (g == mx) {
          hp = 60 * (b - r) + 120 * delta;
        } else {
          hp = 60 * (r - g) + 240 * delta;
        }
      }
      const long long sp = 100 * delta, sq = mx == 0 ? 1 : mx;
      const long long bp = 100 * mx, bq = 255;
      if (IsHalfway(hp, hq) || IsHalfway(sp, sq) || IsHalfway(bp, bq)) continue;
      expected = RoundedRatio(hp, hq) + "," + RoundedRatio(sp, sq) + "," + RoundedRatio(bp, bq);
    }
    const std::string text = FormatColor(colour, 3);
    if (text != expected && ++failures <= 10) {
      ADD_FAILURE() << "colour 0x" << std::hex << colour << ": " << text << " instead of " << expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
