// Edge primitives: borders and frames drawn line by line.
#include "toolkit/ZoEdges.h"
#include "toolkit/ZoHsl.h"

namespace {

void Line(TCanvas& canvas, int x0, int y0, int x1, int y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

// Two colours per line: upper-left, lower-right.
struct TLineColors {
  TColor upperLeft;
  TColor lowerRight;
};

// The etched look of the groove and bump styles: two offset frames, with
// single pixels patching the ends where a side is left out.
TRect DrawEtched(TCanvas& canvas, const TRect& b, TColor ul, TColor lr, TSides s) {
  const bool left = HasSide(s, sdLeft), top = HasSide(s, sdTop), right = HasSide(s, sdRight),
             bottom = HasSide(s, sdBottom);
  if (right) canvas.SetPixel(b.Right - 1, b.Top, lr);
  if (top && !right) canvas.SetPixel(b.Right - 1, b.Top, ul);
  if (bottom) canvas.SetPixel(b.Left, b.Bottom - 1, lr);
  if (left && !bottom) canvas.SetPixel(b.Left, b.Bottom - 1, ul);
  if (top && !left) canvas.SetPixel(b.Left, b.Top + 1, lr);
  if (left && !top) canvas.SetPixel(b.Left + 1, b.Top, lr);
  if (bottom && !right) canvas.SetPixel(b.Right - 1, b.Bottom - 2, ul);
  if (right && !bottom) canvas.SetPixel(b.Right - 2, b.Bottom - 1, ul);
  DrawEdgeLines(canvas, {b.Left + 1, b.Top + 1, b.Right, b.Bottom}, lr, lr, s);
  DrawEdgeLines(canvas, {b.Left, b.Top, b.Right - 1, b.Bottom - 1}, ul, ul, s);
  return InsetSides(b, s, 2);
}

// Each pair is drawn in the rectangle the previous one left, so the list runs from the outermost
// line inwards.
TRect DrawLines(TCanvas& canvas, TRect r, std::initializer_list<TLineColors> lines, TSides s) {
  for (const TLineColors& l : lines) r = DrawEdgeLines(canvas, r, l.upperLeft, l.lowerRight, s);
  return r;
}

}  // namespace

TRect DrawEdgeLines(TCanvas& canvas, TRect b, TColor upperLeft, TColor lowerRight, TSides sides) {
  if (upperLeft != clNone) {
    canvas.Pen.Color = upperLeft;
    if (HasSide(sides, sdLeft)) Line(canvas, b.Left, b.Top, b.Left, b.Bottom);
    if (HasSide(sides, sdTop)) Line(canvas, b.Left, b.Top, b.Right, b.Top);
  }
  if (lowerRight != clNone) {
    canvas.Pen.Color = lowerRight;
    if (HasSide(sides, sdRight)) Line(canvas, b.Right - 1, b.Top, b.Right - 1, b.Bottom);
    if (HasSide(sides, sdBottom)) Line(canvas, b.Left, b.Bottom - 1, b.Right, b.Bottom - 1);
  }
  return InsetSides(b, sides, 1);
}

// A count of zero or less draws nothing and returns the bounds unchanged.
TRect DrawEdgeBands(TCanvas& canvas, TRect bounds, TColor upperLeft, TColor lowerRight, int count, TSides sides) {
  canvas.Pen.Width = 1;
  for (int i = 0; i < count; ++i) bounds = DrawEdgeLines(canvas, bounds, upperLeft, lowerRight, sides);
  return bounds;
}

// One colour pair takes one pixel from each chosen side, while two pairs or an etched style take
// two: fsLowered on {0, 0, 10, 10} with all sides returns {2, 2, 8, 8}.
TRect DrawStyledBorder(TCanvas& canvas, TRect b, TFrameStyle style, TSides s) {
  switch (style) {
    case fsFlat: return DrawLines(canvas, b, {{cl3DDkShadow, cl3DDkShadow}}, s);
    case fsGroove: return DrawEtched(canvas, b, clBtnShadow, clBtnHighlight, s);
    case fsBump: return DrawEtched(canvas, b, clBtnHighlight, clBtnShadow, s);
    case fsLowered: return DrawLines(canvas, b, {{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}}, s);
    case fsButtonDown: return DrawLines(canvas, b, {{clBtnText, clBtnText}, {clBtnShadow, clBtnShadow}}, s);
    case fsRaised: return DrawLines(canvas, b, {{cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}}, s);
    case fsButtonUp: return DrawLines(canvas, b, {{clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}}, s);
    case fsStatus: return DrawLines(canvas, b, {{clBtnShadow, clBtnHighlight}}, s);
    case fsPopup: return DrawLines(canvas, b, {{clBtnHighlight, clBtnShadow}}, s);
    case fsFlatBold: return DrawLines(canvas, b, {{clBtnShadow, clBtnShadow}, {clBtnShadow, clBtnShadow}}, s);
    default: return b;  // fsNone, and anything outside TFrameStyle
  }
}

TRect DrawTintedBorder(TCanvas& canvas, TRect b, TColor c, TSides s, TFrameStyle style) {
  // Every shade is derived from the base colour, not from another shade. The amounts used below
  // run from 40 to 100, within the range the lightness functions accept without raising
  // ERangeError.
  auto D = [c](int n) { return DarkenByLightness(c, n); };
  auto L = [c](int n) { return LightenByLightness(c, n); };
  switch (style) {
    case fsFlat: return DrawLines(canvas, b, {{D(50), D(50)}}, s);
    case fsStatus: return DrawLines(canvas, b, {{D(50), L(100)}}, s);
    case fsPopup: return DrawLines(canvas, b, {{L(100), D(50)}}, s);
    case fsFlatBold: return DrawLines(canvas, b, {{D(50), D(50)}, {D(50), D(50)}}, s);
    case fsLowered: return DrawLines(canvas, b, {{D(50), L(100)}, {D(100), L(50)}}, s);
    case fsRaised: return DrawLines(canvas, b, {{L(50), D(100)}, {L(100), D(50)}}, s);
    case fsButtonDown: return DrawLines(canvas, b, {{D(100), D(100)}, {D(50), D(50)}}, s);
    case fsButtonUp: return DrawLines(canvas, b, {{L(100), D(100)}, {L(40), D(50)}}, s);
    case fsGroove: return DrawEtched(canvas, b, D(50), L(100), s);
    case fsBump: return DrawEtched(canvas, b, L(100), D(50), s);
    default: return b;
  }
}

TRect DrawRoundedFlatFrame(TCanvas& canvas, TRect b, TColor colour, TSides s) {
  const bool left = HasSide(s, sdLeft), top = HasSide(s, sdTop), right = HasSide(s, sdRight),
             bottom = HasSide(s, sdBottom);
  const int aLeft = left ? 2 : 0, aTop = top ? 2 : 0, aRight = right ? 2 : 0, aBottom = bottom ? 2 : 0;
  canvas.Pen.Color = colour;
  if (left) Line(canvas, b.Left, b.Top + aTop, b.Left, b.Bottom - aBottom);
  if (top) Line(canvas, b.Left + aLeft, b.Top, b.Right - aRight, b.Top);
  if (right) Line(canvas, b.Right - 1, b.Top + aTop, b.Right - 1, b.Bottom - aBottom);
  if (bottom) Line(canvas, b.Left + aLeft, b.Bottom - 1, b.Right - aRight, b.Bottom - 1);
  // The inner corner pixel is the step between a side's end and the next
  // side's start: at a larger scale it is drawn as the slanted line between
  // them (Graphics.h), which at scale 1 is that very pixel.
  auto corner = [&](int x, int y, int x0, int y0, int x1, int y1) {
    if (canvas.Scale() == 1) {
      canvas.SetPixel(x, y, colour);
      return;
    }
    const TPenMode mode = canvas.Pen.Mode;
    canvas.Pen.Mode = pmCopy;
    Line(canvas, x0, y0, x1, y1);
    canvas.Pen.Mode = mode;
  };
  const int L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
  if (left && top) corner(L + 1, T + 1, L, T + 2, L + 2, T);
  if (top && right) corner(R - 2, T + 1, R - 1, T + 2, R - 3, T);
  if (right && bottom) corner(R - 2, B - 2, R - 1, B - 3, R - 3, B - 1);
  if (left && bottom) corner(L + 1, B - 2, L, B - 3, L + 2, B - 1);
  return InsetSides(b, s, 2);
}

void DrawControlFrame(TCanvas& canvas, int width, int height, TFrameStyle style, TColor controlColour,
                      TColor frameColour, TSides sides, bool skipBand) {
  const TRect r{0, 0, width, height};
  // The band is the control's colour under the frame, on every side even
  // when the frame itself leaves some out.
  if (!skipBand) DrawEdgeBands(canvas, r, controlColour, controlColour, 2, kAllSides);
  // The frame starts from the same outer rectangle as the band and paints over it, so it must come
  // second. A one-pixel fsFlat frame leaves the band's inner pixel showing, and fsNone leaves the
  // whole band.
  if (style == fsFlat)
    DrawEdgeLines(canvas, r, frameColour, frameColour, sides);
  else if (style == fsFlatBold)
    DrawEdgeBands(canvas, r, frameColour, frameColour, 2, sides);
  else if (controlColour == clWindow)
    DrawStyledBorder(canvas, r, style, sides);
  else
    DrawTintedBorder(canvas, r, controlColour, sides, style);
}
