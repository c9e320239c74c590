#include "platform/os/SessionPlan.h"

std::string ChoosePlatform(const TSessionEnv& env, bool xReachable) {
  if (!env.QpaPlatform.empty()) return {};  // the user's word stands
  if (!env.Display.empty() && xReachable) return "xcb";
  // Without X only a compositor can show us; Qt alone would still try xcb
  // where the session type is unset or it ignores the Wayland session.
  if (!env.WaylandDisplay.empty()) return "wayland";
  return {};
}

bool IsWaylandSession(const TSessionEnv& env, bool xServerIsXwayland) {
  return !env.WaylandDisplay.empty() || env.SessionType == "wayland" || xServerIsXwayland;
}

TScreenReach ReachOf(std::string_view platformName, bool waylandSession) {
  // Qt's Wayland plugins are "wayland", "wayland-egl", ...: a client of the
  // compositor sees nothing of the screen but its own windows.
  if (platformName.substr(0, 7) == "wayland") return TScreenReach::Nothing;
  if (platformName == "xcb" && waylandSession) return TScreenReach::XWindowsOnly;
  return TScreenReach::Everything;
}

TReaderKind ChooseReader(std::string_view platformName, bool waylandSession) {
  // Under Wayland only the compositor has the whole picture: its cast goes
  // first on either platform, the X11 reader stands behind it on xcb.
  if (waylandSession && (platformName == "xcb" || platformName.substr(0, 7) == "wayland"))
    return TReaderKind::ScreenCast;
  if (platformName == "xcb") return TReaderKind::X11;
  return TReaderKind::Toolkit;
}

TPickRoute ChoosePickRoute(TScreenReach reach, bool waylandSession, bool desktopOffersPick) {
  if (reach == TScreenReach::Everything) return TPickRoute::Screen;
  // In a Wayland session the user cannot tell X windows from the others,
  // so the desktop picks wherever it offers to.
  if (waylandSession && desktopOffersPick) return TPickRoute::Desktop;
  return reach == TScreenReach::Nothing ? TPickRoute::None : TPickRoute::Screen;
}
