// Colour rasters as ASCII art for the common services' and the panel's
// tests: each character of a row stands for one colour of a legend, so a
// failing comparison prints the expected and the actual picture side by
// side. A pixel of a colour outside the legend shows as '?'.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/classlib/Graphics.h"

using TLegend = std::map<char, ColorRef>;

// The art of an area of a bitmap, rows joined by newlines.
inline std::string ArtOf(const TBitmap& bitmap, const TLegend& legend, TRect area = {}) {
  if (area.IsEmpty()) area = Bounds(0, 0, bitmap.Width(), bitmap.Height());
  std::string out;
  for (int y = area.Top; y < area.Bottom; ++y) {
    if (y > area.Top) out += '\n';
    for (int x = area.Left; x < area.Right; ++x) {
      char ch = '?';
      for (const auto& [c, colour] : legend)
        if (colour == bitmap.PixelColor(x, y)) {
          ch = c;
          break;
        }
      out += ch;
    }
  }
  return out;
}

inline std::string Art(const std::vector<std::string>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "\n" : "") + rows[i];
  return out;
}

// A bitmap filled with one colour, for drawing on.
inline void FillBitmap(TBitmap& bitmap, ColorRef colour) {
  TCanvas& c = bitmap.Canvas();
  c.Brush.Style = bsSolid;
  c.Brush.Color = colour;
  c.FillRect(Bounds(0, 0, bitmap.Width(), bitmap.Height()));
}

// The grey level of a grey pixel (r = g = b), -1 for any other colour.
inline int GreyAt(const TBitmap& bitmap, int x, int y) {
  ColorRef c = bitmap.PixelColor(x, y);
  return (GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) ? GetRValue(c) : -1;
}
