// TZoAATGraphicControl: the rebuild rules, the background operations and
// the cross-fade shared by every anti-aliased text control; the appearance
// object TCustomParam and the forwarding settings objects.
#include <cstring>

#include "toolkit/ZoAATCtrls.h"

namespace {

// A control paints as the form would paint it: fresh tools, its own font.
void PaintAsInTree(TControl& control, TCanvas& canvas) {
  // Pen and brush are reset because the control painted before this one may have left its own on
  // the same canvas.
  canvas.Pen = TPen();
  canvas.Brush = TBrush();
  canvas.Font.Assign(control.Font());
  try {
    control.Paint(canvas);
  } catch (...) {
    // A failing painter leaves what it painted so far; the capture goes on.
  }
}

}  // namespace

// ---------------------------------------------------------------- cross-fade

void CrossFadeRaster(const TRaster24View& target, const TRaster24View& from, const TRaster24View& to, int level256) {
  // (level256 * d) >> 8 is an arithmetic shift, so negative differences round
  // down as well: the bytes of the classic 511-entry table, computed in a
  // loop the compiler can vectorise.
  const int rowBytes = target.width * 3;
  for (int y = 0; y < target.height; ++y) {
    std::uint8_t* t = target.Row(y);
    const std::uint8_t* f = from.Row(y);
    const std::uint8_t* o = to.Row(y);
    for (int i = 0; i < rowBytes; ++i) t[i] = std::uint8_t(f[i] + ((level256 * (int(o[i]) - int(f[i]))) >> 8));
  }
}

void TZoAATGraphicControl::CrossFade(TBitmap& target, const TBitmap& from, int level, const TBitmap& to) {
  const int w = std::min(from.Width(), to.Width());
  const int h = std::min(from.Height(), to.Height());
  // Both images are made at one scale (the control's); so is the target.
  // One made before a change of scale is taken to the other's first.
  if (from.Scale() != to.Scale()) {
    TBitmap same;
    same.SetScale(to.Scale());
    same.SetSize(from.Width(), from.Height());
    same.Canvas().Draw(0, 0, from);
    CrossFade(target, same, level, to);
    return;
  }
  const int s = from.Scale();
  target.SetPixelFormat(pf24bit);
  target.SetScale(s);
  if (target.Width() != w || target.Height() != h) target.SetSize(w, h);
  if (target.Empty()) return;
  const int dw = w * s, dh = h * s;
  const TBitmap* whole = level <= 0 ? &from : level >= kFadeLevelMax ? &to : nullptr;
  if (whole) {
    for (int y = 0; y < dh; ++y) std::memcpy(target.ScanLine(y), whole->ScanLine(y), std::size_t(dw) * 3);
    return;
  }
  auto view = [dw, dh](const TBitmap& b) {
    return TRaster24View{const_cast<std::uint8_t*>(b.Bits()), dw, dh, b.Stride()};
  };
  CrossFadeRaster(target.View24(), view(from), view(to), level);
}

// ---------------------------------------------------------------- backgrounds

void TZoAATGraphicControl::DrawBackground(TCanvas& canvas, const TRect& r, TBackGroundMode mode,
                                          const TPicture& picture) {
  // The colour is the caller's: Brush.Color must be set before the call. The fill shows wherever
  // the picture leaves a gap, and the brush stays solid afterwards.
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(r);
  if (picture.Empty()) return;
  const TBitmap& p = picture.Bitmap();
  const int pw = p.Width(), ph = p.Height();
  switch (mode) {
    case bmTiled:
      // Inclusive bounds cover the last partial tile: a width of 100 with pw 40 draws at offsets
      // 0, 40 and 80. What sticks out beyond r is left to the canvas's clip.
      for (int i = 0; i <= r.Height() / ph; ++i)
        for (int j = 0; j <= r.Width() / pw; ++j) canvas.Draw(r.Left + j * pw, r.Top + i * ph, p);
      break;
    case bmStretched: canvas.StretchDraw(r, p); break;
    // With Left 10, Right 110 and pw 40 the picture starts at (120 - 40) / 2 = 40, leaving 30 on
    // either side.
    case bmCenter: canvas.Draw((r.Left + r.Right - pw) / 2, (r.Top + r.Bottom - ph) / 2, p); break;
    case bmNormal: canvas.Draw(r.Left, r.Top, p); break;
  }
}

// Repaints what lies under this control onto canvas, whose current origin stands for the control's
// top left corner. Without a parent it draws nothing, so the canvas keeps its old pixels.
void TZoAATGraphicControl::DrawParentImage(TCanvas& canvas) {
  TWinControl* parent = Parent();
  if (!parent) return;
  TCanvasState saved(canvas);
  const TPoint origin = canvas.Origin();
  const TRect clip = canvas.RasterClip();

  // The parent in the control's coordinates, clipped to its client area.
  const TPoint parentOrigin{origin.X - Left(), origin.Y - Top()};
  // For a control at (30, 20) and a canvas origin of (0, 0) the parent starts at (-30, -20), which
  // brings the part behind the control to the canvas's corner.
  const TRect parentArea = Bounds(parentOrigin.X, parentOrigin.Y, parent->Width(), parent->Height()).Intersect(clip);
  canvas.SetOrigin(parentOrigin);
  canvas.SetClipRect(parentArea);
  PaintAsInTree(*parent, canvas);

  // Then the graphic controls below this one; later ones lie above it.
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this) break;
    // Containers are left out along with hidden and zero-sized controls.
    if (c->IsContainer() || !c->Visible() || c->Width() <= 0 || c->Height() <= 0) continue;
    // Both rectangles are in the parent's coordinates, so they can be intersected directly; a
    // sibling that does not touch this control is not painted at all.
    if (c->BoundsRect().Intersect(BoundsRect()).IsEmpty()) continue;
    const TPoint at{parentOrigin.X + c->Left(), parentOrigin.Y + c->Top()};
    canvas.SetOrigin(at);
    // Set anew for each sibling and cut by parentArea, not by the previous clip, so that one
    // sibling's bounds do not limit the next.
    canvas.SetClipRect(Bounds(at.X, at.Y, c->Width(), c->Height()).Intersect(parentArea));
    PaintAsInTree(*c, canvas);
  }
}

// ---------------------------------------------------------------- TZoAATGraphicControl

TZoAATGraphicControl::TZoAATGraphicControl(TComponent* owner)
    : TGraphicControl(owner), fontEx_(std::make_unique<TZoAATFontEx>(nullptr)) {
  // Any change to the shared effect goes through the same gate as the control's own setters.
  fontEx_->Effect().OnChange = [this](TObject*) { RequestUpdate(); };
}

// Marked before the members are destroyed, so that the state is already known when fontEx_ and the
// rest go.
TZoAATGraphicControl::~TZoAATGraphicControl() { SetDestroying(); }

// The gate for every rebuild after a change. A request refused here is not recorded: before
// initialisation that does no harm, as InitView builds from the current settings, and under an
// update lock whoever holds the lock must bring the view up to date.
void TZoAATGraphicControl::RequestUpdate() {
  if (!initialised_ || !CanApply() || updateLock_ > 0) return;
  UpdateView();
}

void TZoAATGraphicControl::SetBorder(int v) {
  // Clamped before the comparison, so -5 on a border of 0 counts as no change.
  if (v < 0) v = 0;
  if (v == border_) return;
  border_ = v;
  RequestUpdate();
}

void TZoAATGraphicControl::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  RequestUpdate();
}

// Switching on takes the parent's colour and rebuilds; switching off keeps the present colour, so
// nothing needs redrawing.
void TZoAATGraphicControl::SetParentColor(bool v) {
  if (v == parentColor_) return;
  parentColor_ = v;
  if (v) {
    FollowParentColor();
    RequestUpdate();
  }
}

void TZoAATGraphicControl::SetParentFont(bool v) {
  if (v == parentFont_) return;
  parentFont_ = v;
  if (v && Parent()) {
    // While this flag is set, FontChanged does not take the assignment for a font of the control's
    // own, which would clear parentFont_ again.
    followingParent_ = true;
    Font().Assign(Parent()->Font());
    followingParent_ = false;
    RequestUpdate();
  }
}

// There is no test for an unchanged value: setting true again copies the parent's present ShowHint
// once more.
void TZoAATGraphicControl::SetParentShowHint(bool v) {
  parentShowHint_ = v;
  if (v && Parent()) SetShowHint(Parent()->ShowHint());
}

// Requests no rebuild itself, so a rendering method can call it in the middle of its work; callers
// outside a rebuild follow it with RequestUpdate. The flag tells SetColor and FontChanged that a
// change comes from the parent.
void TZoAATGraphicControl::FollowParentColor() {
  if (!parentColor_ || !Parent() || Parent()->Color() == Color()) return;
  followingParent_ = true;
  TGraphicControl::SetColor(Parent()->Color());
  followingParent_ = false;
}

void TZoAATGraphicControl::SetParent(TWinControl* parent) {
  // The base class goes first, because FollowParentColor reads the new parent through Parent().
  TGraphicControl::SetParent(parent);
  if (!parent) return;
  if (parentFont_) {
    followingParent_ = true;
    Font().Assign(parent->Font());
    followingParent_ = false;
  }
  if (parentShowHint_) SetShowHint(parent->ShowHint());
  FollowParentColor();
  RequestUpdate();
}

void TZoAATGraphicControl::SetBounds(int left, int top, int width, int height) {
  TGraphicControl::SetBounds(left, top, width, height);
  // Compares the size the base class settled on with the last one seen. A pure move does not
  // rebuild the view.
  if (Width() == lastWidth_ && Height() == lastHeight_) return;
  lastWidth_ = Width();
  lastHeight_ = Height();
  RequestUpdate();
}

// A colour set from outside ends the following of the parent. Setting the colour already in place
// returns early and leaves parentColor_ as it was.
void TZoAATGraphicControl::SetColor(TColor c) {
  if (c == Color()) return;
  TGraphicControl::SetColor(c);
  if (followingParent_) return;
  parentColor_ = false;
  RequestUpdate();
}

void TZoAATGraphicControl::SetCaption(const std::string& text) {
  if (text == Caption()) return;
  TGraphicControl::SetCaption(text);
  RequestUpdate();
}

void TZoAATGraphicControl::FontChanged() {
  // A font change that does not come from the parent makes the font the control's own.
  if (!followingParent_) parentFont_ = false;
  RequestUpdate();
}

void TZoAATGraphicControl::MouseEnter() {
  // The user's handler runs before the control's own reaction, here and in MouseLeave.
  if (OnMouseEnter) OnMouseEnter(this);
  MouseEntered();
}

void TZoAATGraphicControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
  MouseLeft();
}

void TZoAATGraphicControl::Loaded() {
  TGraphicControl::Loaded();
  // The streamed size is noted first, so a later SetBounds with the same size does not rebuild
  // what InitView builds here.
  lastWidth_ = Width();
  lastHeight_ = Height();
  initialised_ = true;
  InitView();
}

void TZoAATGraphicControl::Paint(TCanvas& canvas) {
  if (!CanApply()) return;
  if (canvas.Scale() != viewScale_) {
    // The images are remade at the scale they are now shown at.
    viewScale_ = canvas.Scale();
    if (initialised_ && !painting_) ScaleChanged();
  }
  if (!initialised_) {
    initialised_ = true;
    InitView();
  }
  if (painting_) return;
  painting_ = true;
  try {
    PaintContent(canvas);
  } catch (...) {
    painting_ = false;
    throw;
  }
  painting_ = false;
}

bool TZoAATGraphicControl::Opaque() const {
  // Paint draws nothing while loading, being destroyed or re-entered, and
  // the first paint builds the view before it draws.
  return CanApply() && initialised_ && !painting_ && PaintsOpaque();
}

void TZoAATGraphicControl::MemoTextOut(TZoAATTextMemo& memo, int x, int y, const std::string& text) {
  // The memo returns true only when it really drew; text restored from its snapshots does not
  // count.
  if (memo.TextOut(*fontEx_, x, y, text)) ++renderCount_;
}

TSize TZoAATGraphicControl::MemoExtent(TZoAATTextMemo& memo, const std::string& text) {
  return memo.Extent(*fontEx_, text);
}

void TZoAATGraphicControl::DrawImage(TCanvas& canvas, const TBitmap& image) const {
  const int w = std::min(Width(), image.Width());
  const int h = std::min(Height(), image.Height());
  if (w <= 0 || h <= 0) return;
  const TRaster24View dst = canvas.Raster24();
  const int s = canvas.Scale();
  const TPoint o = canvas.Origin();
  if (!dst.bits || image.PixelFormat() != pf24bit || image.Scale() != s) {
    if (s != 1 || image.Scale() != 1) {
      TCanvasState kept(canvas);
      canvas.SetClipRect(canvas.RasterClip().Intersect(Bounds(o.X, o.Y, w, h)));
      canvas.Draw(0, 0, image);
      return;
    }
    TBitmap part(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) part.SetPixelColor(x, y, image.PixelColor(x, y));
    canvas.Draw(0, 0, part);
    return;
  }
  // A straight row copy of raster pixels, clipped as the canvas clips.
  const TRect area = Bounds(o.X, o.Y, w, h).Intersect(canvas.RasterClip());
  for (int y = area.Top * s; y < area.Bottom * s; ++y)
    std::memcpy(dst.Pixel(area.Left * s, y), image.ScanLine(y - o.Y * s) + 3 * (area.Left - o.X) * s,
                std::size_t(area.Width()) * s * 3);
}

void TZoAATGraphicControl::SizeToClient(TBitmap& image) const {
  image.SetPixelFormat(pf24bit);
  image.SetScale(viewScale_);
  if (image.Width() != Width() || image.Height() != Height()) image.SetSize(Width(), Height());
}

// ---------------------------------------------------------------- forwarding settings

TDragKind TDrag::DragKind() const { return control_->DragKind; }
// These settings objects hold no values of their own: each setter writes through to the control,
// so both always agree.
void TDrag::SetDragKind(TDragKind v) { control_->DragKind = v; }
TCursor TDrag::DragCursor() const { return control_->DragCursor; }
void TDrag::SetDragCursor(TCursor v) { control_->DragCursor = v; }
TDragMode TDrag::DragMode() const { return control_->DragMode; }
void TDrag::SetDragMode(TDragMode v) { control_->DragMode = v; }

bool TParentEffect::ParentColor() const { return control_->ParentColor(); }
// Goes through the control's setter, so its following and rebuild rules apply.
void TParentEffect::SetParentColor(bool v) { control_->SetParentColor(v); }
bool TParentEffect::ParentFont() const { return control_->ParentFont(); }
void TParentEffect::SetParentFont(bool v) { control_->SetParentFont(v); }
bool TParentEffect::ParentShowHint() const { return control_->ParentShowHint(); }
void TParentEffect::SetParentShowHint(bool v) { control_->SetParentShowHint(v); }

// ---------------------------------------------------------------- TCustomParam

TCustomParam::TCustomParam(TZoAATGraphicControl* control, TNotifyEvent onChange, bool ownEffect)
    : TNotifyClass(std::move(onChange)), control_(control) {
  // Without an own effect FontEffect() dereferences control_, so a null control must get one here,
  // as happens for THotLink. Otherwise the control's effect is shared, and its changes are
  // reported through the control.
  if (ownEffect || !control_) ownEffect_ = std::make_unique<TZoAATEffect>(ChildHandler(), this);
  background_.OnChange = [this](TObject*) { Changed(); };
}

TCustomParam::~TCustomParam() = default;

void TCustomParam::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  Changed();
}

void TCustomParam::SetLayout(TTextLayout v) {
  if (v == layout_) return;
  layout_ = v;
  Changed();
}

void TCustomParam::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Changed();
}

void TCustomParam::SetBackGroundMode(TBackGroundMode v) {
  if (v == backgroundMode_) return;
  backgroundMode_ = v;
  Changed();
}

TColor TCustomParam::BackColor() const { return control_ ? control_->Color() : ownBackColor_; }

void TCustomParam::SetBackColor(TColor v) {
  // With a control the colour lives there, and setting it also ends ParentColor.
  if (control_) {
    control_->SetColor(v);  // the control's own rebuild follows
    return;
  }
  if (v == ownBackColor_) return;
  ownBackColor_ = v;
  Changed();
}

TZoAATQuality TCustomParam::Quality() const { return control_ ? control_->FontEx().Mask().Quality() : ownQuality_; }

void TCustomParam::SetQuality(TZoAATQuality v) {
  // Quality() reads from wherever the value is kept, so this one comparison serves both cases.
  if (v == Quality()) return;
  if (control_)
    control_->FontEx().Mask().SetQuality(v);
  else
    ownQuality_ = v;
  // Needed in both cases: the mask's SetQuality stores the value and notifies nobody.
  Changed();
}

TZoAATEffect& TCustomParam::FontEffect() { return ownEffect_ ? *ownEffect_ : control_->FontEx().Effect(); }

const TZoAATEffect& TCustomParam::FontEffect() const { return ownEffect_ ? *ownEffect_ : control_->FontEx().Effect(); }

void TCustomParam::SetFontEffect(const TZoAATEffect& v) {
  FontEffect().Assign(v);
  Changed();
}

// Writes the fields directly instead of using the setters, so copying many settings does not
// rebuild once for each. The owner requests one update afterwards, as TZoAATLabel::SetEffect does.
void TCustomParam::Assign(const TPersistent& source) {
  auto* o = dynamic_cast<const TCustomParam*>(&source);
  if (!o) {
    TNotifyClass::Assign(source);
    return;
  }
  if (o == this) return;
  alignment_ = o->alignment_;
  layout_ = o->layout_;
  transparent_ = o->transparent_;
  backgroundMode_ = o->backgroundMode_;
  {
    // Copy the picture without its notification: Assign is silent.
    TNotifyEvent keep = std::move(background_.OnChange);
    // Moving from a handler does not guarantee that it is empty, so it is cleared explicitly.
    background_.OnChange = {};
    background_.Assign(o->background_);
    background_.OnChange = std::move(keep);
  }
  if (control_) {
    control_->FontEx().Mask().SetQuality(o->Quality());
    // Unlike the plain fields this uses the control's setter, which clears parentColor_ and
    // requests an update; an equal colour skips both.
    if (o->BackColor() != control_->Color()) control_->SetColor(o->BackColor());
  } else {
    ownQuality_ = o->Quality();
    ownBackColor_ = o->BackColor();
  }
  // FontEffect() picks the target and the source separately, so a shared effect can be copied into
  // an own one and the other way round.
  FontEffect().Assign(o->FontEffect());
}
