// A clipboard manager just big enough for the journeys: it owns
// CLIPBOARD_MANAGER; when a program that is closing asks it to SAVE_TARGETS,
// it reads the clipboard's text (STRING) from that program, takes the
// clipboard, answers the program and serves the text from then on. It says
// "ready" once it is the manager and "saved <text>" once it holds a text,
// each on a line of its own.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/ClipboardKeeper.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// The next event of a kind for our window; others that come first are dropped.
xcb_generic_event_t* WaitFor(xcb_connection_t* c, std::uint8_t type) {
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    if ((e->response_type & ~0x80) == type) return e;
    std::free(e);
  }
  return nullptr;
}

}  // namespace

int main() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, it.data->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const xcb_atom_t manager = Atom(c, "CLIPBOARD_MANAGER"), saveTargets = Atom(c, "SAVE_TARGETS"),
                   clipboard = Atom(c, "CLIPBOARD"), saved = Atom(c, "FAKE_MANAGER_SAVED");
  xcb_set_selection_owner(c, window, manager, XCB_CURRENT_TIME);
  auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr);
  if (!owner || owner->owner != window) return 1;
  std::free(owner);
  std::printf("ready\n");
  std::fflush(stdout);

  while (xcb_generic_event_t* e = WaitFor(c, XCB_SELECTION_REQUEST)) {
    auto req = *reinterpret_cast<xcb_selection_request_event_t*>(e);
    std::free(e);
    if (req.selection != manager || req.target != saveTargets) continue;
    // Read the text from the program that asks, while it waits for our answer.
    xcb_convert_selection(c, window, clipboard, XCB_ATOM_STRING, saved, req.time);
    xcb_flush(c);
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(WaitFor(c, XCB_SELECTION_NOTIFY));
    bool got = notify && notify->property == saved;
    std::free(notify);
    std::string text;
    if (got) {
      auto* prop =
          xcb_get_property_reply(c, xcb_get_property(c, 1, window, saved, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
      if (prop)
        text.assign(static_cast<const char*>(xcb_get_property_value(prop)), xcb_get_property_value_length(prop));
      std::free(prop);
    }
    std::uint32_t since = text.empty() ? 0 : TakeClipboard(c, window);
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = req.time;
    answer.requestor = req.requestor;
    answer.selection = req.selection;
    answer.target = req.target;
    answer.property = since ? req.property : xcb_atom_t(XCB_ATOM_NONE);
    xcb_send_event(c, 0, req.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&answer));
    xcb_flush(c);
    if (!since) continue;
    std::printf("saved %s\n", text.c_str());
    std::fflush(stdout);
    // One text is all the journeys need: serve it until someone copies again.
    ServeClipboardText(c, window, since, text);
    break;
  }
  xcb_disconnect(c);
  return 0;
}
