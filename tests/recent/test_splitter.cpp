// SplitToArray: pieces for each kind of delimiter placement and limit.
#include <gtest/gtest.h>

#include <string>

#include "recent/zox_txfl_utilz.h"

namespace {

struct SplitCase {
  const char* delimiter;
  std::string text;
  int maximum;
  TZoStringArray expected;
};

TEST(SplitToArray, Pieces) {
  const SplitCase cases[] = {
      // The copy menus' uses.
      {",", "121,121,121", 0, {"121", "121", "121"}},
      {"#", "#FF8000", 0, {"", "FF8000"}},
      // Nothing to split.
      {",", "", 0, {}},
      {"", "", 0, {}},
      {",", "a,b", -1, {}},
      {"", "a,b", 0, {"a,b"}},
      {",", "abc", 0, {"abc"}},
      {"x", "aXb", 0, {"aXb"}},  // case-sensitive
      // Empty pieces from leading and consecutive delimiters, none from a trailing one.
      {",", "a,,b", 0, {"a", "", "b"}},
      {",", "a,b,", 0, {"a", "b"}},
      {",", ",", 0, {""}},
      {",", ",,", 0, {"", ""}},
      {",", ",a,", 0, {"", "a"}},
      // Longer delimiters are skipped whole; matches do not overlap.
      {"::", "a::b::c", 0, {"a", "b", "c"}},
      {"::", "a::b::", 0, {"a", "b"}},
      {"aa", "aaa", 0, {"", "a"}},
      {"abc", "ab", 0, {"ab"}},
      // A limit keeps the rest of the text, delimiters and all, in the last piece.
      {",", "a,b,c", 1, {"a,b,c"}},
      {",", "a,b,c", 2, {"a", "b,c"}},
      {",", "a,b,c", 3, {"a", "b", "c"}},
      {",", "a,b,c", 10, {"a", "b", "c"}},
      {",", "a,b,", 2, {"a", "b,"}},
      {",", ",,,", 2, {"", ",,"}},
      // Bytes are bytes: an embedded zero is text like any other.
      {",", std::string("a\0b,c", 5), 0, {std::string("a\0b", 3), "c"}},
  };
  for (const SplitCase& t : cases) {
    EXPECT_EQ(SplitToArray(t.delimiter, t.text, t.maximum), t.expected)
        << "split \"" << t.text << "\" at \"" << t.delimiter << "\", maximum " << t.maximum;
  }
}

}  // namespace
