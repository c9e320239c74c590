// The CSS variables export (see PeerPaletteFiles.h).
#include "recent/PeerPaletteFiles.h"
#include "recent/PeerText.h"

namespace {

// A space parts every "*/", so the comment ends only where it is closed.
std::string CommentSafe(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 8);
  for (std::size_t i = 0; i < line.size(); ++i) {
    out += line[i];
    if (line[i] == '*' && i + 1 < line.size() && line[i + 1] == '/') out += ' ';
  }
  return out;
}

}  // namespace

std::string BuildCssVariablesFile(std::string_view description, const std::vector<ColorRef>& palette) {
  std::string text;
  text.reserve(64 + 2 * description.size() + palette.size() * 28);
  text += "@charset \"UTF-8\";\n";
  if (!description.empty()) {
    text += "/*\n";
    for (std::string_view line : TextLines(description)) {
      // The space after the star keeps a line that starts with "/" from closing the comment.
      text += line.empty() ? " *" : " * ";
      text += CommentSafe(ControlsAsSpaces(Latin1ToUtf8(line)));
      text += '\n';
    }
    text += " */\n";
  }
  text += ":root {\n";
  for (std::size_t i = 0; i < palette.size(); ++i) {
    text += "  --pick-";
    text += std::to_string(i + 1);
    text += ": ";
    text += LowerHexColour(palette[i]);
    text += ";\n";
  }
  text += "}\n";
  return text;
}
