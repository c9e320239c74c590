// Painting of the gradient panel: borders, fill, grid, caption.
#include <cstdlib>

#include "toolkit/kernels/ZoGradient.h"
#include "toolkit/ZoPanel.h"

namespace {

// One border style of the panel's family; returns the rectangle inside it.
// `outer` selects the outer rules of the rounded style.
TRect DrawPanelBorder(TCanvas& canvas, TRect r, TFrameStyleEx style, bool outer, const TZoPanelBorders& b, TColor f) {
  const TSides s = b.Sides;
  switch (style) {
    case fsFlat: return DrawEdgeBands(canvas, r, f, f, 1, s);
    case fsFlatBold: return DrawEdgeBands(canvas, r, f, f, 2, s);
    case fsPopup: return DrawEdgeBands(canvas, r, b.Highlight, b.Shadow, b.BevelWidth, s);
    case fsStatus: return DrawEdgeBands(canvas, r, b.Shadow, b.Highlight, b.BevelWidth, s);
    case fsFlatRounded: {
      // Two lines under the rounded frame: what its cut corners show.
      if (outer) {
        // True when a border band or an inner border follows inside this frame. The second line
        // then takes the band's colour, otherwise the panel's own.
        const bool bandInside = b.BorderWidth > 0 || b.Inner != fsNone;
        if (!b.Transparent) {
          // The order matters: the one-pixel lines go down first and the rounded frame is drawn
          // over the same rectangle at the end. That last call also supplies the returned
          // rectangle; `in` serves just to nest the second line.
          TRect in = DrawEdgeBands(canvas, r, b.ParentColor, b.ParentColor, 1, s);
          TColor second = bandInside ? b.BorderColor : b.Color;
          DrawEdgeBands(canvas, in, second, second, 1, s);
        } else if (bandInside) {
          // A transparent panel gets no line in the parent's colour, so the rectangle is shrunk by
          // one pixel by hand to reach the place of the second line.
          DrawEdgeBands(canvas, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, b.BorderColor, b.BorderColor, 1, s);
        }
      } else {
        TRect in = DrawEdgeBands(canvas, r, b.BorderColor, b.BorderColor, 1, s);
        if (!b.Transparent) DrawEdgeBands(canvas, in, b.Color, b.Color, 1, s);
      }
      return DrawRoundedFlatFrame(canvas, r, f, s);
    }
    default: return DrawStyledBorder(canvas, r, style, s);
  }
}

unsigned AlignmentFlag(TAlignment a) {
  switch (a) {
    case taLeftJustify: return DT_LEFT;
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
  }
  // Reached by a value outside the enumeration, which the unchecked cast in the published
  // "Alignment" row can produce; such text is centred.
  return DT_CENTER;
}

}  // namespace

// Works from the outside in: outer border, band, inner border, each drawn in the rectangle the
// step before returned. With a BorderWidth of 0 the band is skipped and the inner border adjoins
// the outer one. The result is the area Paint fills.
TRect DrawPanelBorders(TCanvas& canvas, TRect bounds, const TZoPanelBorders& b) {
  // Raises ERangeError for an adjustment outside -255..255, before drawing.
  const TColor f = ShiftLightness(b.Flat, b.Adjustment);
  TRect r = DrawPanelBorder(canvas, bounds, b.Outer, true, b, f);
  if (b.BorderWidth > 0) r = DrawEdgeBands(canvas, r, b.BorderColor, b.BorderColor, b.BorderWidth, b.Sides);
  return DrawPanelBorder(canvas, r, b.Inner, false, b, f);
}

void DrawGradientRect(TCanvas& canvas, const TRect& rect, TGradientDirection direction, TColor start, TColor stop,
                      int coarseness) {
  const ColorRef first = ColorToRGB(start), last = ColorToRGB(stop);
  const int w = std::abs(rect.Right - rect.Left), h = std::abs(rect.Bottom - rect.Top);
  if (w == 0 || h == 0) return;
  // At the canvas's scale: the gradient steps over its raster rows.
  TBitmap bitmap;
  bitmap.SetScale(canvas.Scale());
  bitmap.SetSize(w, h);
  GradientFill(bitmap.View24(), direction, first, last, coarseness);
  canvas.Draw(rect.Left, rect.Top, bitmap);
}

// Paints back to front, ending with the OnPaint handler, so a handler draws over everything else.
// The borders come first because they yield the rectangle that fill, grid and caption work in.
void TZoCustomPanel::Paint(TCanvas& canvas) {
  // paintCanvas_ is set just while Paint runs. The guard below clears it on every exit, including
  // an ERangeError raised from DrawPanelBorders.
  paintCanvas_ = &canvas;
  struct TPaintScope {
    TCanvas*& canvas;
    ~TPaintScope() { canvas = nullptr; }
  } scope{paintCanvas_};

  TRect rect = FullControlRect();
  const auto [flat, adjustment] = FlatFrameColors();
  TZoPanelBorders b;
  b.Outer = borderOuter_;
  b.Inner = borderInner_;
  b.BorderWidth = borderWidth_;
  b.Sides = borderSides_;
  b.BevelWidth = bevelWidth_;
  b.BorderColor = borderColor_;
  b.Highlight = borderHighlight_;
  b.Shadow = borderShadow_;
  b.Flat = flat;
  b.Adjustment = adjustment;
  b.Color = Color();
  b.ParentColor = Parent() ? Parent()->Color() : Color();
  b.Transparent = transparent_;
  rect = DrawPanelBorders(canvas, rect, b);

  // Skipping the fill does not skip the rest: borders, grid and caption are still drawn on a
  // transparent panel.
  if (!transparent_ && paintClientArea_) {
    if (visualStyle_ == vsGradient) {
      const TGradientColors g = GradientColorPair();
      DrawGradientRect(canvas, rect, gradientDirection_, g.Start, g.Stop, 1);
    } else {
      canvas.Brush.Style = bsSolid;
      canvas.Brush.Color = Color();
      canvas.FillRect(rect);
    }
  }
  if (showGrid_) PaintGrid(canvas, rect);
  // A clear brush keeps the caption's background from covering the fill and grid. It is set back
  // to solid before OnPaint runs.
  canvas.Brush.Style = bsClear;
  PaintCaption(canvas, rect);
  canvas.Brush.Style = bsSolid;
  if (OnPaint) OnPaint(this);
}

void TZoCustomPanel::PaintGrid(TCanvas& canvas, TRect r) {
  const int gx = gridXSize_, gy = gridYSize_;
  // A grid size of 0 gives no lines in that direction and avoids dividing by zero. With a width of
  // 100 and a size of 8 there are 12 columns, at offsets 7, 15 and so on up to 95 from the left
  // edge.
  const int columns = gx ? (r.Right - r.Left) / gx : 0;
  const int rows = gy ? (r.Bottom - r.Top) / gy : 0;
  canvas.Pen.Color = gridColor_;
  if (gridStyle_ == gsDots) {
    for (int i = 1; i <= columns; ++i)
      for (int j = 1; j <= rows; ++j) canvas.SetPixel(r.Left - 1 + i * gx, r.Top - 1 + j * gy, gridColor_);
    return;
  }
  const bool solid = gridStyle_ == gsSolidLines;
  for (int i = 1; i <= columns; ++i) {
    const int x = r.Left - 1 + i * gx;
    if (solid) {
      canvas.MoveTo(x, r.Top);
      canvas.LineTo(x, r.Bottom);
    } else {
      // Dotted lines set every second pixel, starting one pixel inside the rectangle.
      for (int y = r.Top + 1; y < r.Bottom; y += 2) canvas.SetPixel(x, y, gridColor_);
    }
  }
  for (int j = 1; j <= rows; ++j) {
    const int y = r.Top - 1 + j * gy;
    if (solid) {
      canvas.MoveTo(r.Left, y);
      canvas.LineTo(r.Right, y);
    } else {
      for (int x = r.Left + 1; x < r.Right; x += 2) canvas.SetPixel(x, y, gridColor_);
    }
  }
}

void TZoCustomPanel::PaintCaption(TCanvas& canvas, TRect rect) {
  const std::string& text = Caption();
  if (text.empty()) return;
  canvas.Font.Assign(Font());
  TRect r{rect.Left + textMargin_, rect.Top + textMarginVertical_, rect.Right - textMargin_,
          rect.Bottom - textMarginVertical_};
  const unsigned flags = (wordWrap_ ? DT_WORDBREAK : 0u) | AlignmentFlag(alignment_) | DT_EXPANDTABS | DT_VCENTER;
  // DT_CALCRECT alters the rectangle it is given, so the text is measured on a copy and r keeps
  // the margins.
  TRect measure = r;
  const int h = canvas.DrawText(text, measure, flags | DT_CALCRECT);
  switch (alignmentVertical_) {
    case avTop:
      if (r.Top + h < r.Bottom) r.Bottom = r.Top + h;
      break;
    case avCenter:
      // With top 10, bottom 50 and a text height of 20, the top becomes 20 and the bottom 40. A
      // height of 60 gives top 0 and leaves the bottom at 50.
      r.Top = (r.Top + r.Bottom - h) / 2;
      if (r.Top + h < r.Bottom) r.Bottom = r.Top + h;
      break;
    case avBottom:
      // Leaves one pixel row free below the text. Text too tall for the space keeps the top margin
      // instead.
      if (r.Bottom - h - 1 > r.Top) r.Top = r.Bottom - h - 1;
      break;
  }
  if (!Enabled()) {
    // Engraved: a light copy one pixel down and right under the grey text.
    TRect shadow = r.Offset(1, 1);
    canvas.Font.Color = clBtnHighlight;
    canvas.DrawText(text, shadow, flags);
    canvas.Font.Color = clBtnShadow;
  }
  canvas.DrawText(text, r, flags);
}
