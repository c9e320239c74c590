#include "platform/os/ClipboardKeeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "platform/os/XcbAtom.h"
#include "platform/classlib/QtBridge.h"

extern char** environ;

namespace {

// ---------------------------------------------------------------- xcb helpers

struct Atoms {
  explicit Atoms(xcb_connection_t* c)
      : clipboard(InternAtom(c, "CLIPBOARD")),
        targets(InternAtom(c, "TARGETS")),
        timestamp(InternAtom(c, "TIMESTAMP")),
        utf8(InternAtom(c, "UTF8_STRING")),
        text(InternAtom(c, "TEXT")),
        plainUtf8(InternAtom(c, "text/plain;charset=utf-8")),
        plain(InternAtom(c, "text/plain")),
        multiple(InternAtom(c, "MULTIPLE")),
        atomPair(InternAtom(c, "ATOM_PAIR")) {}
  xcb_atom_t clipboard, targets, timestamp, utf8, text, plainUtf8, plain, multiple, atomPair;
};

// A Latin-1 byte is also its code point, at most U+00FF, so it needs one or two UTF-8 bytes; hence
// the doubled reserve.
std::string Utf8FromLatin1(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size() * 2);
  for (unsigned char ch : latin1) {
    if (ch < 0x80) {
      out += char(ch);
    } else {
      // For example 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      out += char(0xC0 | (ch >> 6));
      out += char(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

// Puts the text in the form target asks for into property of the
// requestor's window, in a single request (the text is capped well below the
// request size); false for a target the text has no form for.
bool Convert(xcb_connection_t* c, const Atoms& a, xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
             xcb_timestamp_t since, const std::string& latin1, const std::string& utf8) {
  auto put = [&](xcb_atom_t type, std::uint8_t format, std::uint32_t count, const void* data) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, type, format, count, data);
    return true;
  };
  if (target == a.targets) {
    const xcb_atom_t list[] = {a.targets,   a.timestamp,     a.multiple, a.utf8,
                               a.plainUtf8, XCB_ATOM_STRING, a.text,     a.plain};
    return put(XCB_ATOM_ATOM, 32, std::uint32_t(std::size(list)), list);
  }
  if (target == a.timestamp) return put(XCB_ATOM_INTEGER, 32, 1, &since);
  if (target == a.utf8 || target == a.plainUtf8) return put(target, 8, std::uint32_t(utf8.size()), utf8.data());
  if (target == XCB_ATOM_STRING || target == a.text || target == a.plain)
    return put(XCB_ATOM_STRING, 8, std::uint32_t(latin1.size()), latin1.data());
  return false;
}

// MULTIPLE: the requestor's property lists (target, property) pairs; each is
// converted on its own, and a pair that cannot be has its property put to
// None in the list written back.
bool ConvertMultiple(xcb_connection_t* c, const Atoms& a, xcb_window_t requestor, xcb_atom_t property,
                     xcb_timestamp_t since, const std::string& latin1, const std::string& utf8) {
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  if (!r) return false;
  std::vector<xcb_atom_t> pairs;
  if (r->format == 32) {
    auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    pairs.assign(data, data + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  if (pairs.empty() || pairs.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    // A MULTIPLE inside MULTIPLE would recurse on the requestor's say.
    if (pairs[i] == a.multiple || pairs[i + 1] == XCB_ATOM_NONE ||
        !Convert(c, a, requestor, pairs[i], pairs[i + 1], since, latin1, utf8))
      pairs[i + 1] = XCB_ATOM_NONE;
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, a.atomPair, 32, std::uint32_t(pairs.size()),
                      pairs.data());
  return true;
}

// One answer to one request: the data goes into the requestor's property,
// then the notify says where it is, or that there is nothing (property none).
void Answer(xcb_connection_t* c, const Atoms& a, const xcb_selection_request_event_t& req, xcb_timestamp_t since,
            const std::string& latin1, const std::string& utf8) {
  // An obsolete client names no property: the target is the property then.
  const xcb_atom_t property = req.property != XCB_ATOM_NONE ? req.property : req.target;
  const bool current = req.time == XCB_CURRENT_TIME || req.time >= since;
  bool given = false;
  if (req.selection == a.clipboard && current) {
    given = req.target == a.multiple ? req.property != XCB_ATOM_NONE &&
                                           ConvertMultiple(c, a, req.requestor, req.property, since, latin1, utf8)
                                     : Convert(c, a, req.requestor, req.target, property, since, latin1, utf8);
  }
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = req.time;
  notify.requestor = req.requestor;
  notify.selection = req.selection;
  notify.target = req.target;
  notify.property = given ? property : xcb_atom_t(XCB_ATOM_NONE);
  xcb_send_event(c, 0, req.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
  xcb_flush(c);
}

// The server's time now, from a property change on our own window.
xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t window) {
  static const char kName[] = "Mavisto clipboard";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof kName - 1, kName);
  xcb_flush(c);
  // Other events met on the way are freed and lost, so call this before the window has requests to
  // serve. Without the property change mask on the window no notify would come. A null event means
  // the connection failed, and the result is then 0.
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    bool mine = (e->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(e)->window == window;
    xcb_timestamp_t t = mine ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
    std::free(e);
    if (mine) return t;
  }
  return 0;
}

// ---------------------------------------------------------------- keeper side

bool ReadAll(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // The text has no length prefix: its end is the end of file, so the writer must close its end
    // of the pipe.
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, std::size_t(n));
    // Checked after the append, so exactly kMostKeptBytes still passes and out can exceed the
    // limit by one buffer at most.
    if (out.size() > kMostKeptBytes) return false;
  }
}

// Replacing the descriptor instead of just closing it lets go of the pipe but keeps the number
// taken, so a later open or socket cannot land on 0 or 1.
void ToDevNull(int fd) {
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  ::dup2(null, fd);
  ::close(null);
}

// ---------------------------------------------------------------- program side

bool ClipboardManagerRuns(xcb_connection_t* c) {
  xcb_atom_t manager = InternAtom(c, "CLIPBOARD_MANAGER");
  if (manager == XCB_ATOM_NONE) return false;
  // A manager shows itself by owning this selection. Errors are not collected: a failed query
  // gives a null reply, which counts as no manager.
  xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr);
  bool runs = r && r->owner != XCB_WINDOW_NONE;
  std::free(r);
  return runs;
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  // A pipe may take only part of the data, so each round goes on from done; empty data succeeds
  // without a write.
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Starts the keeper with the text on its standard input; true once it says
// it owns the clipboard.
bool StartKeeper(const std::string& latin1, int readyMs) {
  // In each pair [0] is the read end and [1] the write end. All four are close-on-exec; the
  // duplicates made on 0 and 1 for the child are not, so they survive the exec.
  int text[2], ready[2];
  if (::pipe2(text, O_CLOEXEC) != 0) return false;
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    ::close(text[0]);
    ::close(text[1]);
    return false;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, text[0], 0);
  posix_spawn_file_actions_adddup2(&files, ready[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  // Nothing else of the program goes along: not its lock, not its sockets.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // Blocked and ignored signals are inherited across exec; the keeper starts with none blocked and
  // all at their defaults.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // A session of its own: the terminal or session the program ran in may end first.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char name[] = "mavisto";
  std::string arg = kClipboardKeeperArgument;
  char* argv[] = {name, arg.data(), nullptr};
  pid_t pid = 0;
  // NOTE: the running program's own file, even if a newer one was installed over it meanwhile.
  int failed = posix_spawn(&pid, "/proc/self/exe", &files, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  ::close(text[0]);
  ::close(ready[1]);
  // With the program's copy of ready[1] closed, a keeper that exits early ends the wait below at
  // once instead of using up readyMs.
  bool owned = false;
  if (!failed) {
    // A closed pipe is harmless here: the write fails, the keeper ends.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    bool sent = WriteAll(text[1], latin1);
    ::close(text[1]);
    // Marks the end as closed, so the cleanup below does not close that number again. The close
    // itself is the end of file ReadAll waits for.
    text[1] = -1;
    ::sigaction(SIGPIPE, &old, nullptr);
    pollfd p{ready[0], POLLIN, 0};
    char byte = 0;
    // poll also returns 1 on a hang-up; the read tells the cases apart, with 1 byte for a keeper
    // that owns the clipboard and 0 for one that has gone.
    owned = sent && ::poll(&p, 1, readyMs) == 1 && ::read(ready[0], &byte, 1) == 1;
  }
  if (text[1] >= 0) ::close(text[1]);
  ::close(ready[0]);
  return owned;
}

// ---------------------------------------------------------------- serving

enum class TServed { Stopped, Taken, Gone, TimedOut };

// Answers every request for the text until done(event) holds for an event,
// another client takes the clipboard, the connection ends or the deadline
// passes.
TServed Serve(xcb_connection_t* c, xcb_window_t window, xcb_timestamp_t since, const std::string& latin1,
              std::optional<std::chrono::steady_clock::time_point> deadline,
              const std::function<bool(const xcb_generic_event_t&)>& done) {
  const Atoms a(c);
  const std::string utf8 = Utf8FromLatin1(latin1);
  for (;;) {
    xcb_generic_event_t* e = xcb_poll_for_event(c);
    if (!e) {
      if (xcb_connection_has_error(c)) return TServed::Gone;
      int waitMs = -1;
      if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return TServed::TimedOut;
        waitMs = int(left.count());
      }
      pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
      if (::poll(&p, 1, waitMs) < 0 && errno != EINTR) return TServed::Gone;
      continue;
    }
    const std::uint8_t type = e->response_type & ~0x80;
    TServed outcome = TServed::TimedOut;  // none yet
    if (done && done(*e)) {
      outcome = TServed::Stopped;
    } else if (type == XCB_SELECTION_REQUEST) {
      Answer(c, a, *reinterpret_cast<xcb_selection_request_event_t*>(e), since, latin1, utf8);
    } else if (type == XCB_SELECTION_CLEAR) {
      auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(e);
      if (clear->selection == a.clipboard && clear->owner == window) outcome = TServed::Taken;
    }
    std::free(e);
    if (outcome != TServed::TimedOut) return outcome;
  }
}

// The clipboard on a window of a connection of the program's own, apart from
// the toolkit's, for as long as it lives.
struct TOwnClipboard {
  xcb_connection_t* c = nullptr;
  xcb_window_t window = 0;
  xcb_timestamp_t since = 0;
  TOwnClipboard() {
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.data) return;
    window = xcb_generate_id(c);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, it.data->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    since = TakeClipboard(c, window);
  }
  ~TOwnClipboard() { xcb_disconnect(c); }
  TOwnClipboard(const TOwnClipboard&) = delete;
  TOwnClipboard& operator=(const TOwnClipboard&) = delete;
  bool Owns() const { return since != 0; }
};

// The clipboard manager's hand-over (SAVE_TARGETS): the manager is asked to
// save the clipboard, reads the text from the window that owns it and
// answers. True once it says it saved it within waitMs.
bool HandToManager(const TOwnClipboard& own, const std::string& latin1, int waitMs) {
  const xcb_atom_t manager = InternAtom(own.c, "CLIPBOARD_MANAGER");
  const xcb_atom_t save = InternAtom(own.c, "SAVE_TARGETS");
  const xcb_atom_t reply = InternAtom(own.c, "MAVISTO_SAVE_TARGETS");
  // No targets named in the property: the manager saves them all.
  xcb_delete_property(own.c, own.window, reply);
  xcb_convert_selection(own.c, own.window, manager, save, reply, own.since);
  xcb_flush(own.c);
  bool saved = false;
  auto answered = [&](const xcb_generic_event_t& e) {
    if ((e.response_type & ~0x80) != XCB_SELECTION_NOTIFY) return false;
    const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
    if (n.requestor != own.window || n.selection != manager) return false;
    saved = n.property != XCB_ATOM_NONE;
    return true;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  TServed served;
  // A manager takes the clipboard as it saves it, before or after it answers.
  do served = Serve(own.c, own.window, own.since, latin1, deadline, answered);
  while (served == TServed::Taken);
  return served == TServed::Stopped && saved;
}

}  // namespace

// ---------------------------------------------------------------- shared

std::uint32_t TakeClipboard(xcb_connection_t* c, std::uint32_t window) {
  const Atoms a(c);
  xcb_timestamp_t time = ServerTime(c, window);
  if (!time) return 0;
  xcb_set_selection_owner(c, window, a.clipboard, time);
  // Setting the owner has no reply, and the server ignores it when the time is older than the last
  // change, so only asking back shows whether it worked.
  xcb_get_selection_owner_reply_t* r =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a.clipboard), nullptr);
  bool ours = r && r->owner == window;
  std::free(r);
  return ours ? time : 0;
}

bool ServeClipboardText(xcb_connection_t* c, std::uint32_t window, std::uint32_t ownedSince,
                        const std::string& latin1Text) {
  return Serve(c, window, ownedSince, latin1Text, std::nullopt, nullptr) == TServed::Taken;
}

int RunClipboardKeeper() {
  std::string text;
  bool whole = ReadAll(0, text);
  ToDevNull(0);
  if (!whole || text.empty()) return 1;
  // Hold no folder of the program's session.
  if (::chdir("/") != 0) return 1;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even on failure, and that object still has to be disconnected.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Steps to the screen the display name chose: for ":0.1" screenNumber is 1, so one step.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.data) {
    xcb_disconnect(c);
    return 1;
  }
  const xcb_window_t window = xcb_generate_id(c);
  // The values must follow the order of their mask bits: override-redirect first, then the event
  // mask that ServerTime depends on.
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, it.data->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const std::uint32_t since = TakeClipboard(c, window);
  if (!since) {
    xcb_disconnect(c);
    return 1;
  }
  // Ready: the program may go.
  const char byte = 1;
  ssize_t told = ::write(1, &byte, 1);
  (void)told;
  ToDevNull(1);
  ServeClipboardText(c, window, since, text);
  xcb_disconnect(c);
  return 0;
}

void HandClipboardOver(int readyMs, int managerMs) {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb || !cb->ownsClipboard()) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  const std::string text = ToLatin1(cb->text(QClipboard::Clipboard));
  if (text.empty() || text.size() > kMostKeptBytes) return;
  if (!ClipboardManagerRuns(x11->connection())) {
    StartKeeper(text, readyMs);
    return;
  }
  // NOTE: the toolkit hands its clipboard to a manager by itself as it
  // closes its display, and waits 5 s for an answer that a stuck manager
  // never gives. So it lets go of the clipboard first (it then has nothing
  // to hand over), and the text goes on from a connection of the program's
  // own: to the manager if it answers in time, else to a keeper.
  cb->clear();
  const TOwnClipboard own;
  if (!own.Owns()) return;
  if (HandToManager(own, text, managerMs)) return;
  StartKeeper(text, readyMs);
}
