// XdgFolders: the per-user base folders of the XDG base directory rules,
// the one place the program reads their variables.
//
//   folder           variable           when the variable is unusable
//   configuration    XDG_CONFIG_HOME    <home>/.config
//   cache            XDG_CACHE_HOME     <home>/.cache
//   runtime          XDG_RUNTIME_DIR    none (empty)
//
// A variable counts only when it holds an absolute path: the rules call a
// relative one invalid, and taking it would put the folder under whatever
// folder the program was started from. Unset, empty and relative values
// are all ignored alike. The home is $HOME when that is absolute, else the
// account's home folder from the user database; empty when neither is.
// Trailing slashes are dropped. Nothing is created or checked on disk,
// except by MakeMissingFolders.
// No Qt; POSIX.
#pragma once

#include <string>

std::string HomeFolder();
std::string XdgConfigHome();
std::string XdgCacheHome();
std::string XdgRuntimeDir();

// Makes each missing folder of the absolute path with mode 0700, the rules'
// mode for folders made on the way to a file; folders already there stay as
// they are. False with errno set when one cannot be made.
bool MakeMissingFolders(const std::string& path);
