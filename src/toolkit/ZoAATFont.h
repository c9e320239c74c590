// ZoAATFont: the anti-aliased text engine of the toolkit.
//
// Text is drawn in two stages, independently of the system's own font
// smoothing:
// 1. TZoAATMask rasterises the text white on black into an 8-bit work
//    raster at S times the font's pixel size (S from the quality, see
//    ZoAATTypes.h) and averages S x S blocks down to one coverage byte per
//    destination pixel (0 = no ink, 255 = full ink; aqNormal tops out at 254).
// 2. TZoAATBlend blends a colour, or a per-pixel foreground raster, through
//    the mask onto the destination canvas with an opacity of 0..100 percent.
// TZoAATFont measures and binds the two to a canvas; TZoAATFontEx adds the
// effects of ZoAATEffect.h and draws a whole text with them (TextOut).
//
// Pixel layout: mask Data holds Height rows of Stride bytes (Width rounded
// up to 4), stored bottom-up: row I from the top starts at
// Data + (Height - 1 - I) * Stride. View() gives the same rows as a top-down
// view with a negative stride. Foreground and Work rasters of the blender
// are 24-bit bitmaps (blue, green, red bytes, rows from the top).
// Coordinates are destination pixels of the canvas (its origin applied);
// everything outside the canvas's clip is neither read nor written.
//
// Device scale. On a canvas of scale d (Graphics.h) text is made at the
// raster's pixels: Measure stays logical, and Render makes a mask of d
// times the measured size in each direction (DeviceScale() is d; Width,
// Height and Data are then raster pixels) from the font at d times its
// pixel height, rasterised at S times that. The transforms keep their share
// of the glyphs: the blur averages over a square d times as wide, the
// outline compares pixels d apart, the spray scatters d times as far. The
// blender places a mask at logical (X, Y), that is raster pixel (d X, d Y),
// so shadow offsets move by whole logical pixels. At d = 1 every figure is
// the engine's own.
//
// Ownership: TZoAATFont owns its Mask and Blend; the Canvas, and the Font of
// a mask or blend, are borrowed and may be absent (then measuring gives
// 0 x 0 and drawing does nothing). TZoAATFontEx owns its Effect.
//
// Exceptions: EInvalidLine "Invalid line!" from Row(I) outside the mask;
// EInvalidForeBmp "Invalid foreground bitmap!" from BlendForeground when the
// foreground is not a 24-bit raster of the mask's size (raised before
// anything is drawn).
//
// Fonts: measured with the font engine (advance width; cell height = ascent
// + descent) at S times the size, then divided back rounding up; an italic
// font adds nearest(width / length * 0.3); an escapement (tenths of a degree,
// counter-clockwise) turns the box as RotatedTextBox does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"
#include "raster/RasterView.h"
#include "platform/classlib/Types.h"
#include "toolkit/ZoAATEffect.h"
#include "toolkit/kernels/ZoAATKernels.h"
#include "toolkit/kernels/ZoAATTypes.h"

class EInvalidLine : public Exception {
 public:
  EInvalidLine() : Exception("Invalid line!") {}
};

class EInvalidForeBmp : public Exception {
 public:
  EInvalidForeBmp() : Exception("Invalid foreground bitmap!") {}
};

class TZoAATFont;

class TZoAATMask : public TPersistent {
 public:
  // Empty, quality aqNormal (scale 3).
  explicit TZoAATMask(TZoAATFont* font);
  TZoAATMask(const TZoAATMask&) = delete;
  TZoAATMask& operator=(const TZoAATMask&) = delete;

  TZoAATFont* Font;  // borrowed; supplies the canvas whose font is drawn

  TZoAATQuality Quality() const { return quality_; }
  void SetQuality(TZoAATQuality quality);  // also sets Scale
  int Scale() const { return scale_; }
  int Width() const { return width_; }              // destination (raster) pixels
  int Height() const { return height_; }            // destination (raster) pixels
  int DeviceScale() const { return deviceScale_; }  // of the canvas the last render was for
  int Stride() const { return stride_; }            // bytes per stored row
  int WorkStride() const { return workStride_; }    // bytes per row of the last work raster
  const std::uint8_t* Data() const { return data_.data(); }
  std::uint8_t* Data() { return data_.data(); }

  // Mask size the text needs at the current font and quality, and where the
  // text's top-left corner lies in it when rotated ((0, 0) unrotated).
  void Measure(const std::string& text, TSize& size, TPoint& origin) const;
  TSize Measure(const std::string& text) const;
  // Rasterises text into a mask of the given size, its top-left corner at
  // origin (destination pixels).
  void Render(const std::string& text, TSize size, TPoint origin);
  void RenderText(const std::string& text);  // Measure, then Render at (0, 0)

  // Row i from the top; EInvalidLine outside 0..Height - 1.
  std::uint8_t* Row(int i);
  const std::uint8_t* Row(int i) const;
  // All rows, top first (negative stride over the bottom-up storage).
  TRaster8View View();
  TRaster8View View() const;

  // From another mask: size, quality, strides and coverage bytes.
  void Assign(const TPersistent& source) override;

  // Transforms (kernels in ZoAATKernels.h). Spray draws from AATRandom().
  void Blur(int strength);  // 0..100; clamped
  void Outline();
  void Spray(int range);  // 0..100; clamped
  void MirrorHorz();
  void MirrorVert();

 private:
  TZoAATQuality quality_ = aqNormal;
  int scale_ = AATScale(aqNormal);
  int deviceScale_ = 1;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  int workStride_ = 0;
  std::vector<std::uint8_t> data_;
};

class TZoAATBlend : public TPersistent {
 public:
  explicit TZoAATBlend(TZoAATFont* font);
  ~TZoAATBlend() override;
  TZoAATBlend(const TZoAATBlend&) = delete;
  TZoAATBlend& operator=(const TZoAATBlend&) = delete;

  TZoAATFont* Font;  // borrowed; supplies the destination canvas

  // Per-pixel colour source of BlendForeground; 24-bit, owned.
  TBitmap& Foreground() { return *foreground_; }
  const TBitmap& Foreground() const { return *foreground_; }
  // Scratch copy of the destination area, resized to the mask on each blend.
  const TBitmap& Work() const { return *work_; }

  // Draws colour (system colours resolved) through mask at (x, y) with
  // opacity alpha 0..100. Over a solid canvas brush the mask's rectangle is
  // first filled with the brush colour; otherwise the canvas shows through.
  void BlendColor(int x, int y, const TZoAATMask& mask, int alpha, TColor colour);
  // The same with each pixel's colour from Foreground; EInvalidForeBmp unless
  // Foreground is 24-bit and exactly mask.Width() x mask.Height().
  void BlendForeground(int x, int y, const TZoAATMask& mask, int alpha);

  // From another blend: its Foreground raster.
  void Assign(const TPersistent& source) override;

 private:
  void Blend(int x, int y, const TZoAATMask& mask, int alpha, const TColor* colour);
  std::unique_ptr<TBitmap> foreground_;
  std::unique_ptr<TBitmap> work_;
};

class TZoAATFont : public TObject {
 public:
  explicit TZoAATFont(TCanvas* canvas);
  ~TZoAATFont() override;
  TZoAATFont(const TZoAATFont&) = delete;
  TZoAATFont& operator=(const TZoAATFont&) = delete;

  // Where text is measured from (its Font) and drawn to; borrowed, may be
  // re-pointed at any time.
  TCanvas* Canvas;

  TZoAATMask& Mask() { return *mask_; }
  const TZoAATMask& Mask() const { return *mask_; }
  TZoAATBlend& Blend() { return *blend_; }
  const TZoAATBlend& Blend() const { return *blend_; }

  // Mask().Measure; TextHeight and TextWidth go through TextExtent, so a
  // descendant's measuring changes all three.
  virtual TSize TextExtent(const std::string& text);
  virtual int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  virtual int TextWidth(const std::string& text) { return TextExtent(text).cx; }

 private:
  std::unique_ptr<TZoAATMask> mask_;
  std::unique_ptr<TZoAATBlend> blend_;
};

// The font object that measures and draws text with an effect.
//
// TextOut(X, Y, Text), in order:
//  1. no canvas or empty text: nothing;
//  2. Angle != 0: the canvas font gets escapement Angle * 10 (restored at the
//     end, also when a step raises);
//  3. with the shadow, text and shadow are placed so the whole drawing starts
//     at (X, Y): a negative offset moves the text, a positive the shadow;
//  4. Mask().RenderText; 5. Outline; 6. Spray; 7. mirrors;
//  8.-9. shadow: a copy of the mask, blurred by Shadow.Blur, blended in
//     Shadow.Color at opacity Alpha * Shadow.Alpha div 100; the brush is
//     then clear so the text goes over the shadow;
//  10. the text mask blurred by Blur;
//  11. fill, first match: texture, gradient (each plus noise), noise alone,
//      or the canvas font colour; opacity Alpha;
//  12. brush style restored; 13. font restored.
class TZoAATFontEx : public TZoAATFont {
 public:
  explicit TZoAATFontEx(TCanvas* canvas);
  ~TZoAATFontEx() override;

  // Created with no OnChange and no owner; the controls attach theirs.
  TZoAATEffect& Effect() { return *effect_; }
  const TZoAATEffect& Effect() const { return *effect_; }

  // The rotated box at the effect's Angle, plus |OffsetX| x |OffsetY| when
  // the shadow is enabled.
  TSize TextExtent(const std::string& text) override;
  void TextOut(int x, int y, const std::string& text);

 private:
  std::unique_ptr<TZoAATEffect> effect_;
};

// Foreground builders: each sizes foreground to width x height (raster
// pixels: a mask's size), 24-bit.
// Gradient: by the style's table (ZoAATKernels.h GradientTable).
void BuildGradient(TBitmap& foreground, int width, int height, const TZoAATGradual& gradual);
// Texture: fontColour everywhere, then the picture by the texture's mode,
// in logical pixels at the device scale of the mask (width and height are
// multiples of it).
void BuildTexture(TBitmap& foreground, int width, int height, const TZoAATTexture& texture, TColor fontColour,
                  int deviceScale = 1);
// Noise: fontColour plus noise per channel.
void BuildNoise(TBitmap& foreground, int width, int height, TColor fontColour, int noise);

// The process's generator behind Spray and Noise.
TZoRandom& AATRandom();
