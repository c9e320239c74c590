/*
 * Collects facts about the desktop session from the environment, the X display and the Qt
 * application, and leaves the verdicts to the SessionPlan functions. TPlatformChoice sets the
 * platform variable while the application object is being created, and Started() removes it. The
 * Xwayland and reach queries come after that, since they look at the running application.
 */
#include "platform/os/Session.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

constexpr const char* kQpaVariable = "QT_QPA_PLATFORM";

}  // namespace

TSessionEnv ProcessSessionEnv() {
  return {Env("DISPLAY"), Env("WAYLAND_DISPLAY"), Env("XDG_SESSION_TYPE"), Env(kQpaVariable)};
}

bool XDisplayReachable(const std::string& display) {
  if (display.empty()) return false;
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  // xcb_connect hands back an object even when connecting fails, so only the error state tells,
  // and a failed connection must be released too.
  bool ok = c && !xcb_connection_has_error(c);
  if (c) xcb_disconnect(c);
  return ok;
}

TPlatformChoice::TPlatformChoice() {
  TSessionEnv env = ProcessSessionEnv();
  chosen_ = ChoosePlatform(env, XDisplayReachable(env.Display));
  // With no choice made, set_ stays false, so Started() never removes a value the user had set.
  if (chosen_.empty()) return;
  setenv(kQpaVariable, chosen_.c_str(), 1);
  set_ = true;
}

void TPlatformChoice::Started() {
  if (!set_) return;
  unsetenv(kQpaVariable);
  set_ = false;
}

bool XServerIsXwayland() {
  if (!qGuiApp) return false;
  // NOTE: Xwayland names its outputs XWAYLAND0, XWAYLAND1, ...; newer ones
  // also announce an extension of that name.
  for (QScreen* s : QGuiApplication::screens())
    if (s->name().startsWith(QLatin1String("XWAYLAND"))) return true;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  static constexpr char kName[] = "XWAYLAND";
  xcb_query_extension_reply_t* r =
      xcb_query_extension_reply(c, xcb_query_extension(c, std::uint16_t(std::strlen(kName)), kName), nullptr);
  bool present = r && r->present;
  std::free(r);
  return present;
}

bool WaylandSession() {
  // The first call fixes the answer for the process. Made before the application object exists, it
  // would store a result in which the Xwayland test counted as false.
  static const bool wayland = IsWaylandSession(ProcessSessionEnv(), XServerIsXwayland());
  return wayland;
}

TScreenReach LiveReach() {
  std::string platform = qGuiApp ? QGuiApplication::platformName().toStdString() : std::string();
  return ReachOf(platform, WaylandSession());
}
