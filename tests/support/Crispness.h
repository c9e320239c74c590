// Crispness: how much of a picture drawn at device scale 2 holds detail
// finer than its logical pixels. A drawing made at scale 1 and doubled
// scores 0; one drawn at its device pixels scores what its edges give.
//
// The picture is cut into 2 x 2 blocks of device pixels aligned to even
// coordinates (at scale 2 each block is one logical pixel); a last odd row
// or column is left out. Two pixels *differ* when one of their channels
// differs by more than kCrispTolerance, so the one-level steps of a smooth
// gradient or of rounding count as equal. A block's *neighbourhood* is the
// 4 x 4 pixels of the block and the ring of pixels around it (less where the
// picture or the area ends).
// - A block holds *ink* when its neighbourhood varies along both axes: some
//   row of it holds two pixels that differ, and so does some column. The
//   block then lies on a curve, a slant, a corner or a glyph. A block in a
//   flat or smoothly shaded area, or along a straight level or plumb edge,
//   holds none: such an edge on the logical grid looks the same drawn at
//   scale 1 and doubled as drawn at the device pixels, so it tells nothing.
// - A block holds *finer detail* when it holds ink and two of its own four
//   pixels differ: something drawn passes through the logical pixel.
// Crispness is the number of blocks with finer detail over the number of
// blocks with ink (0 when none has ink). A drawing made at scale 1 and
// doubled has no block with finer detail, so it scores 0.
//
// Pixels: a 24-bit raster view (blue, green, red bytes, rows from the top).
// No Qt; the tool crispness_tool measures PNG files with it.
#pragma once

#include "raster/RasterView.h"
#include "raster/Types.h"

constexpr int kCrispTolerance = 8;

struct TCrispness {
  long long inked = 0;     // blocks with ink
  long long detailed = 0;  // blocks with finer detail (all inked)
  double Share() const { return inked ? double(detailed) / double(inked) : 0.0; }
};

// Over the area (device pixels; empty: the whole raster), whose left and
// top are taken down to even coordinates. Blocks that lie wholly inside
// except are left out (their pixels still count as neighbours).
TCrispness MeasureCrispness(const TRaster24View& raster, TRect area = {}, TRect except = {});
