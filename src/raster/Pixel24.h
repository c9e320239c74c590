// Pixel24: one pixel of a 24-bit row, the one place that knows its bytes.
//
// A 24-bit row stores a pixel in 3 bytes: blue, then green, then red; p
// points at the first of them (row + 3 * x, TRaster24View::Pixel). A
// ColorRef holds the same channels the other way round (0x00BBGGRR, red in
// the low byte). Every read and write of a pixel's channels goes through
// these, so that order is written down once; they are inline and compile to
// the byte moves a hand-written loop makes. The 32-bit pixels the program
// meets (Qt's ARGB32 as it lies in memory, the X server's 24-bit depth in
// 32 bits) begin with the same three bytes, so these serve their colour too.
// No Qt.
#pragma once

#include <cstdint>

#include "raster/Types.h"

// The pixel at p as a ColorRef (bits 24..31 zero).
inline ColorRef GetPixel24(const std::uint8_t* p) { return RGB(p[2], p[1], p[0]); }

// The pixel at p := c; bits 24..31 of c play no part.
inline void SetPixel24(std::uint8_t* p, ColorRef c) {
  p[0] = std::uint8_t(GetBValue(c));
  p[1] = std::uint8_t(GetGValue(c));
  p[2] = std::uint8_t(GetRValue(c));
}
// The same from three channels 0..255, in the order of RGB().
inline void SetPixel24(std::uint8_t* p, int red, int green, int blue) {
  p[0] = std::uint8_t(blue);
  p[1] = std::uint8_t(green);
  p[2] = std::uint8_t(red);
}

inline void CopyPixel24(std::uint8_t* to, const std::uint8_t* from) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// Byte for byte: against a key pixel made once with SetPixel24, cheaper in
// a loop than comparing colours.
inline bool SamePixel24(const std::uint8_t* a, const std::uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Each channel c of the pixel at p := mix(c, t), t the same channel of the
// target (a colour, or the pixel at target); mix gives 0..255.
template <class Mix>
inline void MixPixel24(std::uint8_t* p, ColorRef target, Mix mix) {
  p[0] = std::uint8_t(mix(p[0], GetBValue(target)));
  p[1] = std::uint8_t(mix(p[1], GetGValue(target)));
  p[2] = std::uint8_t(mix(p[2], GetRValue(target)));
}
template <class Mix>
inline void MixPixel24(std::uint8_t* p, const std::uint8_t* target, Mix mix) {
  p[0] = std::uint8_t(mix(p[0], target[0]));
  p[1] = std::uint8_t(mix(p[1], target[1]));
  p[2] = std::uint8_t(mix(p[2], target[2]));
}
