// Resample: a 24-bit raster drawn at one size copied to another, for the
// device pixels of screens whose ratio is not a whole number and for
// pictures that lack a drawing at the scale asked for.
//
// AreaResample is the exact area filter: each destination pixel is the
// average of the source pixels under it, each weighted by the part of it
// that lies under the destination pixel, per channel, the quotient rounded
// half to even. In integers: along an axis of source length S and
// destination length D, destination pixel i covers [i * S, (i + 1) * S) and
// source pixel j covers [j * D, (j + 1) * D) in units of 1 / (S * D), so
// every weight is a whole number and the weights of a destination pixel add
// up to S. Halving (S = 2 D) is the 2 x 2 box average; a whole factor k of
// k x k blocks the box of k x k. Seams cannot appear: neighbouring
// destination pixels share the source pixels on their common edge by
// exactly the parts each covers.
//
// NearestResample repeats or drops whole pixels: destination pixel i takes
// source pixel i * S div D. A picture with a key colour is resampled so,
// since averaging would blend the key into its edges.
//
// Both write only the destination pixels inside area (destination
// coordinates; empty: all of it). Pixels: blue, green, red bytes, rows from
// the top (RasterView.h). No Qt.
#pragma once

#include "raster/RasterView.h"
#include "raster/Types.h"

void AreaResample(const TRaster24View& source, const TRaster24View& destination, TRect area = {});
void NearestResample(const TRaster24View& source, const TRaster24View& destination, TRect area = {});

// The destination pixels that an area of the source (source coordinates)
// reaches, along both axes: the rectangle to resample after that area
// changed.
TRect ResampledArea(const TRaster24View& source, const TRaster24View& destination, const TRect& sourceArea);
