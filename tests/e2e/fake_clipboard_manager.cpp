// A clipboard manager just big enough for the journeys: it owns
// CLIPBOARD_MANAGER; when a program that is closing asks it to SAVE_TARGETS,
// it reads the clipboard's text from that program in one MULTIPLE request
// (UTF8_STRING and STRING, as desktop managers read several targets at
// once), takes the clipboard, answers the program and serves the text from
// then on. It says "ready" once it is the manager and "saved <text>" once it
// holds a text, each on a line of its own.
//
//   fake_clipboard_manager [--silent]
//
// --silent: a manager that claims the role but never answers: it says
// "asked" for each SAVE_TARGETS request and does nothing else.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/ClipboardKeeper.h"
#include "platform/os/XcbAtom.h"

namespace {

// The next event of a kind for our window; others that come first are dropped.
xcb_generic_event_t* WaitFor(xcb_connection_t* c, std::uint8_t type) {
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    if ((e->response_type & ~0x80) == type) return e;
    std::free(e);
  }
  return nullptr;
}

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  std::string value;
  auto* r = xcb_get_property_reply(c, xcb_get_property(c, 1, window, property, type, 0, 1 << 16), nullptr);
  if (r && r->type == type)
    value.assign(static_cast<const char*>(xcb_get_property_value(r)), std::size_t(xcb_get_property_value_length(r)));
  std::free(r);
  return value;
}

// Reads UTF8_STRING and STRING through MULTIPLE; the Latin-1 text when both
// came and agree, empty otherwise.
std::string ReadText(xcb_connection_t* c, xcb_window_t window, xcb_timestamp_t time) {
  const xcb_atom_t clipboard = InternAtom(c, "CLIPBOARD"), multiple = InternAtom(c, "MULTIPLE"),
                   pairAtom = InternAtom(c, "ATOM_PAIR"), utf8 = InternAtom(c, "UTF8_STRING"),
                   list = InternAtom(c, "FAKE_MANAGER_LIST"), asUtf8 = InternAtom(c, "FAKE_MANAGER_UTF8"),
                   asLatin1 = InternAtom(c, "FAKE_MANAGER_LATIN1");
  const xcb_atom_t pairs[] = {utf8, asUtf8, XCB_ATOM_STRING, asLatin1};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, list, pairAtom, 32, 4, pairs);
  xcb_convert_selection(c, window, clipboard, multiple, list, time);
  xcb_flush(c);
  auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(WaitFor(c, XCB_SELECTION_NOTIFY));
  const bool got = notify && notify->property == list;
  std::free(notify);
  if (!got) return {};
  const std::string latin1 = Property(c, window, asLatin1, XCB_ATOM_STRING);
  std::string fromUtf8;
  const std::string u = Property(c, window, asUtf8, utf8);
  for (std::size_t i = 0; i < u.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(u[i]);
    if (ch >= 0xC0 && i + 1 < u.size()) {
      fromUtf8 += char(((ch & 0x03) << 6) | (static_cast<unsigned char>(u[++i]) & 0x3F));
    } else {
      fromUtf8 += char(ch);
    }
  }
  return latin1 == fromUtf8 ? latin1 : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  const bool silent = argc > 1 && std::strcmp(argv[1], "--silent") == 0;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, it.data->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const xcb_atom_t manager = InternAtom(c, "CLIPBOARD_MANAGER"), saveTargets = InternAtom(c, "SAVE_TARGETS");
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
    if (silent) {
      std::printf("asked\n");
      std::fflush(stdout);
      continue;
    }
    // Read the text from the program that asks, while it waits for our answer.
    const std::string text = ReadText(c, window, req.time);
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
