// The plain text export, line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recent/MakerSite.h"
#include "recent/zoxqcs2_utilz.h"

namespace {

const std::string Hyphens(32, '-');

// Every entry, the last included, gets its own CR LF, so an empty string stands for a blank line
// and a final "" makes the text end in two line breaks.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string VisitLine() { return "Visit : " + std::string(MakerSiteHost) + " for more color schemes"; }

// Colours hold red in the low byte: 0x0080FF is red 0xFF, green 0x80, blue 0, hence 255,128,0 and
// #FF8000. The heading is the path without folder and extension, and an empty description still
// takes one line.
TEST(BuildTextFile, OrangeExample) {
  // clang-format off
  const std::string expected = Lines({
      "Orange", "1 colors", "", "", "", "",
      "Color 1", Hyphens, "RGB: 255,128,0", "HEX: #FF8000", "CMYK: 0,50,100,0",
      "HSB: 30,100,100", Hyphens, "", "",
      "", "",
      "Colors collected with: Mavisto 1.5", VisitLine(), "",
  });
  // clang-format on
  EXPECT_EQ(BuildTextFile("Mavisto 1.5", "", "/home/ann/Orange.txt", {0x0080FF}), expected);
}

// Only the last extension is dropped, so My.scheme.txt gives My.scheme.
TEST(BuildTextFile, TwoColoursInOrderWithMultiLineDescription) {
  // The description's own CR LF splits it over two lines of the file.
  // clang-format off
  const std::string expected = Lines({
      "My.scheme", "2 colors", "First line", "Second line", "", "", "",
      "Color 1", Hyphens, "RGB: 0,0,0", "HEX: #000000", "CMYK: 0,0,0,100", "HSB: 0,0,0",
      Hyphens, "", "",
      "Color 2", Hyphens, "RGB: 255,255,255", "HEX: #FFFFFF", "CMYK: 0,0,0,0", "HSB: 0,0,100",
      Hyphens, "", "",
      "", "",
      "Colors collected with: Mavisto 1.5", VisitLine(), "",
  });
  // clang-format on
  EXPECT_EQ(BuildTextFile("Mavisto 1.5", "First line\r\nSecond line", "My.scheme.txt", {0x000000, 0xFFFFFF}), expected);
}

TEST(MakerSite, ThreeFormsOfOneAddress) {
  const std::string address(MakerSiteAddress);
  // The search starts after "://", as the scheme's own slashes would otherwise match.
  EXPECT_EQ(address.find('/', address.find("://") + 3), std::string::npos);  // no path
  // Scheme plus host must rebuild the whole address, which rules out a port or other suffix.
  EXPECT_EQ(address, address.substr(0, address.find("://") + 3) + std::string(MakerSiteHost));
  EXPECT_EQ(MakerSiteLink(), address + "/");
  EXPECT_TRUE(address.ends_with(".example"));  // reserved, never a real site
}

}  // namespace
