// Session: the desktop session the program runs in, read once from the
// process and the display (decisions in SessionPlan.h).
//
// Start-up: a TPlatformChoice lives from before the application object is
// created until just after; it puts the chosen platform into
// QT_QPA_PLATFORM for Qt to read and takes it out again, so programs we
// start (a browser for the Info link) choose their own.
#pragma once

#include "platform/os/SessionPlan.h"

// The decisive variables of this process.
TSessionEnv ProcessSessionEnv();

class TPlatformChoice {
 public:
  TPlatformChoice();  // before the application object exists
  ~TPlatformChoice() { Started(); }
  void Started();                                        // the application object exists
  const std::string& Chosen() const { return chosen_; }  // "" = Qt's own

 private:
  std::string chosen_;
  bool set_ = false;
};

// A connection to this X display can be made (empty: none is named).
bool XDisplayReachable(const std::string& display);

// After start: the X server the application talks to is Xwayland.
bool XServerIsXwayland();
// After start: this process runs in a Wayland session (cached).
bool WaylandSession();
// After start: what a reader on the running platform can see.
TScreenReach LiveReach();
