// LockFile: the lock file beside a file that writers of that file take
// while they write it, "<file>.lock", in the form Qt's lock files have, so
// that copies of the program built on either take turns:
//
//   the file is made only where nothing is (O_EXCL); whoever made it holds
//   the lock until it removes it. It holds three lines: the taker's process
//   id, program name and host name.
//
// Taking it never waits longer than the patience given, a moment, for the
// thread that takes it is the window's:
//
//   found at the name                       outcome
//   nothing                                 Held: made, ours until the object goes
//   a plain file (or a link the rule of     stale (its process gone from this host, or
//   LinkRule.h lets into one) of a holder   unchanged for more than 30 s, as Qt judges):
//                                           removed, then taken; else waited for until
//                                           the patience is spent: Busy
//   anything else: a FIFO, a folder, a      NotAFile at once: never opened, never removed,
//   socket, a dangling link, a link to      nothing is waited for
//   another owner's file
//   the folder refuses the new file         Failed, with the error
//
// A fresh lock of another host (a home shared over the network) is not
// stale until its 30 s are up, so it is Busy for a moment and the caller
// goes without. No Qt; POSIX.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/os/LinkRule.h"

enum class TLockState { Held, Busy, NotAFile, Failed };

class TLockFile {
 public:
  // Tries to take the lock file called name for up to patience.
  TLockFile(const std::filesystem::path& name, std::chrono::milliseconds patience);
  ~TLockFile();  // removes it if held
  TLockFile(const TLockFile&) = delete;
  TLockFile& operator=(const TLockFile&) = delete;

  TLockState State() const { return state_; }
  // Busy: who holds it, "process 4242 on host alpha" (what the file says).
  const std::string& Holder() const { return holder_; }
  // Failed: the errno.
  int Error() const { return error_; }

 private:
  // Removes the lock found at leaf when its holder is gone; true when it is.
  bool RemoveIfStale(const std::string& leaf, const TNamedFile& found);

  std::filesystem::path name_;
  TLockState state_ = TLockState::Failed;
  std::string holder_;
  int error_ = 0;
  int folder_ = -1;
  int fd_ = -1;
};

// What is at a lock's name, by the rule of LinkRule.h, for deciding before
// any write is due: Missing or Read, a lock can be taken there (now, or once
// its holder is done); NotAFile or RefusedLink, never.
TNamedFileState LookAtLock(const std::filesystem::path& name);
