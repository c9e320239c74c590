// ZoGradient: the gradient fills of the gradient panel, as a pure raster
// kernel (no Qt, no canvas).
//
// GradientFill paints every pixel of a 24-bit raster (blue, green, red bytes;
// rows from the top; any stride) with a gradient between two explicit
// colours (0x00BBGGRR, already resolved from system colours).
//
// Stepping, in 16.16 fixed point (a value v stands for v / 65536): a run of
// n colour steps from `first` to `last` holds, per channel, accumulator =
// first * 65536 and increment = truncate((last - first) * 65536 / n); step k
// has floor((accumulator + k * increment) / 65536). So step 0 is exactly
// `first` and the last step stops short of `last`.
//
// Coarseness c sets the shortest run of equal colour: c <= 8 gives runs of
// at least c steps, c > 8 runs of at least 255 div c + 1 steps; a run then
// goes on while the colour stays the same, and is painted in the colour of
// its first step. The panel passes 1.
//
// Geometry by direction (W x H raster):
// - gdHorizontalEnd: rows, the bottom row = stop, upward toward start.
// - gdHorizontalCenter: m = H div 2; rows 0..m step from stop (row m) up
//   toward start; rows m+1..H-1 from start (row H-1) up toward stop.
// - gdVerticalEnd / gdVerticalCenter: the same with columns, the right edge
//   in the role of the bottom.
//   The linear styles compute an 8-pixel strip and replicate it by block
//   copies that double the covered extent.
// - Box styles: the upper-left quadrant (up to the centre column (W-1) div 2
//   and centre row (H-1) div 2) in L-shaped bands from stop at the centre
//   toward start, then mirrored down and to the right. Start = stop, W <= 4
//   or H <= 4 fill with start.
// - gdDiagonalUp: start at the bottom-left corner to stop at the top-right;
//   gdDiagonalDown: stop at the bottom-right to start at the top-left.
//   n = truncate(sqrt(W^2 + H^2)) + 1 steps in bands parallel to the other
//   diagonal: the first n div 2 sweep the triangle at the first corner, the
//   rest the other triangle. A pixel takes the band its centre lies in.
#pragma once

#include "raster/RasterView.h"
#include "raster/Types.h"
#include "toolkit/kernels/ZoCommonTypes.h"

void GradientFill(TRaster24View raster, TGradientDirection direction, ColorRef start, ColorRef stop, int coarseness);

// The colour of step k of n from first toward last (16.16 fixed point).
ColorRef GradientStep(ColorRef first, ColorRef last, int n, int k);
