#include "FakeScreenReader.h"

#include "raster/Pixel24.h"

ColorRef TFakeScreenReader::PixelAt(TPoint p) {
  ++Reads;
  int x = p.X - Origin.X, y = p.Y - Origin.Y;
  if (x < 0 || y < 0 || x >= Screen.Width() || y >= Screen.Height()) return 0;
  return Screen.PixelColor(x, y);
}

bool TFakeScreenReader::CopyArea(const TRect& src, TBitmap& dst) {
  ++Copies;
  dst.SetPixelFormat(pf24bit);
  dst.SetSize(src.Width(), src.Height());
  for (int y = 0; y < src.Height(); ++y) {
    int sy = src.Top + y - Origin.Y;
    if (sy < 0 || sy >= Screen.Height()) continue;
    for (int x = 0; x < src.Width(); ++x) {
      int sx = src.Left + x - Origin.X;
      if (sx < 0 || sx >= Screen.Width()) continue;
      CopyPixel24(dst.ScanLine(y) + 3 * x, Screen.ScanLine(sy) + 3 * sx);
    }
  }
  return true;
}
