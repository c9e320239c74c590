// Graphics: fonts, pens, brushes, bitmaps and the canvas that draws on them.
//
// TBitmap owns its pixels: pf24bit rows of blue, green, red bytes, or pf8bit
// rows of one grey byte (grey level v shows as red = green = blue = v); rows
// are stored top-down and ScanLine(y) gives row y from the top; the stride is
// the row's byte length rounded up to 4. Pixels start black (all zero).
//
// Device scale. A bitmap has a scale, the raster pixels to each of its
// logical pixels along each axis (1 unless set): Width() and Height() are
// logical, the raster is DeviceWidth() x DeviceHeight() = Width() * Scale()
// x Height() * Scale(), and ScanLine, View24, View8, PixelColor and
// SetPixelColor address raster pixels. A window on a screen of ratio 2
// paints into a bitmap of scale 2: layout stays in logical pixels, drawing
// gets twice the pixels. At scale 1 both are the same.
//
// Pictures by scale. A picture loaded from a file also knows its drawings
// at other scales, "name@2x.png" beside "name.png" (the compiled-in
// pictures come so, resources/README.md), and AtScale(s) gives the picture
// for a canvas of scale s: its own pixels at its own scale; else the
// drawing at s; else the next larger drawing scaled down by the area filter
// (Resample.h); else the largest one repeated to size (nearest pixel, as a
// picture with a key colour is resampled in every case). What AtScale made
// is kept; any change of the bitmap (resizing, its canvas, writing to its
// pixels) forgets it.
//
// TCanvas follows the classic GDI rules the toolkit's pixel arithmetic
// assumes: right and bottom edges of rectangles are exclusive, LineTo does
// not draw its end point, Rectangle outlines with the pen and fills the
// inside with the brush, pmXor inverts with the pen colour. A canvas may be
// bound to a bitmap or to a window raster with an origin offset and a clip
// rectangle (windowless controls paint through such a canvas). Text is drawn
// with the system's font engine; TextOut's origin is the top-left of the
// text cell (cell height = ascent + descent).
//
// A canvas draws at the scale of its raster (Scale()): every coordinate,
// the origin and the clip are logical, and each primitive maps them to
// raster pixels by that factor. A logical pixel is a Scale() x Scale()
// block, so rectangles, frames and straight lines keep their exact rules
// and still tile; a slanted line is a band as wide as a logical pixel along
// its raster-pixel path; text is drawn with the font at Scale() times its
// pixel height; Draw and StretchDraw take the picture at the canvas's
// scale (AtScale). Measuring stays logical. Pixel(x, y) reads the first
// raster pixel of logical pixel (x, y).
//
// TFont::Height follows the GDI convention: negative is the character (em)
// height in pixels, positive the cell height. Escapement is in tenths of a
// degree, counter-clockwise.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "raster/RasterView.h"
#include "platform/classlib/Types.h"

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;  // set of TFontStyle bits

enum TFontQuality { fqDefault, fqAntialiased, fqNonAntialiased };

class TFont {
 public:
  TFont();
  std::string Name = "Arial";
  int Height = -11;
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  int Escapement = 0;
  TFontQuality Quality = fqDefault;
  TNotifyEvent OnChange;

  // Size in points at 96 dots per inch (Height -11 is about 8 points).
  int Size() const;
  void SetSize(int points);
  int PixelHeight() const { return Height < 0 ? -Height : Height; }
  void Assign(const TFont& other);  // copies every field but OnChange, then raises OnChange
  void Changed() {
    if (OnChange) OnChange(nullptr);
  }
  bool SameAs(const TFont& o) const {
    return Name == o.Name && Height == o.Height && Color == o.Color && Style == o.Style && Escapement == o.Escapement &&
           Quality == o.Quality;
  }
};

enum TPenMode { pmCopy, pmXor, pmNot, pmNotXor };
enum TPenStyle { psSolid, psClear };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenMode Mode = pmCopy;
  TPenStyle Style = psSolid;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

enum TPixelFormat { pf8bit, pf24bit };

class TCanvas;

class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height, TPixelFormat format = pf24bit);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }  // logical
  int Height() const { return height_; }
  int Scale() const { return scale_; }
  int DeviceWidth() const { return width_ * scale_; }
  int DeviceHeight() const { return height_ * scale_; }
  int Stride() const { return stride_; }  // bytes per raster row
  TPixelFormat PixelFormat() const { return format_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }

  // Resizing keeps no pixels: the new raster starts black. SetSize is in
  // logical pixels; SetScale keeps the logical size (1 or more).
  void SetSize(int width, int height);
  void SetScale(int scale) {
    if (scale != scale_) Rescale(scale);
  }
  void SetPixelFormat(TPixelFormat format);
  void Assign(const TBitmap& other);

  // Raster rows and pixels (device pixels).
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  std::uint8_t* Bits();
  const std::uint8_t* Bits() const { return data_.data(); }
  TRaster24View View24();  // asserts pf24bit
  TRaster8View View8();    // asserts pf8bit
  TRaster24View View24() const;

  // 24-bit colour of a raster pixel (an 8-bit grey gives r = g = b).
  ColorRef PixelColor(int x, int y) const;
  void SetPixelColor(int x, int y, ColorRef c);

  // Drawn with Transparent set, pixels equal to TransparentColor are skipped.
  bool Transparent = false;
  TColor TransparentColor = clNone;  // clNone: the bottom-left pixel's colour
  // TransparentColor resolved, or the colour of the bottom-left raster pixel.
  ColorRef KeyColor() const;

  // The picture for a canvas of the given scale (see the top).
  const TBitmap& AtScale(int scale) const;
  // The picture's own drawing for a screen of a device pixel ratio above 1,
  // whole or not ("name@1.5x.png" beside the file it was loaded from), for
  // what the desktop shows pixel for pixel at the screen's ratio (a tray
  // icon): Width() * ratio raster pixels wide at scale 1, with this
  // bitmap's transparency. nullptr without one; nothing is made from the
  // picture's other drawings.
  std::unique_ptr<TBitmap> DrawingFor(double ratio) const;

  // Decodes a PNG (or any format the image support reads) into 24 bits;
  // false leaves the bitmap unchanged. ":/..." names a compiled-in resource.
  bool LoadFromFile(const std::string& path);
  bool LoadFromData(const std::uint8_t* data, std::size_t size);
  bool SaveToFile(const std::string& path) const;  // PNG, for looking at

  TCanvas& Canvas();

 private:
  struct TScaled;
  void Allocate();
  void Rescale(int scale);
  // Forgets what AtScale made and where the picture came from.
  void Changing() {
    if (scaled_) scaled_.reset();
  }
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  int stride_ = 0;
  TPixelFormat format_ = pf24bit;
  std::vector<std::uint8_t> data_;
  std::unique_ptr<TCanvas> canvas_;
  mutable std::shared_ptr<TScaled> scaled_;
};

// Where a picture's drawing for a device pixel ratio lies: "dir/name@2x.png"
// for "dir/name.png" at 2, "dir/name@1.5x.png" at 1.5.
std::string PicturePathAt(const std::string& path, double ratio);

// Text layout flags of DrawText, the GDI values.
enum : unsigned {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_HIDEPREFIX = 0x100000,
};

class TCanvas {
 public:
  // A canvas over a bitmap: origin 0, 0, clip = the bitmap; the bitmap's scale.
  explicit TCanvas(TBitmap* bitmap);
  // A canvas over foreign 24-bit pixels at a scale (the raster is logical
  // size times scale), drawing at origin, clipped to clip (both logical, in
  // raster coordinates).
  TCanvas(TRaster24View raster, TPoint origin, TRect clip, int scale = 1);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont Font;
  TPen Pen;
  TBrush Brush;

  // Drawing origin in the raster and clip (raster coordinates); windowless
  // controls get a canvas whose origin is their top-left.
  TPoint Origin() const { return origin_; }
  void SetOrigin(TPoint origin) { origin_ = origin; }
  TRect ClipRect() const;  // in canvas coordinates
  void SetClipRect(TRect rasterClip);
  TRect RasterClip() const { return clip_; }
  // Raster pixels to a logical pixel, from the bitmap or the foreign raster.
  int Scale() const { return bitmap_ ? bitmap_->Scale() : foreignScale_; }
  TRaster24View Raster24() const;  // whole raster (device pixels); empty for 8-bit targets
  TRaster8View Raster8() const;
  bool Is8Bit() const;

  void FillRect(const TRect& r);  // with the brush, nothing when bsClear
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void FrameRect(const TRect& r);  // one-pixel frame in the brush colour
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint PenPos() const { return penPos_; }
  ColorRef Pixel(int x, int y) const;  // 0xFFFFFFFF outside the clip
  void SetPixel(int x, int y, TColor c);

  void Draw(int x, int y, const TBitmap& bitmap);
  // Draws image where mask (8-bit, the image's size and scale) is 0 and
  // keeps the canvas where it is 255, the image's top-left at (x, y); the
  // two are taken at the canvas's scale, raster pixel for raster pixel.
  void DrawMasked(int x, int y, const TBitmap& image, const TBitmap& mask);
  void StretchDraw(const TRect& dest, const TBitmap& bitmap);  // nearest neighbour
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& src);

  void TextOut(int x, int y, const std::string& text);
  TSize TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  // Returns the text height; with DT_CALCRECT r is widened/heightened instead.
  int DrawText(const std::string& text, TRect& r, unsigned flags);

 private:
  friend class TCanvasAccess;
  TBitmap* bitmap_ = nullptr;
  TRaster24View foreign_;
  int foreignScale_ = 1;
  TSize foreignSize_;  // logical
  TPoint origin_;
  TRect clip_;
  TPoint penPos_;
  // Logical raster pixel (rx, ry): its Scale() x Scale() block, inside the clip.
  void PutPixel(int rx, int ry, ColorRef c, TPenMode mode);
  void PutDevicePixel(int dx, int dy, ColorRef c, TPenMode mode);
  void WideLineTo(int x, int y, ColorRef c);
  TFont DeviceFont() const;
};

// Everything a paint may change on a canvas (origin, clip, pen, brush, font),
// put back when the object goes out of scope, also when the paint throws.
class TCanvasState {
 public:
  explicit TCanvasState(TCanvas& canvas)
      : canvas_(canvas), origin_(canvas.Origin()), clip_(canvas.RasterClip()), pen_(canvas.Pen), brush_(canvas.Brush) {
    font_.Assign(canvas.Font);
  }
  ~TCanvasState() {
    canvas_.SetOrigin(origin_);
    canvas_.SetClipRect(clip_);
    canvas_.Pen = pen_;
    canvas_.Brush = brush_;
    canvas_.Font.Assign(font_);
  }
  TCanvasState(const TCanvasState&) = delete;
  TCanvasState& operator=(const TCanvasState&) = delete;

 private:
  TCanvas& canvas_;
  TPoint origin_;
  TRect clip_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
};

// Font metrics without a canvas: advance width and cell height of a text.
TSize MeasureText(const TFont& font, const std::string& text);
// Ascent, descent in pixels of a font.
void FontMetrics(const TFont& font, int& ascent, int& descent);
