// PeerText: the text rules the files for other programs share
// (PeerPaletteFiles.h): the description's lines, Latin-1 to UTF-8, and the
// colours as hex. Pure; nothing throws but bad_alloc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "colour/zox_wrn_utilz.h"

// The lines of text, split at CR LF, CR or LF: "" has none, "a\r\n" has
// "a" and "". The views point into text.
std::vector<std::string_view> TextLines(std::string_view text);

// Each byte a Latin-1 character (U+0000..U+00FF), written as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// Every control character but tab (bytes below 0x20) as a space.
std::string ControlsAsSpaces(std::string_view text);

// "#ff8000" for (255, 128, 0).
std::string LowerHexColour(ColorRef colour);
