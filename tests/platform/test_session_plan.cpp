// The session decisions over a table of desktops: the platform to start
// on, what the reader can see there, and how a key press picks.
#include <gtest/gtest.h>

#include "platform/os/SessionPlan.h"

namespace {

const char* Name(TScreenReach r) {
  switch (r) {
    case TScreenReach::Everything: return "Everything";
    case TScreenReach::XWindowsOnly: return "XWindowsOnly";
    case TScreenReach::Nothing: return "Nothing";
  }
  return "?";
}
const char* Name(TReaderKind r) {
  switch (r) {
    case TReaderKind::X11: return "X11";
    case TReaderKind::ScreenCast: return "ScreenCast";
    case TReaderKind::Toolkit: return "Toolkit";
  }
  return "?";
}
const char* Name(TPickRoute r) {
  switch (r) {
    case TPickRoute::Screen: return "Screen";
    case TPickRoute::Desktop: return "Desktop";
    case TPickRoute::None: return "None";
  }
  return "?";
}

TEST(SessionPlan, EveryDesktopGetsItsPlatformReachAndPick) {
  struct {
    const char* desktop;
    TSessionEnv env;
    bool xReachable;
    bool xwaylandServer;
    std::string platform;  // what we ask Qt for
    std::string runsOn;    // what Qt then runs on
    bool wayland;
    TReaderKind reader;
    TScreenReach reach;  // before (or without) a screen cast
    TPickRoute withPortal, withoutPortal;
  } cases[] = {
      {"X11 session",
       {":0", "", "x11", ""},
       true,
       false,
       "xcb",
       "xcb",
       false,
       TReaderKind::X11,
       TScreenReach::Everything,
       TPickRoute::Screen,
       TPickRoute::Screen},
      {"X11, no session type",
       {":0", "", "", ""},
       true,
       false,
       "xcb",
       "xcb",
       false,
       TReaderKind::X11,
       TScreenReach::Everything,
       TPickRoute::Screen,
       TPickRoute::Screen},
      {"Wayland with Xwayland",
       {":0", "wayland-0", "wayland", ""},
       true,
       true,
       "xcb",
       "xcb",
       true,
       TReaderKind::ScreenCast,
       TScreenReach::XWindowsOnly,
       TPickRoute::Desktop,
       TPickRoute::Screen},
      {"Xwayland seen by its server only",
       {":0", "", "", ""},
       true,
       true,
       "xcb",
       "xcb",
       true,
       TReaderKind::ScreenCast,
       TScreenReach::XWindowsOnly,
       TPickRoute::Desktop,
       TPickRoute::Screen},
      {"Wayland, session type only",
       {":0", "", "wayland", ""},
       true,
       false,
       "xcb",
       "xcb",
       true,
       TReaderKind::ScreenCast,
       TScreenReach::XWindowsOnly,
       TPickRoute::Desktop,
       TPickRoute::Screen},
      {"Wayland without X",
       {"", "wayland-0", "wayland", ""},
       false,
       false,
       "wayland",
       "wayland",
       true,
       TReaderKind::ScreenCast,
       TScreenReach::Nothing,
       TPickRoute::Desktop,
       TPickRoute::None},
      {"Wayland, DISPLAY stale",
       {":9", "wayland-0", "wayland", ""},
       false,
       false,
       "wayland",
       "wayland",
       true,
       TReaderKind::ScreenCast,
       TScreenReach::Nothing,
       TPickRoute::Desktop,
       TPickRoute::None},
      {"Wayland, the user asked for it",
       {":0", "wayland-0", "wayland", "wayland"},
       true,
       true,
       "",
       "wayland",
       true,
       TReaderKind::ScreenCast,
       TScreenReach::Nothing,
       TPickRoute::Desktop,
       TPickRoute::None},
      {"Wayland, the user asked for xcb",
       {":0", "wayland-0", "wayland", "xcb"},
       true,
       true,
       "",
       "xcb",
       true,
       TReaderKind::ScreenCast,
       TScreenReach::XWindowsOnly,
       TPickRoute::Desktop,
       TPickRoute::Screen},
      {"X11, the user asked for offscreen",
       {":0", "", "x11", "offscreen"},
       true,
       false,
       "",
       "offscreen",
       false,
       TReaderKind::Toolkit,
       TScreenReach::Everything,
       TPickRoute::Screen,
       TPickRoute::Screen},
      {"no display at all",
       {"", "", "", ""},
       false,
       false,
       "",
       "xcb",
       false,
       TReaderKind::X11,
       TScreenReach::Everything,
       TPickRoute::Screen,
       TPickRoute::Screen},
      {"Wayland EGL plugin",
       {"", "wayland-1", "", ""},
       false,
       false,
       "wayland",
       "wayland-egl",
       true,
       TReaderKind::ScreenCast,
       TScreenReach::Nothing,
       TPickRoute::Desktop,
       TPickRoute::None},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    EXPECT_EQ(ChoosePlatform(c.env, c.xReachable), c.platform);
    bool wayland = IsWaylandSession(c.env, c.xwaylandServer);
    EXPECT_EQ(wayland, c.wayland);
    EXPECT_STREQ(Name(ChooseReader(c.runsOn, wayland)), Name(c.reader));
    TScreenReach reach = ReachOf(c.runsOn, wayland);
    EXPECT_STREQ(Name(reach), Name(c.reach));
    // With the screen cast streaming, every Wayland desktop reads and picks as X11 does.
    if (c.reader == TReaderKind::ScreenCast) {
      EXPECT_STREQ(Name(ChoosePickRoute(TScreenReach::Everything, wayland, true)), "Screen");
      EXPECT_STREQ(Name(ChoosePickRoute(TScreenReach::Everything, wayland, false)), "Screen");
    }
    EXPECT_STREQ(Name(ChoosePickRoute(reach, wayland, true)), Name(c.withPortal));
    EXPECT_STREQ(Name(ChoosePickRoute(reach, wayland, false)), Name(c.withoutPortal));
  }
}

}  // namespace
