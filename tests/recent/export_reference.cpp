// export_reference: prints the bytes one of the palette exports must hold,
// straight from the builders, so that a test can compare the file the
// running program wrote with them byte for byte, or hand the file to the
// program that reads that format.
//
//   export_reference KIND TITLE FILENAME DESCRIPTION [#RRGGBB ...]
//
// KIND is the ExportKind's number: 0 QCS colour scheme, 1 HTML page, 2 text
// file, 3 GIMP palette, 4 CSS variables, 5 JSON tokens. TITLE is the
// application title the program names as generator; FILENAME is the name
// chosen in the save dialog (its folder is dropped by the builders; UTF-8
// for the GIMP palette, Latin-1 for the others, as the writers pass it);
// DESCRIPTION is the Latin-1 text the writers get, so its line breaks must
// already be CR LF; "@PATH" takes it from the bytes of the file PATH (a NUL
// cannot travel as an argument). The colours follow oldest first. The
// file's bytes go to standard output unchanged; a bad argument prints the
// usage and gives 2.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "recent/ExportKind.h"
#include "recent/PeerPaletteFiles.h"
#include "recent/zoxqcs2_utilz.h"

namespace {

constexpr int kUsageError = 2;

int Usage() {
  std::fputs("usage: export_reference KIND TITLE FILENAME DESCRIPTION [#RRGGBB ...]\n", stderr);
  return kUsageError;
}

// "#RRGGBB" as a ColorRef (0x00BBGGRR); false for anything else.
bool ParseColour(std::string_view text, ColorRef& colour) {
  if (text.size() != 7 || text[0] != '#') return false;
  unsigned value = 0;
  for (char ch : text.substr(1)) {
    unsigned digit = 0;
    if (ch >= '0' && ch <= '9')
      digit = unsigned(ch - '0');
    else if (ch >= 'A' && ch <= 'F')
      digit = unsigned(ch - 'A' + 10);
    else if (ch >= 'a' && ch <= 'f')
      digit = unsigned(ch - 'a' + 10);
    else
      return false;
    value = value * 16 + digit;
  }
  const unsigned red = value >> 16, green = (value >> 8) & 0xFF, blue = value & 0xFF;
  colour = ColorRef(red | green << 8 | blue << 16);
  return true;
}

// The description argument, or the bytes of the file it names after "@".
bool ReadDescription(std::string_view argument, std::string& description) {
  if (!argument.starts_with('@')) {
    description = argument;
    return true;
  }
  std::ifstream in(std::string(argument.substr(1)), std::ios::binary);
  description.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && in.is_open();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  const std::string_view kind = argv[1];
  const std::string_view title = argv[2];
  const std::string_view fileName = argv[3];
  std::string description;
  if (!ReadDescription(argv[4], description)) return Usage();
  std::vector<ColorRef> palette;
  for (int i = 5; i < argc; ++i) {
    ColorRef c = 0;
    if (!ParseColour(argv[i], c)) return Usage();
    palette.push_back(c);
  }
  if (kind.size() != 1 || kind[0] < '0' || kind[0] > '9') return Usage();
  std::string bytes;
  switch (ExportKind(kind[0] - '0')) {
    case ekQcsFile: bytes = BuildQcsFile(title, description, palette); break;
    case ekHtmlPage: bytes = BuildPageFile(title, description, fileName, palette); break;
    case ekTextFile: bytes = BuildTextFile(title, description, fileName, palette); break;
    case ekGimpPalette: bytes = BuildGimpPaletteFile(description, fileName, palette); break;
    case ekCssVariables: bytes = BuildCssVariablesFile(description, palette); break;
    case ekJsonTokens: bytes = BuildJsonTokensFile(description, palette); break;
    default: return Usage();
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
