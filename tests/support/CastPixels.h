// CastPixels: a colour written as one 4-byte pixel of a screen-cast format,
// the byte order spelled out here independently of the frame store's own
// table, for the tests that feed it frames. The fourth byte (padding or
// alpha) gets `extra`: a screen is opaque whatever it says.
#pragma once

#include <cstdint>

#include "platform/os/FrameStore.h"

inline void PutCastPixel(std::uint8_t* p, TCastFormat f, ColorRef c, std::uint8_t extra = 0x7F) {
  const auto r = std::uint8_t(GetRValue(c)), g = std::uint8_t(GetGValue(c)), b = std::uint8_t(GetBValue(c));
  switch (f) {
    case TCastFormat::BGRx:
    case TCastFormat::BGRA: p[0] = b, p[1] = g, p[2] = r, p[3] = extra; break;
    case TCastFormat::RGBx:
    case TCastFormat::RGBA: p[0] = r, p[1] = g, p[2] = b, p[3] = extra; break;
    case TCastFormat::xRGB:
    case TCastFormat::ARGB: p[0] = extra, p[1] = r, p[2] = g, p[3] = b; break;
    case TCastFormat::xBGR:
    case TCastFormat::ABGR: p[0] = extra, p[1] = b, p[2] = g, p[3] = r; break;
  }
}
