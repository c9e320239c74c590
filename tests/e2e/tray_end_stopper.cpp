// Holds a window manager in the middle of its own end, for the journeys: the
// moment the system tray's window (the owner of _NET_SYSTEM_TRAY_S<screen>)
// is destroyed, the given process is stopped (SIGSTOP), so it keeps the
// root window's redirect and whatever requests reach it go unanswered, as
// they do while a window manager that has let go of its tray finishes
// ending. The journey continues it (SIGCONT) when it pleases.
//
//   tray_end_stopper PID
//
// Says "ready" once it watches the tray's window, "stopped" once it stopped
// the process; ends with 1 when there is no tray to watch.
#include <xcb/xcb.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/XcbAtom.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const pid_t pid = pid_t(std::atoi(argv[1]));
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) return 1;
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
  const xcb_atom_t selection = InternAtom(c, name.c_str());
  auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const xcb_window_t tray = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
  std::free(owner);
  if (tray == XCB_WINDOW_NONE) return 1;
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  if (xcb_request_check(c, xcb_change_window_attributes_checked(c, tray, XCB_CW_EVENT_MASK, &mask))) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const bool gone = (e->response_type & ~0x80) == XCB_DESTROY_NOTIFY &&
                      reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == tray;
    std::free(e);
    if (!gone) continue;
    if (::kill(pid, SIGSTOP) != 0) return 1;
    std::printf("stopped\n");
    std::fflush(stdout);
    break;
  }
  xcb_disconnect(c);
  return 0;
}
