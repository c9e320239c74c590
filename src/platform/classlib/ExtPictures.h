// ExtPictures: the picture, shape and bevel controls.
//
// All three are windowless graphic controls that paint into their form's
// 24-bit raster (rows of blue, green, red bytes) in their own coordinates,
// pixels, right and bottom edges exclusive.
//
// TImage paints its Picture, a TBitmap it owns, at its top-left corner (or
// centred, or stretched to its bounds, nearest neighbour). With Transparent
// the picture's key-colour pixels are skipped so what lies below shows: the
// key is the bitmap's TransparentColor when one is set, otherwise the colour
// of its bottom-left pixel (column 0, row Height - 1), compared on 24 bits.
// Canvas() draws on the picture; an empty picture first becomes a white
// bitmap of the control's size. Drawing through Picture() or Canvas() does
// not repaint by itself: call Invalidate() afterwards.
//
// TShape outlines its bounds with its Pen (one pixel wide by default) and
// fills the inside with its Brush; a clear brush leaves the inside alone and
// pen mode pmXor inverts what lies below with the pen colour, each outline
// pixel exactly once, so the outline is undone by drawing it again.
//
// TBevel draws the classic etched or raised lines: bsLowered uses
// clBtnShadow for the first (upper or left) line and clBtnHighlight for the
// second, bsRaised the reverse. bsTopLine is row 0 and row 1 across the
// whole width; bsBox outlines the bounds (top and left in the first colour,
// right and bottom in the second, so the top-right and bottom-left corners
// take the second); bsFrame is a highlight outline at (1, 1, W, H) under a
// shadow outline at (0, 0, W - 1, H - 1).
//
// EInvalidCast is the class library's error for a type-safe cast that does
// not hold (a control that needs a form as its owner and got something else).
#pragma once

#include <string>

#include "platform/classlib/Controls.h"

class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception("Invalid class typecast") {}
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TBitmap& Picture() { return picture_; }
  const TBitmap& Picture() const { return picture_; }
  // Copies the bitmap (with its TransparentColor) and repaints.
  void SetPicture(const TBitmap& bitmap);
  // Decodes a PNG (":/..." for a compiled-in resource); false leaves the
  // picture as it was.
  bool LoadPicture(const std::string& path);
  TCanvas& Canvas();

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Center() const { return center_; }
  void SetCenter(bool v);

  void Paint(TCanvas& canvas) override;
  // A picture without a key colour that fills the control hides what is under it.
  bool Opaque() const override;

 private:
  TBitmap picture_;
  bool transparent_ = false;
  bool stretch_ = false;
  bool center_ = false;
};

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* owner);
  const TPen& Pen() const { return pen_; }
  void SetPen(const TPen& pen);
  const TBrush& Brush() const { return brush_; }
  void SetBrush(const TBrush& brush);
  void Paint(TCanvas& canvas) override;

 private:
  TPen pen_;
  TBrush brush_;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle s);
  void Paint(TCanvas& canvas) override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};
