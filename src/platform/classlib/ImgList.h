// ImgList: a list of small images of one size with transparency masks.
//
// Every image of a list is Width() x Height() pixels (16 x 16 unless the
// list is made otherwise), stored as a 24-bit bitmap (blue, green, red rows,
// top row first) beside an 8-bit mask of the same size in which 255 marks a
// transparent pixel and 0 an opaque one.
//
// Adding with a mask colour makes every pixel of exactly that colour
// (24-bit compare, system colours resolved) transparent; clNone keeps every
// pixel. A picture wider than the list is cut into Width()-wide images from
// the left, so a strip of pictures adds them all in one call; what a
// picture lacks below or right of itself is transparent, what it has beyond
// is dropped.
//
// Indices run 0 .. Count() - 1. Out-of-range indices are refused quietly:
// Replace and Delete do nothing and Draw draws nothing.
//
// The list owns copies of the pictures; callers keep theirs. Image and
// Mask are the pictures at scale 1; Draw takes them at the canvas's scale
// (Graphics.h): cut from the added picture's drawing at that scale when it
// has one, else each pixel drawn as a block.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner, int width = 16, int height = 16);
  ~TImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return int(images_.size()); }

  // Returns the index of the first image added, or -1 for an empty picture.
  int Add(const TBitmap& picture, TColor maskColor = clNone);
  // Replaces image index with the first Width()-wide piece of picture.
  void Replace(int index, const TBitmap& picture, TColor maskColor = clNone);
  void Delete(int index);
  void Clear();

  // Image and mask of one image (0 <= index < Count()).
  const TBitmap& Image(int index) const { return images_[std::size_t(index)]->image; }
  const TBitmap& Mask(int index) const { return images_[std::size_t(index)]->mask; }

  // Draws the opaque pixels of image index with the canvas's top-left at
  // (x, y) in canvas coordinates. Disabled images are drawn the classic way:
  // the dark part of the picture as a flat shape in the button-shadow
  // colour over the same shape one pixel lower right in button-highlight.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;

  // Raised after every change of the list.
  TNotifyEvent OnChange;

 private:
  struct TPiece {
    TBitmap image;
    TBitmap mask;
  };
  struct Entry : TPiece {
    TBitmap source;  // what was added, for its drawings at other scales
    int left = 0;
    TColor maskColor = clNone;
    std::map<int, std::unique_ptr<TPiece>> scaled;
  };
  // Cuts picture's piece from left (in logical pixels) at the picture's scale.
  void Cut(TPiece& piece, const TBitmap& picture, int left, TColor maskColor) const;
  const TPiece& PieceAt(const Entry& entry, int scale) const;
  void DrawScaled(TCanvas& canvas, int x, int y, int index, bool enabled) const;
  void Changed();
  int width_;
  int height_;
  std::vector<std::unique_ptr<Entry>> images_;
};
