// ZoWindowHelpers: what the toolkit's controls need of the windows around
// them: the parent's background, a rotated font, invalidation of
// transparent children and of a window's frame.
#pragma once

#include <memory>

#include "platform/classlib/Controls.h"
#include "platform/classlib/Graphics.h"

// Paints the control's parent (its own painting and its graphic children,
// but not the control itself) into canvas, whose origin is the control's
// top-left, clipped to the parent's client area; the canvas's origin, clip,
// pen, brush and font come back unchanged. With invalidateParent, a parent
// that is neither a custom-drawn control nor a form is invalidated too
// (unless the control is being designed). Nothing without a parent.
//
// NOTE: the form's raster already holds the parent under a control when the
// control paints, so the toolkit's own controls do not need this to look
// transparent; it is for painting a control's background anywhere else.
void PaintParentBackground(TControl* control, TCanvas& canvas, bool invalidateParent);

// A new font like `font`, turned by angle degrees (counter-clockwise);
// owned by the caller.
std::unique_ptr<TFont> CreateRotatedFont(const TFont& font, int angle);

// Invalidates every child with a published "Transparent" that is true.
void InvalidateTransparentChildren(TWinControl* container);

// When some part of the window is visible on its form, repaints its frame
// and the rectangle (window coordinates). Windowless controls have no
// separate frame area, so the frame repaint is the whole control.
void RefreshWindowFrame(TControl* window, const TRect& rect);
