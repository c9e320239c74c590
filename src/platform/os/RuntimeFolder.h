// RuntimeFolder: the current user's private folder for the single-instance
// lock and the hand-over channel (NamedLock.h, LocalChannel.h).
//
// A folder is taken only when lstat shows a directory itself (no symbolic
// link) that the user owns and that gives group and others no access:
// nobody else can have made it, and nobody else can put a lock or a socket
// into it. Which folder wins:
//
//   1. $XDG_RUNTIME_DIR, when it is such a folder: the session's own folder,
//      made by the login manager, local to the machine.
//   2. Otherwise <cache>/mavisto/run-<host>, <cache> being the cache folder
//      of XdgFolders.h ($XDG_CACHE_HOME or ~/.cache); missing folders are
//      made with mode 0700, and our own run folder is set back to 0700. One
//      per machine: with a home shared over the network, a copy on one
//      machine must not take the lock of a copy on another, whose channel
//      it could not reach.
//   3. Neither: empty, and the caller runs without the guard.
//
// A shared temporary folder (such as /tmp/runtime-<user>) is never used:
// anyone can make that name first. On Windows: empty (the lock and the
// channel are named objects of the session there).
#pragma once

#include <string>

std::string PrivateRuntimeFolder();
