// QCS record and the page title / file stem rule (see zoxqcs2_utilz.h).
#include "recent/zoxqcs2_utilz.h"

#include <filesystem>

namespace {

constexpr char QcsSeparator = ';';
constexpr char QcsListSeparator = '`';
constexpr std::string_view QcsFormatTag = "QCS2";
constexpr std::string_view QcsClosingTag = "TelmorQCSFile-8";

// Scrambled bytes stay printable: anything above 126 is folded back by 101
// into 26..126, never reaching CR or LF.
constexpr int ScrambleCeiling = 126;
// Folding turns 127 into 26, so the range holds only for sums of at least 26. Both callers ensure
// that by adding byte values to a start of 32 or to an already folded value.
constexpr int ScrambleFold = 101;

// A loop is needed because one step may not be enough: 255 + 126 = 381 goes to 280, 179, then 78.
int Fold(int value) {
  while (value > ScrambleCeiling) value -= ScrambleFold;
  return value;
}

// char may be signed; the scramble works on byte values 0..255.
int ByteValue(char c) { return static_cast<unsigned char>(c); }

}  // namespace

std::string ColorToHexBGR(ColorRef colour) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string hex(6, '0');
  // Digits are filled from the right, lowest four bits first, so red ends up last: red 255, green
  // 128, blue 0 gives "0080FF". Bits above the low 24 are dropped.
  for (int i = 5; i >= 0; --i) {
    hex[static_cast<std::size_t>(i)] = digits[colour & 0xF];
    colour >>= 4;
  }
  return hex;
}

std::string ScrambleQcsText(std::string_view plainText) {
  std::string out;
  out.reserve(plainText.size() + 1);

  int check = ' ';
  // The check depends on the sum of the bytes, not their order. For "abc", 32 + 97 folds to 28, +
  // 98 gives 126, which stays, and + 99 folds to 124, "|". Empty text yields a single space.
  for (char c : plainText) check = Fold(check + ByteValue(c));
  out.push_back(static_cast<char>(check));

  // Each byte is chained to the already scrambled byte before it.
  int previous = check;
  for (char c : plainText) {
    // The check seeds the chain, so even the first byte depends on the whole text: 97 + 124 = 221
    // folds to 120, "x".
    previous = Fold(ByteValue(c) + previous);
    out.push_back(static_cast<char>(previous));
  }
  return out;
}

std::string ComposeQcsText(std::string_view generator, std::string_view description, std::string_view countText,
                           const std::vector<ColorRef>& colours, const std::vector<std::string>& names) {
  std::string record;
  // Only a capacity estimate; longer names or texts still fit because the string grows.
  record.reserve(64 + colours.size() * 15 + description.size());

  record += QcsFormatTag;
  record += QcsSeparator;
  record += countText;
  record += QcsSeparator;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (i > 0) record += QcsListSeparator;
    record += ColorToHexBGR(colours[i]);
  }
  record += QcsSeparator;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) record += QcsListSeparator;
    record += names[i];
  }
  record += QcsSeparator;
  record += description;
  record += QcsSeparator;
  record += generator;
  record += QcsSeparator;
  record += QcsClosingTag;

  // Scrambling comes last so that the check covers every field, separators included.
  return ScrambleQcsText(record);
}

std::string BuildQcsFile(std::string_view generator, std::string_view description,
                         const std::vector<ColorRef>& palette) {
  std::vector<std::string> names;
  names.reserve(palette.size());
  for (std::size_t i = 1; i <= palette.size(); ++i) names.push_back("Color " + std::to_string(i));

  // The line end is added after scrambling; inside the record it would be folded into ordinary
  // characters.
  return ComposeQcsText(generator, description, std::to_string(palette.size()), palette, names) + "\r\n";
}

std::string SchemeTitleFromFileName(std::string_view fileName) {
  constexpr char nativeSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
  const std::size_t folderEnd = fileName.find_last_of(nativeSeparator == '/' ? "/" : "/\\");
  const std::string_view name = folderEnd == std::string_view::npos ? fileName : fileName.substr(folderEnd + 1);

  // A leading dot starts a hidden name, not an extension; "." and ".." have none.
  const std::size_t dot = name.rfind('.');
  // ".." needs its own test: its last dot is at 1, so both dots would be removed as extensions,
  // leaving an empty title.
  if (dot == std::string_view::npos || dot == 0 || name == "..") return std::string(name);
  const std::string_view extension = name.substr(dot);

  std::string title;
  title.reserve(name.size());
  std::size_t from = 0;
  // The extension holds at least its dot, so each hit moves forward and the loop ends. Matches
  // inside the name go too: "a.tar.t" loses ".t" twice and becomes "aar".
  for (std::size_t hit = name.find(extension); hit != std::string_view::npos; hit = name.find(extension, from)) {
    title += name.substr(from, hit - from);
    from = hit + extension.size();
  }
  title += name.substr(from);
  return title;
}
