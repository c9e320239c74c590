// ZoShapeRuns: the shape of a skinned window as horizontal runs of pixels.
//
// A skin picture is a 24-bit raster (rows of blue, green, red bytes, top row
// first, strideBytes per row). Every pixel whose colour differs from the key
// colour is opaque and belongs to the window; colours are compared on their
// low 24 bits only. Each row is scanned left to right and every maximal
// stretch of opaque pixels becomes one run (Row, First, End), End exclusive;
// a stretch reaching the right edge ends at the width. Runs come row by row,
// left to right, and are never merged across rows, so their union is the
// opaque pixels exactly. No opaque pixel: no runs (the window stays a plain
// rectangle).
//
// The key of a skin is the colour of its bottom-left pixel (column 0, row
// height - 1) unless the picture names one.
//
// Plain C++: no Qt, no class library beyond its plain types.
#pragma once

#include <vector>

#include "raster/RasterView.h"
#include "raster/Types.h"

struct TShapeRun {
  int Row = 0;
  int First = 0;
  int End = 0;  // exclusive
  friend bool operator==(const TShapeRun&, const TShapeRun&) = default;
};

std::vector<TShapeRun> ShapeRuns(const TRaster24View& raster, ColorRef key);

// The bottom-left pixel's colour; 0 for an empty raster.
ColorRef BottomLeftColor(const TRaster24View& raster);

// Each run as the one-row rectangle (First, Row, End, Row + 1).
std::vector<TRect> RunRects(const std::vector<TShapeRun>& runs);
