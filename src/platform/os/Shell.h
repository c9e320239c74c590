// Shell: what the program asks of the desktop's shell and user account.
//
// OpenURL hands a web address to the desktop's default handler (the
// browser) and returns at once; false when the desktop refuses it or the
// address is empty. An address without a scheme ("www.example.com") is
// read as the desktop would read it typed into a browser. Tests put a hook
// in place so no browser is started: while a hook is set, OpenURL only
// calls it and returns its answer.
//
// The registered owner is the account's full name (the first field of the
// account's comment, as the desktop shows it), or the login name when the
// account has no full name; the registered organization comes from the
// environment variable ORGANIZATION and is empty when it is not set. All
// texts are 8-bit (Latin-1, "?" for characters it cannot hold), at most
// 255 characters, read afresh at each call.
#pragma once

#include <functional>
#include <string>

bool OpenURL(const std::string& url);

using TOpenURLHook = std::function<bool(const std::string& url)>;
// An empty hook restores the desktop's handler.
void SetOpenURLHook(TOpenURLHook hook);

std::string LoginName();
std::string RegisteredOwner();
std::string RegisteredOrganization();
