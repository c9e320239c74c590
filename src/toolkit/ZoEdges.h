// ZoEdges: the edge primitives of the toolkit's framed controls.
//
// Each draws on a canvas inside a rectangle (Left, Top inclusive; Right,
// Bottom exclusive; canvas coordinates), with 1-pixel pen lines whose end
// point is not drawn, only on the sides in the given set, and returns the
// rectangle that remains inside what it drew. clNone as a colour draws
// nothing but still takes the line's room. The canvas's pen colour and pen
// position are left changed. Tinted colours come from ZoHsl.h.
#pragma once

#include "platform/classlib/Graphics.h"
#include "toolkit/kernels/ZoCommonTypes.h"

// Upper-left colour: left line (L,T)->(L,B), top line (L,T)->(R,T); then the
// lower-right colour: right line (R-1,T)->(R-1,B), bottom (L,B-1)->(R,B-1).
// The top-right and bottom-left corners take the lower-right colour.
TRect DrawEdgeLines(TCanvas& canvas, TRect bounds, TColor upperLeft, TColor lowerRight, TSides sides);
// count nested DrawEdgeLines, pen width 1.
TRect DrawEdgeBands(TCanvas& canvas, TRect bounds, TColor upperLeft, TColor lowerRight, int count, TSides sides);
// The style in the fixed system colours of the classic desktop.
TRect DrawStyledBorder(TCanvas& canvas, TRect bounds, TFrameStyle style, TSides sides);
// The style in colours derived from a base colour by lightness.
TRect DrawTintedBorder(TCanvas& canvas, TRect bounds, TColor base, TSides sides, TFrameStyle style);
// A 2-pixel frame with cut corners: lines stop 2 pixels short of a
// neighbouring side in the set, and the inner corner pixel is set instead.
TRect DrawRoundedFlatFrame(TCanvas& canvas, TRect bounds, TColor colour, TSides sides);
// The frame of a framed control on (0, 0, width, height): unless skipBand, a
// 2-pixel band of controlColour on all four sides; then fsFlat / fsFlatBold
// in frameColour on the given sides, any other style in system colours when
// controlColour is clWindow, else tinted from controlColour.
void DrawControlFrame(TCanvas& canvas, int width, int height, TFrameStyle style, TColor controlColour,
                      TColor frameColour, TSides sides, bool skipBand);
