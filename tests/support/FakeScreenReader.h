// FakeScreenReader: a screen made of a bitmap, for tests and benchmarks,
// installed with SetScreenReader (ScreenReader.h) in place of the real one.
#pragma once

#include "platform/os/ScreenReader.h"

// Origin is the absolute position of the bitmap's top-left pixel.
class TFakeScreenReader : public TScreenReader {
 public:
  TBitmap Screen;
  TPoint Origin;
  TPoint Cursor;
  int Reads = 0;   // PixelAt calls
  int Copies = 0;  // CopyArea calls
  TScreenReach FakeReach = TScreenReach::Everything;
  TPoint CursorPos() override { return Cursor; }
  ColorRef PixelAt(TPoint p) override;
  bool CopyArea(const TRect& src, TBitmap& dst) override;
  TScreenReach Reach() override { return FakeReach; }
};
