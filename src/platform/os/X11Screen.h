// X11Screen: the screen reader that talks to the X server directly.
// NOTE: a pointer query plus a 1 x 1 GetImage costs a fraction of a toolkit
// screen grab; at five reads a tick, fifty ticks a second, that matters.
#pragma once

#include <memory>

#include "platform/os/ScreenReader.h"

// nullptr when the application does not run on an X server.
std::unique_ptr<TScreenReader> MakeX11ScreenReader();
