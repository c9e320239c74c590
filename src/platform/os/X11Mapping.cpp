#include "platform/os/X11Mapping.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "platform/classlib/Forms.h"
#include "platform/os/X11WindowHints.h"
#include "platform/os/XcbAtom.h"

namespace {

constexpr int kLookMs = 100;

xcb_connection_t* Connection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Attributes of a window; nullptr once it is gone (the error is taken here,
// so it never reaches the toolkit's event queue).
xcb_get_window_attributes_reply_t* Attributes(xcb_connection_t* c, xcb_window_t w) {
  xcb_generic_error_t* error = nullptr;
  auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), &error);
  std::free(error);
  return r;
}

bool Exists(xcb_connection_t* c, xcb_window_t w) {
  auto* r = Attributes(c, w);
  std::free(r);
  return r != nullptr;
}

bool Mapped(xcb_connection_t* c, xcb_window_t w) {
  auto* r = Attributes(c, w);
  const bool mapped = r && r->map_state != XCB_MAP_STATE_UNMAPPED;
  std::free(r);
  return mapped;
}

// The window manager of the window's screen: the owner of WM_S<screen>
// (ICCCM), 0 when none runs.
xcb_window_t WindowManagerOf(xcb_connection_t* c, xcb_window_t w) {
  xcb_generic_error_t* error = nullptr;
  auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), &error);
  std::free(error);
  if (!tree) return 0;
  const xcb_window_t root = tree->root;
  std::free(tree);
  int screen = 0;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++screen)
    if (it.data->root == root) break;
  const xcb_atom_t selection = InternAtom(c, ("WM_S" + std::to_string(screen)).c_str());
  auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const xcb_window_t wm = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
  std::free(owner);
  return wm;
}

class MapWatch : public QObject {
 public:
  MapWatch(QWidget* host, int watchMs) : QObject(qGuiApp), host_(host), watchMs_(watchMs) {
    age_.start();
    if (xcb_connection_t* c = Connection()) askedWm_ = WindowManagerOf(c, X11WindowId(host));
    QObject::connect(&look_, &QTimer::timeout, this, [this] { Look(); });
    look_.start(kLookMs);
  }

 private:
  void Look() {
    xcb_connection_t* c = Connection();
    if (!c || !host_ || !host_->isVisible() || age_.elapsed() > watchMs_) {
      deleteLater();
      return;
    }
    const xcb_window_t w = X11WindowId(host_);
    if (Mapped(c, w)) {
      deleteLater();
      return;
    }
    // The window manager that was asked may still be at it.
    if (askedWm_ != XCB_WINDOW_NONE && Exists(c, askedWm_)) return;
    askedWm_ = WindowManagerOf(c, w);
    xcb_map_window(c, w);
    xcb_flush(c);
  }

  QPointer<QWidget> host_;
  const int watchMs_;
  QElapsedTimer age_;
  QTimer look_;
  xcb_window_t askedWm_ = XCB_WINDOW_NONE;
};

}  // namespace

void EnsureMapped(TForm* form, int watchMs) {
  QWidget* host = form ? form->HostWidget() : nullptr;
  if (!host || !host->isVisible() || !Connection()) return;
  new MapWatch(host, watchMs);  // ends itself, or with the application
}
