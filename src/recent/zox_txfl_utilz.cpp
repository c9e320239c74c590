#include "recent/zox_txfl_utilz.h"

TZoStringArray SplitToArray(std::string_view delimiter, std::string_view text, int maximum) {
  TZoStringArray pieces;
  if (text.empty() || maximum < 0) return pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  const auto limit = static_cast<std::size_t>(maximum);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t found = text.find(delimiter, start);
    if (found == std::string_view::npos || (limit > 0 && pieces.size() == limit - 1)) {
      pieces.emplace_back(text.substr(start));
      break;
    }
    pieces.emplace_back(text.substr(start, found - start));
    // Landing exactly on the end means the text ended with a delimiter,
    // which adds no empty piece.
    start = found + delimiter.size();
  }
  return pieces;
}
