// The GIMP palette export (see PeerPaletteFiles.h).
#include <cstdio>

#include "recent/PeerPaletteFiles.h"
#include "recent/PeerText.h"
#include "recent/zoxqcs2_utilz.h"

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// "255 128   0\t#FF8000": channels right-aligned in three columns, as GIMP
// writes its own palettes.
std::string ColourRow(ColorRef colour) {
  char channels[16];
  std::snprintf(channels, sizeof channels, "%3u %3u %3u\t#", colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
  std::string row = channels;
  row += ColorToHex(colour);
  return row;
}

}  // namespace

std::string BuildGimpPaletteFile(std::string_view description, std::string_view fileName,
                                 const std::vector<ColorRef>& palette) {
  const std::vector<std::string_view> lines = TextLines(description);
  std::string name = ControlsAsSpaces(Latin1ToUtf8(lines.empty() ? std::string_view() : lines[0]));
  if (Trimmed(name).empty()) name = ControlsAsSpaces(SchemeTitleFromFileName(fileName));

  std::string text;
  text.reserve(64 + 2 * description.size() + palette.size() * 20);
  text += "GIMP Palette\nName: ";
  text += Trimmed(name);
  text += "\nColumns: 6\n";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    text += lines[i].empty() ? "#" : "# ";
    text += ControlsAsSpaces(Latin1ToUtf8(lines[i]));
    text += '\n';
  }
  for (ColorRef colour : palette) {
    text += ColourRow(colour);
    text += '\n';
  }
  return text;
}
