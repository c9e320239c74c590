// The markup of fade-text lines, as plain string work.
#include <gtest/gtest.h>

#include "toolkit/ZoAATTextTags.h"

// Runs lines of markup through ProcessTags and checks the remaining text, the font item and the
// alignment. Fonts are handled first and labels second, each in list order, and only the first
// occurrence of a tag is replaced. List order therefore decides: Right comes after Center in the
// labels, so it wins even where the line names it first. A label without an alignment gets its
// text from a callback that receives the label's index.
TEST(AATTextTags, ProcessesFontsThenLabelsFirstOccurrenceOnly) {
  const std::vector<std::string> fonts = {"Title1", "Text2", ""};
  const std::vector<TLabelTag> labels = {
      {"Center", taCenter},    {"Right", taRightJustify}, {"Chain", std::nullopt},    {"Date", std::nullopt},
      {"Fonty", std::nullopt}, {"", std::nullopt},        {"\xC4rger", std::nullopt},
  };
  // Runs parallel to labels by index. The first two entries belong to the alignment items and are
  // not expected to be asked for.
  const std::vector<std::string> inserted = {"", "", "<Date>", "12/22/26", "<Title1>", "empty", "anger"};
  const struct {
    const char* name;
    const char* line;
    const char* text;
    int font;
    std::optional<TAlignment> alignment;
  } cases[] = {
      {"the picker's hint", "<Title1><Center>press any key", "press any key", 0, taCenter},
      {"letter case is ignored", "<TITLE1>a<cEnTeR>", "a", 0, taCenter},
      {"the later font item wins, whatever the order in the line", "<Text2>two <Title1>fonts", "two fonts", 1, {}},
      {"a second occurrence stays as text", "<Center>a<Center>", "a<Center>", -1, taCenter},
      {"the last alignment found counts", "<Right><Center>b", "b", -1, taRightJustify},
      {"an unknown tag stays as text", "<Nothing> here", "<Nothing> here", -1, {}},
      {"a text goes where its tag was", "Today is <date>!", "Today is 12/22/26!", -1, {}},
      {"an inserted tag of a later label is processed too", "<Chain>", "12/22/26", -1, {}},
      {"an inserted font tag comes too late", "<Fonty>x", "<Title1>x", -1, {}},
      {"an empty name has no tag", "<>", "<>", -1, {}},
      {"only ASCII letters change case", "<\xE4rger>", "<\xE4rger>", -1, {}},
      {"an unterminated tag is text", "<Title1", "<Title1", -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::size_t> asked;
    const TTaggedLine out = ProcessTags(c.line, fonts, labels, [&](std::size_t i) {
      // Keeps the requested indexes so that the loop at the end can check that none belongs to an
      // alignment item.
      asked.push_back(i);
      return inserted[i];
    });
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.fontItem, c.font);
    EXPECT_EQ(out.alignment, c.alignment);
    for (std::size_t i : asked) EXPECT_FALSE(labels[i].alignment) << "alignment items insert nothing";
  }
}

TEST(AATTextTags, InsertedTextsAreAskedForOnlyWhenTheirTagOccurs) {
  int calls = 0;
  const std::vector<TLabelTag> labels = {{"Time", std::nullopt}};
  auto ask = [&](std::size_t) {
    ++calls;
    return std::string("12:00:00");
  };
  EXPECT_EQ(ProcessTags("no tag", {}, labels, ask).text, "no tag");
  EXPECT_EQ(calls, 0);
  // The second tag stays as text, so the callback runs once for the line and not once for each
  // occurrence.
  EXPECT_EQ(ProcessTags("at <time> and <time>", {}, labels, ask).text, "at 12:00:00 and <time>");
  EXPECT_EQ(calls, 1);
}
