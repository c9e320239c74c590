// NamedLock: a per-user named lock that tells whether the name is taken.
//
// Taking the lock never waits: the constructor either gets it or finds that
// another process of the same user holds it. The lock goes with its holder:
// when the holding process ends, however it ends, the name is free again.
//
// On Linux the lock is an advisory lock on the file <name>.lock in the
// user's private runtime folder (RuntimeFolder.h: one nobody else can make
// or enter); on Windows it is a named mutex of the session.
#pragma once

#include <string>

class TNamedLock {
 public:
  // Tries once to take the lock called name.
  explicit TNamedLock(const std::string& name);
  ~TNamedLock();  // gives the lock up if held
  TNamedLock(const TNamedLock&) = delete;
  TNamedLock& operator=(const TNamedLock&) = delete;

  // True when this object holds the lock.
  bool Held() const { return held_; }
  // True when another process holds it. Neither Held nor Taken: the lock
  // could not be made at all (no runtime folder, a full disk).
  bool Taken() const { return taken_; }

  // The folder of the lock files (Linux), created when missing; empty when
  // there is none we can trust (RuntimeFolder.h).
  static std::string LockFolder();

 private:
  bool held_ = false;
  bool taken_ = false;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// The current user's id as text (the numeric id on Unix, the account name
// on Windows), for names that must differ between users.
std::string CurrentUserId();

// Takes the lock called name for the rest of the process's life; the result
// is only informative (nothing waits on the lock or tests it).
bool HoldNamedLockUntilExit(const std::string& name);
