// FileNameText: a file name as the exports write it into their text.
//
// Save dialogs hand back names in the file system's own encoding (UTF-8 on
// Linux), while page titles and text-file stems are 8-bit Latin-1 text like
// every other text the exports write. FileNameToText decodes the name the
// way the file system does and gives each character Latin-1 cannot hold as
// "?" (one "?" per character, also for characters outside the Basic
// Multilingual Plane). Folder separators and dots are kept, so the stem
// rule of the builders works on the result. Nothing throws but bad_alloc.
#pragma once

#include <string>

std::string FileNameToText(const std::string& nativeName);

// The same name as UTF-8, every character kept (a byte the file system's
// encoding cannot decode becomes U+FFFD), for the files written in UTF-8.
std::string FileNameToUtf8(const std::string& nativeName);
