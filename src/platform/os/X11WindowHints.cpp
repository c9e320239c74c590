#include "platform/os/X11WindowHints.h"
#include "platform/os/XcbAtom.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

std::uint32_t X11WindowId(QWidget* window) {
  QWindow* handle = window->windowHandle();
  return std::uint32_t(handle ? handle->winId() : window->winId());
}

namespace {

// Adds the states to the window's _NET_WM_STATE, keeping what is there.
void AddWindowStates(QWidget* window, std::initializer_list<const char*> names) {
  if (!window || !qGuiApp) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const xcb_window_t id = X11WindowId(window);
  const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE");
  if (state == XCB_ATOM_NONE) return;

  std::vector<xcb_atom_t> atoms;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
  if (r) {
    if (r->format == 32 && r->type == XCB_ATOM_ATOM) {
      auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      atoms.assign(data, data + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
  }
  bool changed = false;
  for (const char* name : names) {
    const xcb_atom_t a = InternAtom(c, name);
    if (a == XCB_ATOM_NONE) continue;
    bool have = false;
    for (xcb_atom_t b : atoms) have = have || a == b;
    if (!have) {
      atoms.push_back(a);
      changed = true;
    }
  }
  if (!changed) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                      atoms.data());
  xcb_flush(c);
}

}  // namespace

void MarkSkipTaskbar(QWidget* window) {
  AddWindowStates(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
}

void MarkAbove(QWidget* window) { AddWindowStates(window, {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STAYS_ON_TOP"}); }

namespace {

xcb_connection_t* XConnection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The window manager lists the atom in the root's _NET_SUPPORTED.
bool Supported(xcb_connection_t* c, xcb_atom_t atom) {
  const xcb_atom_t supported = InternAtom(c, "_NET_SUPPORTED");
  if (supported == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, RootOf(c), supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool found = false;
  if (r) {
    if (r->format == 32 && r->type == XCB_ATOM_ATOM) {
      auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      const int n = xcb_get_property_value_length(r) / 4;
      for (int i = 0; i < n && !found; ++i) found = data[i] == atom;
    }
    std::free(r);
  }
  return found;
}

constexpr std::uint32_t kMove = 8;     // _NET_WM_MOVERESIZE_MOVE
constexpr std::uint32_t kCancel = 11;  // _NET_WM_MOVERESIZE_CANCEL
constexpr std::uint32_t kFirstButton = 1;
constexpr std::uint32_t kApplication = 1;  // the source: a normal application

void SendMoveResize(xcb_connection_t* c, QWidget* window, int rootX, int rootY, std::uint32_t action) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = X11WindowId(window);
  event.type = InternAtom(c, "_NET_WM_MOVERESIZE");
  event.data.data32[0] = std::uint32_t(rootX);
  event.data.data32[1] = std::uint32_t(rootY);
  event.data.data32[2] = action;
  event.data.data32[3] = kFirstButton;
  event.data.data32[4] = kApplication;
  xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

}  // namespace

bool PressPoint(QWidget* window, int& rootX, int& rootY) {
  xcb_connection_t* c = window ? XConnection() : nullptr;
  if (!c) return false;
  xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, RootOf(c)), nullptr);
  if (!r) return false;
  rootX = r->root_x;
  rootY = r->root_y;
  std::free(r);
  return true;
}

bool StartWindowManagerMove(QWidget* window, int rootX, int rootY) {
  xcb_connection_t* c = window ? XConnection() : nullptr;
  if (!c || !Supported(c, InternAtom(c, "_NET_WM_MOVERESIZE"))) return false;
  // The window manager takes the pointer: the press's own grab goes first.
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  SendMoveResize(c, window, rootX, rootY, kMove);
  return true;
}

void CancelWindowManagerMove(QWidget* window) {
  xcb_connection_t* c = window ? XConnection() : nullptr;
  if (c) SendMoveResize(c, window, 0, 0, kCancel);
}
