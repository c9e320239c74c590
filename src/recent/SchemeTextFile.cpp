// The plain text export (see zoxqcs2_utilz.h).
#include "recent/MakerSite.h"
#include "recent/zoxqcs2_utilz.h"

#include <string>

namespace {

constexpr std::string_view LineBreak = "\r\n";
constexpr std::string_view Rule = "--------------------------------";

void AddLine(std::string& text, std::string_view line) {
  text += line;
  text += LineBreak;
}

// A count of zero or less adds nothing.
void AddEmptyLines(std::string& text, int count) {
  for (int i = 0; i < count; ++i) text += LineBreak;
}

}  // namespace

std::string BuildTextFile(std::string_view generator, std::string_view description, std::string_view fileName,
                          const std::vector<ColorRef>& palette) {
  std::string text;
  text.reserve(256 + description.size() + palette.size() * 140);

  AddLine(text, SchemeTitleFromFileName(fileName));
  AddLine(text, std::to_string(palette.size()) + " colors");
  AddLine(text, description);  // its own CR LF pairs go through as they are
  AddEmptyLines(text, 3);

  for (std::size_t i = 0; i < palette.size(); ++i) {
    const ColorRef colour = palette[i];
    AddLine(text, "Color " + std::to_string(i + 1));
    AddLine(text, Rule);
    AddLine(text, "RGB: " + FormatColor(colour, ccRGB));
    AddLine(text, "HEX: #" + FormatColor(colour, ccHEX));
    AddLine(text, "CMYK: " + FormatColor(colour, ccCMYK));
    AddLine(text, "HSB: " + FormatColor(colour, ccHSB));
    AddLine(text, Rule);
    AddEmptyLines(text, 2);
  }

  AddEmptyLines(text, 2);
  AddLine(text, "Colors collected with: " + std::string(generator));
  AddLine(text, "Visit : " + std::string(MakerSiteHost) + " for more color schemes");
  AddEmptyLines(text, 1);
  return text;
}
