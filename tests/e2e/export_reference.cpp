// export_reference: prints the bytes one of the three palette exports must
// hold, straight from the builders, so that a journey can compare the file
// the running program wrote with them byte for byte.
//
//   export_reference KIND TITLE FILENAME DESCRIPTION [#RRGGBB ...]
//
// KIND is 0 (QCS colour scheme), 1 (HTML page) or 2 (text file); TITLE is
// the application title the program names as generator; FILENAME is the
// name chosen in the save dialog (its folder is dropped by the builders);
// DESCRIPTION is taken as the writers get it, so its line breaks must
// already be CR LF. The colours follow oldest first. The file's bytes go to
// standard output unchanged; a bad argument prints the usage and gives 2.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  const std::string_view kind = argv[1];
  const std::string_view title = argv[2];
  const std::string_view fileName = argv[3];
  const std::string_view description = argv[4];
  std::vector<ColorRef> palette;
  for (int i = 5; i < argc; ++i) {
    ColorRef c = 0;
    if (!ParseColour(argv[i], c)) return Usage();
    palette.push_back(c);
  }
  std::string bytes;
  if (kind == "0")
    bytes = BuildQcsFile(title, description, palette);
  else if (kind == "1")
    bytes = BuildPageFile(title, description, fileName, palette);
  else if (kind == "2")
    bytes = BuildTextFile(title, description, fileName, palette);
  else
    return Usage();
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
