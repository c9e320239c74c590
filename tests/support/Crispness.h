// Crispness: how much of a picture drawn at device scale 2 holds detail
// finer than its logical pixels. A drawing made at scale 1 and doubled
// scores 0; one drawn at its device pixels scores what its edges give.
//
// The picture is cut into 2 x 2 blocks of device pixels aligned to even
// coordinates (at scale 2 each block is one logical pixel); a last odd row
// or column is left out. Two pixels *differ* when one of their channels
// differs by more than kCrispTolerance, so the one-level steps of a smooth
// gradient or of rounding count as equal.
// - A block holds *finer detail* when two of its four pixels differ.
// - A block holds *ink* when it holds finer detail, or when one of its
//   pixels differs from the pixel beside it across one of the block's four
//   edges (the neighbouring block's pixel in the same row or column): the
//   block lies on an edge of something drawn. A block inside a flat or
//   smoothly shaded area holds no ink.
// Crispness is the number of blocks with finer detail over the number of
// blocks with ink (0 when none has ink). Axis-aligned edges on the logical
// grid are ink without finer detail at any scale, so a window of frames and
// panels scores lower than one of text and round shapes.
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
// top are taken down to even coordinates.
TCrispness MeasureCrispness(const TRaster24View& raster, TRect area = {});
