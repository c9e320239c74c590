// SessionPlan: which windowing platform to start on, which reader reads the
// screen there and how much of it that reader can see, and how a key press
// picks. Pure decisions over the environment, no Qt, so every desktop can
// be tried in a table.
//
//   desktop                 platform  reader      reach          a key press picks
//   X11 session             xcb       X11         Everything     from the screen
//   Wayland + Xwayland      xcb       ScreenCast  Everything     from the screen
//                                     (no cast)   XWindowsOnly   through the desktop when it offers
//                                                                PickColor, else from the screen
//   Wayland, no X display   wayland   ScreenCast  Everything     from the screen
//                                     (no cast)   Nothing        through the desktop when it offers
//                                                                PickColor, else not at all
//   QT_QPA_PLATFORM set     as the user said, reader and reach by the platform Qt runs on
//
// ScreenCast: the desktop portal's screen cast with the pointer as
// metadata, while it streams (its reach is Everything then); until it does,
// or where the desktop offers none, the row below it holds: what the X11
// reader (on xcb) or nothing (on wayland) can see.
//
// NOTE: window placement and the X11 reader need X, so an X display wins
// wherever one answers, also under Wayland.
#pragma once

#include <string>
#include <string_view>

// The variables that decide; an empty text is an unset variable.
struct TSessionEnv {
  std::string Display;         // DISPLAY
  std::string WaylandDisplay;  // WAYLAND_DISPLAY
  std::string SessionType;     // XDG_SESSION_TYPE
  std::string QpaPlatform;     // QT_QPA_PLATFORM
};

// The platform plugin to ask Qt for before the application starts, or ""
// to leave Qt's own choice. xReachable: a connection to Display succeeds.
std::string ChoosePlatform(const TSessionEnv& env, bool xReachable);

// A Wayland compositor shows what the user sees. xServerIsXwayland: the X
// server we talk to announces itself as Xwayland.
bool IsWaylandSession(const TSessionEnv& env, bool xServerIsXwayland);

enum class TScreenReach {
  Everything,    // every pixel the user sees
  XWindowsOnly,  // right over X windows; elsewhere what X holds beneath
  Nothing,       // no pixel at all: no reading may be shown
};

// What a reader on this Qt platform ("xcb", "wayland", "offscreen", ...) can see.
TScreenReach ReachOf(std::string_view platformName, bool waylandSession);

enum class TReaderKind {
  X11,         // the X server, directly
  ScreenCast,  // the desktop's screen cast, standing in front of the X11 reader or of nothing
  Toolkit,     // the toolkit's own screen grab (other platforms)
};

// Which reader to read the screen with on this Qt platform.
TReaderKind ChooseReader(std::string_view platformName, bool waylandSession);

enum class TPickRoute {
  Screen,   // read the pixel under the pointer, as the tick does
  Desktop,  // ask the desktop's own colour picker (portal)
  None,     // nothing can pick here
};

// How a key press that freezes a pick gets its colour. desktopOffersPick:
// the desktop's portal has PickColor (only asked in Wayland sessions). A
// reader that sees everything reads the pick itself, as on X11.
TPickRoute ChoosePickRoute(TScreenReach reach, bool waylandSession, bool desktopOffersPick);
