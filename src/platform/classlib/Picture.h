// Picture: a container of one picture with a change notification.
//
// TPicture owns a TBitmap (24-bit rows of blue, green, red bytes, top-down,
// stride rounded up to 4; the bitmap's Transparent/TransparentColor say how
// it is drawn). Every change made through TPicture (SetBitmap, Assign,
// LoadFromFile, Clear) raises OnChange with the picture as sender; drawing
// on Bitmap() directly does not, so call Changed() afterwards.
//
// Value semantics: Assign copies the pixels; nothing is shared. No
// exceptions: a file that cannot be read leaves the picture as it was and
// returns false.
#pragma once

#include <string>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"

class TPicture : public TPersistent {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TNotifyEvent OnChange;

  TBitmap& Bitmap() { return bitmap_; }
  const TBitmap& Bitmap() const { return bitmap_; }
  int Width() const { return bitmap_.Width(); }
  int Height() const { return bitmap_.Height(); }
  bool Empty() const { return bitmap_.Empty(); }

  // Copies the bitmap (pixels and transparency) and notifies.
  void SetBitmap(const TBitmap& bitmap);
  // From another TPicture; anything else raises the base class's Exception.
  void Assign(const TPersistent& source) override;
  // Decodes a PNG (or any format the image support reads); ":/..." names a
  // compiled-in resource. False leaves the picture unchanged and silent.
  bool LoadFromFile(const std::string& path);
  // Empties the picture; notifies only when it held one.
  void Clear();

  void Changed() {
    if (OnChange) OnChange(this);
  }

 private:
  TBitmap bitmap_;
};
