// Clipbrd: plain 8-bit text on the desktop clipboard.
//
// The text is taken as Latin-1 bytes and replaces whatever the clipboard
// held, as plain text only. A clipboard that cannot be had stays as it was,
// silently.
#pragma once

#include <string>

void CopyTextToClipboard(const std::string& text);
// The clipboard's plain text as Latin-1 ("?" for what it cannot hold).
std::string ClipboardText();
