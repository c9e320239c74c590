/*
 * Passes each change to the held bitmap first and raises the notification last, so a handler
 * already sees the new picture.
 */
#include "platform/classlib/Picture.h"

void TPicture::SetBitmap(const TBitmap& bitmap) {
  bitmap_.Assign(bitmap);
  Changed();
}

void TPicture::Assign(const TPersistent& source) {
  auto* other = dynamic_cast<const TPicture*>(&source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  if (other != this) bitmap_.Assign(other->bitmap_);
  // Also raised on self-assignment, which copies nothing.
  Changed();
}

bool TPicture::LoadFromFile(const std::string& path) {
  if (!bitmap_.LoadFromFile(path)) return false;
  Changed();
  return true;
}

void TPicture::Clear() {
  if (bitmap_.Empty()) return;
  bitmap_.SetSize(0, 0);
  Changed();
}
