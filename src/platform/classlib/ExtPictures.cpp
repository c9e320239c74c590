#include "platform/classlib/ExtPictures.h"

#include "raster/Pixel24.h"

namespace {

// Nearest-neighbour stretch that can skip the key colour (TCanvas::StretchDraw
// always copies every pixel), raster pixel for raster pixel at a larger scale.
void StretchKeyedScaled(TCanvas& canvas, const TRect& dest, const TBitmap& source, bool keyed) {
  const TRaster24View ras = canvas.Raster24();
  if (!ras.bits) return;
  const int s = canvas.Scale();
  const TBitmap& b = source.AtScale(s);
  const ColorRef key = keyed ? b.KeyColor() : 0;
  const TPoint o = canvas.Origin();
  const TRect clip = canvas.RasterClip();
  const TRect full{(o.X + dest.Left) * s, (o.Y + dest.Top) * s, (o.X + dest.Right) * s, (o.Y + dest.Bottom) * s};
  const TRect area = full.Intersect(clip.Scaled(s));
  for (int ry = area.Top; ry < area.Bottom; ++ry) {
    const int sy = int(std::int64_t(ry - full.Top) * b.DeviceHeight() / full.Height());
    for (int rx = area.Left; rx < area.Right; ++rx) {
      const ColorRef c = b.PixelColor(int(std::int64_t(rx - full.Left) * b.DeviceWidth() / full.Width()), sy);
      if (keyed && c == key) continue;
      SetPixel24(ras.Pixel(rx, ry), c);
    }
  }
}

void StretchKeyed(TCanvas& canvas, const TRect& dest, const TBitmap& b, bool keyed) {
  if (canvas.Scale() != 1) {
    StretchKeyedScaled(canvas, dest, b, keyed);
    return;
  }
  ColorRef key = keyed ? b.KeyColor() : 0;
  int w = dest.Width(), h = dest.Height();
  TRect clip = canvas.ClipRect();
  for (int dy = 0; dy < h; ++dy) {
    int y = dest.Top + dy;
    if (y < clip.Top || y >= clip.Bottom) continue;
    int sy = int(std::int64_t(dy) * b.Height() / h);
    for (int dx = 0; dx < w; ++dx) {
      int sx = int(std::int64_t(dx) * b.Width() / w);
      ColorRef c = b.PixelColor(sx, sy);
      if (keyed && c == key) continue;
      canvas.SetPixel(dest.Left + dx, y, c);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }
TImage::~TImage() = default;

void TImage::SetPicture(const TBitmap& bitmap) {
  picture_.Assign(bitmap);
  if (CanApply()) Invalidate();
}

bool TImage::LoadPicture(const std::string& path) {
  if (!picture_.LoadFromFile(path)) return false;
  if (CanApply()) Invalidate();
  return true;
}

TCanvas& TImage::Canvas() {
  // Only an empty picture is given the control's size; once it has pixels, later resizing of the
  // control leaves them alone. A control without area gets the empty picture's canvas.
  if (picture_.Empty() && Width() > 0 && Height() > 0) {
    picture_.SetPixelFormat(pf24bit);
    picture_.SetSize(Width(), Height());
    TCanvas& c = picture_.Canvas();
    c.Brush.Color = clWhite;
    c.Brush.Style = bsSolid;
    c.FillRect(Bounds(0, 0, Width(), Height()));
  }
  return picture_.Canvas();
}

void TImage::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  if (CanApply()) Invalidate();
}

void TImage::SetStretch(bool v) {
  if (v == stretch_) return;
  stretch_ = v;
  if (CanApply()) Invalidate();
}

void TImage::SetCenter(bool v) {
  if (v == center_) return;
  center_ = v;
  if (CanApply()) Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  if (picture_.Empty()) return;
  // Stretching takes precedence over centring, as the target is then the whole client area.
  if (stretch_) {
    StretchKeyed(canvas, ClientRect(), picture_, transparent_);
    return;
  }
  // A picture wider than the control gets a negative offset and loses both sides equally: 125 in
  // 105 starts at -10.
  int x = center_ ? (Width() - picture_.Width()) / 2 : 0;
  int y = center_ ? (Height() - picture_.Height()) / 2 : 0;
  // The canvas honours the bitmap's own flag; the control's setting rules.
  picture_.Transparent = transparent_;
  canvas.Draw(x, y, picture_);
}

bool TImage::Opaque() const {
  if (picture_.Empty() || transparent_) return false;
  // Stretched it fills the control; else, centred or not, it covers it when
  // it is at least as large.
  return stretch_ || (picture_.Width() >= Width() && picture_.Height() >= Height());
}

// ---------------------------------------------------------------- TShape

TShape::TShape(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 65); }

void TShape::SetPen(const TPen& pen) {
  pen_ = pen;
  if (CanApply()) Invalidate();
}

void TShape::SetBrush(const TBrush& brush) {
  brush_ = brush;
  if (CanApply()) Invalidate();
}

void TShape::Paint(TCanvas& canvas) {
  canvas.Pen = pen_;
  canvas.Brush = brush_;
  canvas.Rectangle(0, 0, Width(), Height());
}

// ---------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape s) {
  if (s == shape_) return;
  shape_ = s;
  if (CanApply()) Invalidate();
}

void TBevel::SetStyle(TBevelStyle s) {
  if (s == style_) return;
  style_ = s;
  if (CanApply()) Invalidate();
}

namespace {

// Changes only the pen's colour, so width and mode are the caller's to set. Callers give an end
// point one past the last pixel wanted.
void Line(TCanvas& c, TColor colour, int x0, int y0, int x1, int y1) {
  c.Pen.Color = colour;
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

// Top and left in `first`, then right and bottom in `second` over them.
void Outline(TCanvas& c, TRect r, TColor first, TColor second) {
  if (r.IsEmpty()) return;
  Line(c, first, r.Left, r.Top, r.Right, r.Top);
  Line(c, first, r.Left, r.Top, r.Left, r.Bottom);
  Line(c, second, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
  Line(c, second, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
}

}  // namespace

void TBevel::Paint(TCanvas& canvas) {
  TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  int w = Width(), h = Height();
  // Starts from a default pen, so no width or mode left on the canvas affects the lines.
  canvas.Pen = TPen();
  switch (shape_) {
    case bsBox: Outline(canvas, Rect(0, 0, w, h), first, second); break;
    case bsFrame:
      // The order matters where the outlines cross: at 50 by 50, pixels (48, 1) and (1, 48) belong
      // to both and keep the first colour.
      Outline(canvas, Rect(1, 1, w, h), second, second);
      Outline(canvas, Rect(0, 0, w - 1, h - 1), first, first);
      break;
    case bsTopLine:
      Line(canvas, first, 0, 0, w, 0);
      Line(canvas, second, 0, 1, w, 1);
      break;
    case bsBottomLine:
      Line(canvas, first, 0, h - 2, w, h - 2);
      Line(canvas, second, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      Line(canvas, first, 0, 0, 0, h);
      Line(canvas, second, 1, 0, 1, h);
      break;
    case bsRightLine:
      Line(canvas, first, w - 2, 0, w - 2, h);
      Line(canvas, second, w - 1, 0, w - 1, h);
      break;
    case bsSpacer: break;
  }
}
