// zoxqcs2_utilz: the contents of the three palette exports, built as bytes.
//
// Every function here is pure (no Qt, no files, no state) and returns the
// exact bytes that go to disk; writing them is SafeFileWriter's job.
//
// Text is 8-bit: one byte per character, Latin-1 in this program. The
// description, generator and file names are passed through byte for byte,
// nothing is escaped. Line breaks inside a description must already be CR LF;
// the builders add CR LF wherever a file ends a line.
//
// Palettes are std::vector<ColorRef> (0x00BBGGRR), oldest pick first. The
// saving UI only offers a non-empty palette, but every function is total:
// an empty palette simply gives zero colours.
//
// Exports:
//   QCS colour scheme  one scrambled line + CR LF             BuildQcsFile
//   XHTML page         one line (head, blocks, foot) + CR LF  BuildPageFile
//   text file          the values line by line, CR LF each    BuildTextFile
// Nothing throws except std::bad_alloc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "colour/zox_wrn_utilz.h"

// ---- QCS colour scheme ------------------------------------------------------

// Blue, green, red as two upper-case hex digits each: the low 24 bits of the
// ColorRef. Pure red gives "0000FF", (18, 52, 86) gives "563412".
std::string ColorToHexBGR(ColorRef colour);

// One check byte followed by the chained bytes of plainText: the result is one
// byte longer than the input and every byte lies in 26..126, so it never holds
// a line break. "abc" gives "|xus".
std::string ScrambleQcsText(std::string_view plainText);

// The scrambled record
//   "QCS2;" count ";" colours ";" names ";" description ";" generator ";TelmorQCSFile-8"
// where colours are ColorToHexBGR values and names the given texts, each list
// joined by "`" (backquote). countText is the decimal colour count.
std::string ComposeQcsText(std::string_view generator, std::string_view description, std::string_view countText,
                           const std::vector<ColorRef>& colours, const std::vector<std::string>& names);

// Whole .qcs file: ComposeQcsText with the names "Color 1" .. "Color n" and
// n = palette size, then CR LF.
std::string BuildQcsFile(std::string_view generator, std::string_view description,
                         const std::vector<ColorRef>& palette);

// ---- Page title and file stem ----------------------------------------------

// The chosen file name without its folder, with every occurrence of its
// extension (last dot and what follows) removed, case-sensitively:
// "/tmp/Spring.html" gives "Spring", "x.html.html" gives "x". Folders end at
// '/' (and also at '\\' where that is the native separator). A name without
// a dot, or whose only dot leads it (".profile"), has no extension and is
// kept whole.
std::string SchemeTitleFromFileName(std::string_view fileName);

// ---- XHTML page --------------------------------------------------------------

// The page text: the head piece with the page title, web address, generator,
// countText + " colors" and the description filled in (in that order, so a
// value inserted early is subject to the later tokens), one block per colour
// and the foot piece. No line break anywhere unless the description has one.
std::string BuildSchemePage(std::string_view generator, std::string_view description, std::string_view pageTitle,
                            std::string_view countText, const std::vector<ColorRef>& colours);

// Whole .html file: BuildSchemePage with the title taken from fileName
// (SchemeTitleFromFileName) and n = palette size, then CR LF.
std::string BuildPageFile(std::string_view generator, std::string_view description, std::string_view fileName,
                          const std::vector<ColorRef>& palette);

// ---- Text file ---------------------------------------------------------------

// Whole .txt file, each line ended by CR LF: the file stem (from fileName as
// for the page title), "n colors", the description, three empty lines; per
// colour "Color i", 32 hyphens, the RGB, HEX, CMYK and HSB values, the hyphens
// and two empty lines; then two empty lines, "Colors collected with: " +
// generator, the visit line naming the maker's host, and one empty line.
std::string BuildTextFile(std::string_view generator, std::string_view description, std::string_view fileName,
                          const std::vector<ColorRef>& palette);
