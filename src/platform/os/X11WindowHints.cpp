/*
 * Adds the skip-taskbar and skip-pager atoms to a window's state property. The list found there is
 * read first, the missing atoms are appended and the whole list is written back, so states that
 * were read are kept; if nothing is missing, nothing is written.
 */
#include "platform/os/X11WindowHints.h"
#include "platform/os/XcbAtom.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

void MarkSkipTaskbar(QWidget* window) {
  if (!window || !qGuiApp) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  auto id = xcb_window_t(window->winId());
  const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE");
  const xcb_atom_t wanted[] = {InternAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), InternAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE) return;

  std::vector<xcb_atom_t> atoms;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
  if (r) {
    if (r->format == 32 && r->type == XCB_ATOM_ATOM) {
      auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      // The value length is in bytes and an atom takes 4, so 12 bytes are 3 atoms.
      atoms.assign(data, data + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
  }
  bool changed = false;
  for (xcb_atom_t a : wanted) {
    // An atom the server did not supply is left out, and the other one can still be added.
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
