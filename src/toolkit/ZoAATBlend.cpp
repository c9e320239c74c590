// The blender: copies the destination area into Work, blends through the
// mask there and copies it back, all clipped to the canvas.
#include <cstring>

#include "raster/Pixel24.h"
#include "toolkit/ZoAATFont.h"

namespace {

// The part of a w x h block (raster pixels) at canvas position (x, y) that
// lies inside the canvas's clip, in raster pixels, and the block's own
// offset of it.
struct TClippedBlock {
  TRect raster;    // in the canvas's raster
  TPoint inBlock;  // top-left of raster inside the block
};

TClippedBlock ClipBlock(const TCanvas& canvas, int x, int y, int w, int h) {
  const TPoint o = canvas.Origin();
  const int d = canvas.Scale();
  const TRect block = Bounds((o.X + x) * d, (o.Y + y) * d, w, h);
  const TRect r = block.Intersect(canvas.RasterClip().Scaled(d));
  return {r, {r.Left - block.Left, r.Top - block.Top}};
}

void CopyFromCanvas(TCanvas& canvas, int x, int y, TBitmap& work) {
  const TClippedBlock c = ClipBlock(canvas, x, y, work.Width(), work.Height());
  if (c.raster.IsEmpty()) return;
  const TRaster24View dst = canvas.Raster24();
  if (dst.bits) {
    for (int ry = c.raster.Top; ry < c.raster.Bottom; ++ry)
      std::memcpy(work.ScanLine(ry - c.raster.Top + c.inBlock.Y) + 3 * c.inBlock.X, dst.Pixel(c.raster.Left, ry),
                  std::size_t(c.raster.Width()) * 3);
    return;
  }
  // An 8-bit canvas: through its pixel access, grey as red = green = blue.
  const TPoint o = canvas.Origin();
  for (int ry = c.raster.Top; ry < c.raster.Bottom; ++ry)
    for (int rx = c.raster.Left; rx < c.raster.Right; ++rx)
      work.SetPixelColor(rx - c.raster.Left + c.inBlock.X, ry - c.raster.Top + c.inBlock.Y,
                         canvas.Pixel(rx - o.X, ry - o.Y));
}

void CopyToCanvas(const TBitmap& work, TCanvas& canvas, int x, int y) {
  const TClippedBlock c = ClipBlock(canvas, x, y, work.Width(), work.Height());
  if (c.raster.IsEmpty()) return;
  const TRaster24View dst = canvas.Raster24();
  if (dst.bits) {
    for (int ry = c.raster.Top; ry < c.raster.Bottom; ++ry)
      std::memcpy(dst.Pixel(c.raster.Left, ry), work.ScanLine(ry - c.raster.Top + c.inBlock.Y) + 3 * c.inBlock.X,
                  std::size_t(c.raster.Width()) * 3);
    return;
  }
  const TPoint o = canvas.Origin();
  for (int ry = c.raster.Top; ry < c.raster.Bottom; ++ry)
    for (int rx = c.raster.Left; rx < c.raster.Right; ++rx)
      canvas.SetPixel(rx - o.X, ry - o.Y,
                      work.PixelColor(rx - c.raster.Left + c.inBlock.X, ry - c.raster.Top + c.inBlock.Y));
}

void FillWork(TBitmap& work, ColorRef c) {
  std::uint8_t pixel[3];
  SetPixel24(pixel, c);
  for (int y = 0; y < work.Height(); ++y) {
    std::uint8_t* p = work.ScanLine(y);
    for (int x = 0; x < work.Width(); ++x, p += 3) CopyPixel24(p, pixel);
  }
}

}  // namespace

TZoAATBlend::TZoAATBlend(TZoAATFont* font)
    : Font(font),
      foreground_(std::make_unique<TBitmap>(0, 0, pf24bit)),
      work_(std::make_unique<TBitmap>(0, 0, pf24bit)) {}

TZoAATBlend::~TZoAATBlend() = default;

void TZoAATBlend::BlendColor(int x, int y, const TZoAATMask& mask, int alpha, TColor colour) {
  Blend(x, y, mask, alpha, &colour);
}

void TZoAATBlend::BlendForeground(int x, int y, const TZoAATMask& mask, int alpha) {
  if (foreground_->PixelFormat() != pf24bit || foreground_->DeviceWidth() != mask.Width() ||
      foreground_->DeviceHeight() != mask.Height())
    throw EInvalidForeBmp();
  Blend(x, y, mask, alpha, nullptr);
}

void TZoAATBlend::Blend(int x, int y, const TZoAATMask& mask, int alpha, const TColor* colour) {
  if (!Font || !Font->Canvas) return;
  TCanvas& canvas = *Font->Canvas;
  work_->SetSize(mask.Width(), mask.Height());
  if (work_->Empty()) return;
  const int opacity256 = BlendFactor(kAlpha.Clamp(alpha));
  // A clear brush (the usual case) lets the destination show through; a
  // solid one gives the text an opaque background.
  if (canvas.Brush.Style != bsSolid)
    CopyFromCanvas(canvas, x, y, *work_);
  else
    FillWork(*work_, ColorToRGB(canvas.Brush.Color));
  if (colour)
    BlendColorMask(work_->View24(), mask.View(), opacity256, ColorToRGB(*colour));
  else
    BlendForegroundMask(work_->View24(), mask.View(), opacity256, foreground_->View24());
  CopyToCanvas(*work_, canvas, x, y);
}

void TZoAATBlend::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TZoAATBlend*>(&source)) {
    if (s != this) foreground_->Assign(*s->foreground_);
    return;
  }
  TPersistent::Assign(source);
}
