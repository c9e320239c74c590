// The .qcs colour-scheme file, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recent/zoxqcs2_utilz.h"

namespace {

constexpr ColorRef Red = 0x0000FF;
constexpr ColorRef Blue = 0xFF0000;

// Independent scrambler: "while above 126 subtract 101" keeps a value's class
// modulo 101 and lands in 26..126, and every sum here is at least 26, so each
// step is one modulo. The check byte is then a plain sum of all bytes.
std::string ReferenceScramble(const std::string& plain) {
  auto fold = [](long v) { return static_cast<char>(26 + (v - 26) % 101); };
  long sum = 32;
  for (unsigned char b : plain) sum += b;
  std::string out(1, fold(sum));
  for (unsigned char b : plain) out += fold(b + static_cast<unsigned char>(out.back()));
  return out;
}

TEST(ColorToHexBGR, WritesBlueGreenRed) {
  EXPECT_EQ(ColorToHexBGR(Red), "0000FF");
  EXPECT_EQ(ColorToHexBGR(Blue), "FF0000");
  EXPECT_EQ(ColorToHexBGR(0x563412), "563412");  // (18, 52, 86)
  EXPECT_EQ(ColorToHexBGR(0x0A0B0C), "0A0B0C");
}

TEST(ScrambleQcsText, KnownTexts) {
  EXPECT_EQ(ScrambleQcsText("abc"), "|xus");
  // High bytes count as 0..255, not as negative chars: 32 + 255 folds to 85,
  // then 255 + 85 folds to 37.
  EXPECT_EQ(ScrambleQcsText("\xFF"), "U%");
}

TEST(ScrambleQcsText, EveryByteValueStaysPrintableAndMatchesReference) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  all += all;  // twice, so chaining runs over high values after high values

  const std::string scrambled = ScrambleQcsText(all);
  ASSERT_EQ(scrambled.size(), all.size() + 1);
  EXPECT_EQ(scrambled, ReferenceScramble(all));
  EXPECT_TRUE(std::all_of(scrambled.begin(), scrambled.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 26 && b <= 126;
  }));
}

struct QcsCase {
  const char* name;
  std::vector<ColorRef> palette;
  std::string description;
  std::string plainRecord;
};

std::string LongDescription() {
  // 500 characters, with Latin-1 bytes and line breaks among them.
  std::string text;
  while (text.size() < 500) text += "Caf\xE9 noir\r\n; `x` ";
  text.resize(500);
  return text;
}

// clang-format off
const QcsCase QcsCases[] = {
    {"RedAndBlue", {Red, Blue}, "Warm and cold",
     "QCS2;2;0000FF`FF0000;Color 1`Color 2;Warm and cold;Mavisto 1.5;TelmorQCSFile-8"},
    {"OneColourNoBackquote", {0x563412}, "One",
     "QCS2;1;563412;Color 1;One;Mavisto 1.5;TelmorQCSFile-8"},
    {"EmptyDescription", {Red}, "",
     "QCS2;1;0000FF;Color 1;;Mavisto 1.5;TelmorQCSFile-8"},
    {"DescriptionWithLineBreaks", {Red}, "Line one\r\nLine two",
     "QCS2;1;0000FF;Color 1;Line one\r\nLine two;Mavisto 1.5;TelmorQCSFile-8"},
    {"SeparatorsInDescriptionUnescaped", {Blue}, "a;b`c",
     "QCS2;1;FF0000;Color 1;a;b`c;Mavisto 1.5;TelmorQCSFile-8"},
    {"FiveHundredCharacters", {Blue, Red, Blue}, LongDescription(),
     "QCS2;3;FF0000`0000FF`FF0000;Color 1`Color 2`Color 3;" + LongDescription() +
         ";Mavisto 1.5;TelmorQCSFile-8"},
};
// clang-format on

class QcsFile : public testing::TestWithParam<QcsCase> {};

TEST_P(QcsFile, IsTheScrambledRecordOnOneLine) {
  const QcsCase& c = GetParam();
  const std::string file = BuildQcsFile("Mavisto 1.5", c.description, c.palette);

  EXPECT_EQ(file, ReferenceScramble(c.plainRecord) + "\r\n");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 1);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1);
}

INSTANTIATE_TEST_SUITE_P(Records, QcsFile, testing::ValuesIn(QcsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComposeQcsText, TakesNamesAndCountAsGiven) {
  EXPECT_EQ(ComposeQcsText("Gen", "d", "2", {Red, Blue}, {"Sun", "Sea"}),
            ReferenceScramble("QCS2;2;0000FF`FF0000;Sun`Sea;d;Gen;TelmorQCSFile-8"));
}

}  // namespace
