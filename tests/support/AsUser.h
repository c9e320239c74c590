// Runs part of a test as an ordinary user, in a child process, where who
// owns a file matters: root passes every permission check. As root the
// child takes the ids of a user made up for the test (kUser; kOther is a
// second one, for files of someone else), otherwise it keeps ours. With a
// set-up step, the child first gets mounts of its own (read-only binds, a
// small disk), made in its own mount namespace, so nothing of the machine's
// changes.
//
// The child reports key=value lines (Note); the parent gets them, and how
// the child ended, as an Outcome; a child given a timeout is killed when it
// runs past it, so a test of something that would hang fails instead.
// Only the forking thread lives on in the child: fork before other threads
// hold locks the child needs.
//
// No Qt; Linux.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// As the tests started: a child in a user namespace of its own is root
// there, but not as far as these tests are concerned.
inline bool IsRoot() {
  static const bool root = geteuid() == 0;
  return root;
}

// Made-up ids (no account needed); each user's group has its number.
inline constexpr uid_t kUser = 40001;
inline constexpr uid_t kOther = 40002;

inline uid_t User() { return IsRoot() ? kUser : geteuid(); }
inline gid_t UserGroup() { return IsRoot() ? gid_t(kUser) : getegid(); }

// True, after a line on the test's output, when a case of a table needs
// root (files of another user) and the tests do not run as root.
inline bool SkippedWithoutRoot(bool needsRoot, const std::string& what) {
  if (!needsRoot || IsRoot()) return false;
  std::cout << "[ SKIPPED  ] " << what << ": making another user's file needs root\n";
  return true;
}

// Owner and mode of a file made for a test (links themselves: lchown).
inline void Own(const std::filesystem::path& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
}
inline void Mode(const std::filesystem::path& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0) << path; }

// What a child reported: key=value lines, and how it ended.
struct Outcome {
  int signal = 0;         // the signal that ended it; 0: it ended by itself
  bool timedOut = false;  // killed at the timeout
  std::map<std::string, std::string> notes;

  std::string Note(const std::string& key) const {
    auto it = notes.find(key);
    return it == notes.end() ? std::string("(none)") : it->second;
  }
  int Error(const std::string& key = "save") const { return std::atoi(Note(key + ".error").c_str()); }
  bool Skipped() const { return notes.count("skip") != 0; }
};

inline int gReportFd = -1;

inline void Note(const std::string& key, const std::string& value) {
  const std::string line = key + "=" + value + "\n";
  if (write(gReportFd, line.data(), line.size()) != ssize_t(line.size())) _exit(5);
}

// In the child, as root or as ourselves: mounts of our own from here on.
inline bool PrivateMounts() {
  if (IsRoot()) {
    if (unshare(CLONE_NEWNS) != 0) return false;
  } else {
    // A user namespace of our own lets an ordinary user mount; we are its root.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto put = [](const char* file, const std::string& text) {
      std::ofstream out(file);
      out << text;
      out.close();
      return bool(out);
    };
    if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

struct TChildOptions {
  bool asUser = true;           // false: the child keeps our ids
  std::function<void()> setUp;  // set, the child first gets mounts of its own and runs it with its rights
  int timeoutSeconds = 0;       // more than 0: a child still running then is killed (Outcome::TimedOut)
};

// Runs body in a child process, by default as the ordinary user. With a
// set-up step, the child first gets mounts of its own and runs it with the
// rights it has (root's or its namespace's), then gives them up.
inline Outcome InChild(const std::function<void()>& body, const TChildOptions& options = {}) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    gReportFd = fds[1];
    if (options.setUp) {
      if (!PrivateMounts()) {
        Note("skip", std::string("no mount namespace here: ") + std::strerror(errno));
        _exit(0);
      }
      options.setUp();
    }
    if (options.asUser && IsRoot() &&
        (setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 || setresuid(kUser, kUser, kUser) != 0)) {
      Note("fatal", std::string("cannot take the user's ids: ") + std::strerror(errno));
      _exit(0);
    }
    std::signal(SIGXFSZ, SIG_IGN);  // a size limit reached is EFBIG, not the end of the child
    try {
      body();
    } catch (const std::exception& e) {
      Note("fatal", e.what());
    }
    _exit(0);
  }
  close(fds[1]);
  Outcome outcome;
  std::string text;
  char chunk[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  for (;;) {
    int wait = -1;
    if (options.timeoutSeconds > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      wait = int(std::max<long long>(0, left.count()));
    }
    pollfd ready{fds[0], POLLIN, 0};
    const int got = poll(&ready, 1, wait);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) {
      kill(pid, SIGKILL);
      outcome.timedOut = true;
      break;
    }
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, std::size_t(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  for (std::size_t at = 0, eol; (eol = text.find('\n', at)) != std::string::npos; at = eol + 1) {
    const std::string line = text.substr(at, eol - at);
    const std::size_t eq = line.find('=');
    outcome.notes[line.substr(0, eq)] = line.substr(eq + 1);
  }
  EXPECT_EQ(outcome.Note("fatal"), "(none)");
  return outcome;
}

// Runs body in a child process as the ordinary user (see InChild).
inline Outcome AsUser(const std::function<void()>& body, const std::function<void()>& setUp = nullptr) {
  return InChild(body, {true, setUp, 0});
}
