// ZoAATTextTags: the markup of fade-text lines, as plain string work.
//
// A tag is "<" + name + ">" and is found without regard to the case of
// ASCII letters (other bytes compare as they are). One line is processed in
// two passes over the named items, each in collection order:
//  1. font items: when an item's tag occurs, its first occurrence is cut
//     out and the item becomes the line's style; a later item overrides an
//     earlier one, whatever the order of the tags in the line;
//  2. label items: when an item's tag occurs, its first occurrence is cut
//     out; an alignment item then sets the line's alignment, any other item
//     has its text inserted where the tag was (asked for only then, so date
//     and time are read at the moment the line is processed).
// Everything else, including second occurrences and tags that name no
// item, stays in the text and is drawn. Items with an empty name have no
// tag ("<>" is ordinary text).
//
// Texts are 8-bit strings; positions and lengths count bytes. No Qt.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "raster/Alignment.h"

struct TLabelTag {
  std::string name;
  std::optional<TAlignment> alignment;  // set: an alignment tag; empty: a text insertion
};

struct TTaggedLine {
  std::string text;                     // what is left to draw
  int fontItem = -1;                    // the font item in force, -1 for none
  std::optional<TAlignment> alignment;  // the last alignment tag found
};

// Upper case of the ASCII letters a to z; every other byte unchanged.
std::string UpperAscii(std::string text);

// Byte position of the first "<name>" in line (letter case ignored), or
// std::string::npos; an empty name is never found.
std::size_t FindTag(const std::string& line, const std::string& name);

// insertText(i) gives the text that label item i inserts.
TTaggedLine ProcessTags(std::string line, const std::vector<std::string>& fontNames,
                        const std::vector<TLabelTag>& labels,
                        const std::function<std::string(std::size_t)>& insertText);
