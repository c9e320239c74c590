// ZoAATTypes: the value types of the anti-aliased text engine.
//
// The supersampling quality and its factor S live here, in the one table of
// the engine, together with the enumerations and the ranges of the effect
// settings. Pure C++, no Qt: the raster kernels and the settings objects
// both build on it.
#pragma once

#include <cstdint>

// Supersampling quality, best first. A new mask and every control default to
// aqNormal.
enum TZoAATQuality { aqHigh, aqNormal, aqLow, aqNone };

// The supersampling factor S of a quality: the text is rasterised at S times
// its size and S x S work pixels make one mask pixel.
constexpr int AATScale(TZoAATQuality quality) {
  switch (quality) {
    case aqHigh: return 4;
    case aqNormal: return 3;
    case aqLow: return 2;
    case aqNone: return 1;
  }
  return 3;
}

// Direction of a gradient fill; the centre styles run from the edges (end
// colour) to the middle (near the start colour).
enum TGradualStyle { gsLeftToRight, gsRightToLeft, gsTopToBottom, gsBottomToTop, gsCenterToLR, gsCenterToTB };
constexpr int kGradualStyleLast = gsCenterToTB;

// How a texture picture is placed over the text.
enum TTextureMode { tmTiled, tmStretched, tmCenter, tmNormal };
constexpr int kTextureModeLast = tmNormal;

// Setting ranges, inclusive. Setters clamp into them so that no stored value
// can push the integer blending past a byte.
struct TSettingRange {
  int low;
  int high;
  constexpr int Clamp(int v) const { return v < low ? low : v > high ? high : v; }
};
constexpr TSettingRange kBlurStrength{0, 100};  // TBlurStrength: share of the 5 x 5 box blur, percent
constexpr TSettingRange kAlpha{0, 100};         // TAlpha: opacity, percent
constexpr TSettingRange kOffset{-20, 20};       // TOffset: shadow offset, pixels
constexpr TSettingRange kAngle{-360, 360};      // TAngle: degrees, counter-clockwise
constexpr TSettingRange kSprayRange{0, 100};    // TSprayRange: scatter distance, pixels
constexpr TSettingRange kNoise{0, 255};         // noise range, colour steps
