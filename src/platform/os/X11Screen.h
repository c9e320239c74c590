// X11Screen: the screen reader that talks to the X server directly.
// NOTE: a pointer query plus a 1 x 1 GetImage costs a fraction of a toolkit
// screen grab; at five reads a tick, fifty ticks a second, that matters.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/os/ScreenReader.h"

// nullptr when the application does not run on an X server.
std::unique_ptr<TScreenReader> MakeX11ScreenReader();

// One channel of a true-colour pixel: the bits under `mask` scaled to 0..255,
// rounded to nearest (x * 255 / max has no halves when max = 2^n - 1). A
// mask of 0 gives 0. Screens of 16 and 30 bits read the colour they show.
int ScaleChannel(std::uint32_t pixel, std::uint32_t mask);
// A pixel of a visual with these channel masks, as a colour.
ColorRef DecodeTrueColor(std::uint32_t pixel, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);
