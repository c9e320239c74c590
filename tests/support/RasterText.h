// Small helpers for raster tests: bitmaps from ASCII art and a readable diff.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classlib/Graphics.h"

// Each character of rows names a colour through legend.
inline void PaintArt(TBitmap& bmp, const std::vector<std::string>& rows, const std::map<char, ColorRef>& legend) {
  bmp.SetSize(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) bmp.SetPixelColor(x, y, legend.at(rows[std::size_t(y)][std::size_t(x)]));
}

// Renders a bitmap as ASCII art through legend ('?' for other colours).
inline std::string ArtOf(const TBitmap& bmp, const std::map<char, ColorRef>& legend) {
  std::ostringstream out;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      char ch = '?';
      for (auto& [k, v] : legend)
        if (v == bmp.PixelColor(x, y)) ch = k;
      out << ch;
    }
    out << '\n';
  }
  return out.str();
}

inline std::string Art(const std::vector<std::string>& rows) {
  std::string s;
  for (auto& r : rows) s += r + "\n";
  return s;
}
