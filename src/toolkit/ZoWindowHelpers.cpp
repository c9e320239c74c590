// Window helpers: parent background, rotated font, invalidation.
#include "platform/classlib/Forms.h"
#include "platform/classlib/TypInfo.h"
#include "toolkit/ZoWindowHelpers.h"

namespace {

// What the parent paints on a paint message: its own surface, then its
// graphic children in order (windowed children paint themselves).
void PaintParentSurface(TWinControl* parent, TControl* except, TCanvas& canvas) {
  parent->PaintTree(canvas, [except](const TControl* c) { return c != except && !c->IsContainer(); });
}

}  // namespace

void PaintParentBackground(TControl* control, TCanvas& canvas, bool invalidateParent) {
  TWinControl* parent = control ? control->Parent() : nullptr;
  if (!parent) return;
  const bool designing = control->ComponentState() & csDesigning;
  {
    TCanvasState saved(canvas);
    const TPoint origin{canvas.Origin().X - control->Left(), canvas.Origin().Y - control->Top()};
    canvas.SetOrigin(origin);
    canvas.SetClipRect(canvas.RasterClip().Intersect(parent->ClientRect().Offset(origin.X, origin.Y)));
    if (designing) {
      // A designer must survive a parent that cannot paint.
      try {
        PaintParentSurface(parent, control, canvas);
      } catch (const std::exception&) {
      }
    } else {
      PaintParentSurface(parent, control, canvas);
    }
  }
  if (invalidateParent && !designing && !dynamic_cast<TCustomControl*>(parent) && !dynamic_cast<TForm*>(parent))
    parent->Invalidate();
}

std::unique_ptr<TFont> CreateRotatedFont(const TFont& font, int angle) {
  auto rotated = std::make_unique<TFont>();
  rotated->Name = font.Name;
  rotated->Height = font.Height;
  rotated->Color = font.Color;
  rotated->Style = font.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
  rotated->Escapement = angle * 10;  // tenths of a degree
  rotated->Quality = fqDefault;
  return rotated;
}

void InvalidateTransparentChildren(TWinControl* container) {
  if (!container) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    if (GetOrdProp(c, "Transparent").value_or(0) != 0) c->Invalidate();
  }
}

void RefreshWindowFrame(TControl* window, const TRect& rect) {
  if (!window || !window->Showing()) return;
  TForm* form = window->ParentForm();
  if (!form) return;
  // The visible part: the control clipped by every ancestor's client area.
  TRect visible = window->ClientRect();
  for (const TControl* c = window; c->Parent(); c = c->Parent()) {
    visible = visible.Offset(c->Left(), c->Top()).Intersect(c->Parent()->ClientRect());
    if (visible.IsEmpty()) return;
  }
  window->Invalidate();
  window->InvalidateRect(rect);
}
