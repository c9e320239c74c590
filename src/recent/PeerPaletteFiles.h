// PeerPaletteFiles: the palette as other programs read it, built as bytes.
//
//   GIMP palette   .gpl   paint programs (GIMP, Inkscape, Krita, ...)   BuildGimpPaletteFile
//   CSS variables  .css   style sheets: one custom property a colour    BuildCssVariablesFile
//   JSON tokens    .json  design tokens (DTCG draft format)             BuildJsonTokensFile
//
// Pure functions like the builders of zoxqcs2_utilz.h (no Qt, no files, no
// state; total over any input; nothing throws but bad_alloc), with the
// palette oldest first and an empty palette giving a valid file without
// colours.
//
// Bytes. The program's 8-bit text is Latin-1, but these readers take UTF-8:
// GIMP decodes a palette as UTF-8, and CSS and JSON files without a label
// are UTF-8 too. So each builder takes the description in Latin-1, as the
// memo holds it, and writes it in UTF-8 (one to two bytes a character; an
// 8-bit description always has a UTF-8 form, so every file is valid UTF-8).
// No byte-order mark. Lines end in LF alone: GIMP keeps a CR of a CR LF in
// the colour names it reads.
//
// The description's lines are separated by CR LF, CR or LF; a file never
// holds them raw where they could end a comment or a name. Per format:
//
//   GIMP   "GIMP Palette", "Name: " + the description's first line, or the
//          file stem when that line is blank; "Columns: 6"; one "# " line a
//          further line of the description ("#" for an empty one); then
//          one row a colour, "%3d %3d %3d<TAB>#RRGGBB" (the name is the HEX
//          value). In the name and comments each character below U+0020
//          but tab is written as a space (a NUL would cut GIMP's name
//          short), and the name loses the spaces and tabs at its ends, as
//          GIMP trims them on reading.
//   CSS    `@charset "UTF-8";`, the description as one comment, one
//          " * " line a line of it (" *" for an empty one), between "/*" and
//          " */" lines; then ":root {" with "  --pick-i: #rrggbb;" a colour
//          and "}". A "*/" of the description is written "* /", so nothing
//          in it ends the comment; characters below U+0020 but tab are
//          spaces (CSS reads NUL, CR and form feed as other characters).
//   JSON   one object: "$description" (the description, its lines joined
//          by "\n"; '"', '\' and every character below U+0020 escaped, as
//          JSON requires), then "pick-i": {"$type": "color", "$value":
//          "#rrggbb"} a colour.
//
// The CSS comment and "$description" are left out when the description is
// empty. i counts from 1; hex digits are lower case in CSS and JSON (as
// those formats write them) and upper case in the GIMP names (as every
// other export writes HEX).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "colour/zox_wrn_utilz.h"

// fileName: the name chosen in the save dialog, UTF-8 (FileNameToUtf8); only
// its stem (SchemeTitleFromFileName) is used, as the palette's name when the
// description's first line is blank.
std::string BuildGimpPaletteFile(std::string_view description, std::string_view fileName,
                                 const std::vector<ColorRef>& palette);

std::string BuildCssVariablesFile(std::string_view description, const std::vector<ColorRef>& palette);

std::string BuildJsonTokensFile(std::string_view description, const std::vector<ColorRef>& palette);
