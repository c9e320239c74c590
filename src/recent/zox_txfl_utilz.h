// zox_txfl_utilz: a dynamic array of strings and the splitter that fills it.
//
// Texts are 8-bit strings; lengths and positions are in bytes. SplitToArray
// returns a new array that the caller owns; it never throws except for
// std::bad_alloc. No Qt, no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TZoStringArray = std::vector<std::string>;

// Splits text at each occurrence of delimiter (case-sensitive, searched left
// to right without overlap).
//   - empty text or maximum < 0: empty array;
//   - empty delimiter: one piece, the whole text;
//   - a leading delimiter gives an empty first piece, consecutive delimiters
//     give empty pieces, a trailing delimiter gives no empty last piece:
//     "#FF8000" at "#" is {"", "FF8000"}, "a,,b," at "," is {"a", "", "b"};
//   - maximum > 0 limits the array to that many pieces, the last one holding
//     the rest of the text; 0 means no limit.
TZoStringArray SplitToArray(std::string_view delimiter, std::string_view text, int maximum);
