// The JSON design tokens export (see PeerPaletteFiles.h).
#include <cstdio>

#include "recent/PeerPaletteFiles.h"
#include "recent/PeerText.h"

namespace {

// A JSON string literal of UTF-8 text: the quote, the backslash and every
// control character escaped, everything else as it is.
std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(ch));
          out += escape;
        } else {
          out += ch;
        }
    }
  }
  return out + '"';
}

}  // namespace

std::string BuildJsonTokensFile(std::string_view description, const std::vector<ColorRef>& palette) {
  std::vector<std::string> members;
  members.reserve(palette.size() + 1);
  if (!description.empty()) {
    std::string joined;
    const std::vector<std::string_view> lines = TextLines(description);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i) joined += '\n';
      joined += Latin1ToUtf8(lines[i]);
    }
    members.push_back("\"$description\": ");
    members.back() += JsonString(joined);
  }
  for (std::size_t i = 0; i < palette.size(); ++i) {
    std::string& token = members.emplace_back("\"pick-");
    token += std::to_string(i + 1);
    token += "\": {\"$type\": \"color\", \"$value\": \"";
    token += LowerHexColour(palette[i]);
    token += "\"}";
  }

  if (members.empty()) return "{}\n";
  std::string text = "{\n";
  for (std::size_t i = 0; i < members.size(); ++i) {
    text += "  ";
    text += members[i];
    text += i + 1 < members.size() ? ",\n" : "\n";
  }
  text += "}\n";
  return text;
}
