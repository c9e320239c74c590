// TZoAATLabel: a single-line anti-aliased label, opaque through its
// Offscreen image or transparent over what lies under it.
#include "toolkit/ZoAATCtrls.h"

TZoAATLabel::TZoAATLabel(TComponent* owner)
    : TZoAATGraphicControl(owner),
      effect_(std::make_unique<TZoAATFontEffect>(this, [this](TObject*) { RequestUpdate(); })) {
  SetBounds(Left(), Top(), 46, 12);
}

TZoAATLabel::~TZoAATLabel() { SetDestroying(); }

void TZoAATLabel::SetEffect(const TZoAATFontEffect& v) {
  effect_->Assign(v);
  RequestUpdate();
}

TPoint TZoAATLabel::Place(TSize extent, bool autoSize) {
  if (autoSize && AutoSize()) {
    int w = Width(), h = Height();
    if (Align == alNone || Align == alLeft || Align == alRight) w = extent.cx + 2 * Border();
    if (Align == alNone || Align == alTop || Align == alBottom) h = extent.cy + 2 * Border();
    if (w != Width() || h != Height()) {
      // The drawing under way already uses the new size: no second rebuild.
      TUpdateLock lock(*this);
      SetBounds(Left(), Top(), w, h);
    }
  }
  TPoint at{Border(), Border()};
  switch (effect_->Alignment()) {
    case taLeftJustify: at.X = Border(); break;
    case taRightJustify: at.X = Width() - Border() - extent.cx; break;
    case taCenter: at.X = (Width() - extent.cx) / 2; break;
  }
  switch (effect_->Layout()) {
    case tlTop: at.Y = Border(); break;
    case tlCenter: at.Y = (Height() - extent.cy) / 2; break;
    case tlBottom: at.Y = Height() - Border() - extent.cy; break;
  }
  return at;
}

TSize TZoAATLabel::PlacementExtent(TZoAATTextMemo& memo, bool autoSize) {
  // A fixed-size label placing its text at the top left uses no extent:
  // measuring (text shaping) is the dearest step of a changed caption.
  if (!(autoSize && AutoSize()) && effect_->Alignment() == taLeftJustify && effect_->Layout() == tlTop) return {};
  return MemoExtent(memo, Caption());
}

void TZoAATLabel::RenderOffscreen() {
  FollowParentColor();
  TCanvas& c = offscreen_.Canvas();
  FontEx().Canvas = &c;
  c.Font.Assign(Font());
  const TPoint at = Place(PlacementExtent(offscreenMemo_, true), true);
  SizeToClient(offscreen_);
  c.Brush.Color = Color();
  c.Brush.Style = bsSolid;
  if (effect_->Transparent())
    DrawParentImage(c);
  else if (effect_->BackGround().Empty())
    c.FillRect(ClientRect());
  else
    DrawBackground(c, ClientRect(), effect_->BackGroundMode(), effect_->BackGround());
  c.Brush.Style = bsClear;
  MemoTextOut(offscreenMemo_, at.X, at.Y, Caption());
}

void TZoAATLabel::RenderDirect(TCanvas& canvas) {
  FollowParentColor();
  FontEx().Canvas = &canvas;
  canvas.Font.Assign(Font());
  const TPoint at = Place(PlacementExtent(directMemo_, true), true);
  canvas.Brush.Color = Color();
  canvas.Brush.Style = bsClear;
  MemoTextOut(directMemo_, at.X, at.Y, Caption());
  FontEx().Canvas = nullptr;  // the paint canvas lives only for this paint
}

void TZoAATLabel::UpdateView() {
  if (!effect_->Transparent()) RenderOffscreen();
  Invalidate();
}

bool TZoAATLabel::PaintsOpaque() const { return !effect_->Transparent() && Covers(offscreen_); }

void TZoAATLabel::PaintContent(TCanvas& canvas) {
  if (effect_->Transparent())
    RenderDirect(canvas);
  else
    DrawImage(canvas, offscreen_);
}
