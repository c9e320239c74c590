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
