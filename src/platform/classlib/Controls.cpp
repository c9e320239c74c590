#include "platform/classlib/Controls.h"

#include <algorithm>

#include "platform/classlib/Backend.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/HostObservers.h"
#include "platform/classlib/Monitors.h"

// ---------------------------------------------------------------- TControl

// What the program set in place of the class's defaults.
struct TControl::TAccessibleFacts {
  std::optional<TAccessibleRole> role;
  std::optional<std::string> name, description, value;
  std::optional<TAccessibleActions> actions;
  TAccessibleAnnounce announce = anOwn;
  bool checked = false;
};

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  font_->OnChange = [this](TObject*) {
    if (CanApply()) FontChanged();
  };
}

TControl::~TControl() {
  SetDestroying();
  if (TForm* f = ParentForm(); f && f != this) f->ForgetControl(this);
  NotifyControlFreed(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    if (TForm* f = ParentForm(); f && f != this) f->ForgetControl(this);
    Invalidate();
    parent_->RemoveControl(this);
  }
  if (parent) parent->InsertControl(this);
  Invalidate();
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

// The old and the new area both need repainting, hence an Invalidate on each side of the change. A
// negative size is stored as 0.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  Invalidate();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  VisibleChanging();
  if (!v) Invalidate();
  visible_ = v;
  if (v) Invalidate();
  NotifyControlChanged(this, TControlChange::State);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

bool TControl::Usable() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return true;
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  if (CanApply()) Invalidate();
  NotifyControlChanged(this, TControlChange::State);
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  if (CanApply()) Invalidate();
}

void TControl::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  if (CanApply()) Invalidate();
  NotifyControlChanged(this, TControlChange::Name);
}

void TControl::SetHint(const std::string& h) {
  if (h == hint_) return;
  hint_ = h;
  // The hint is the description, and the name of a control without caption.
  NotifyControlChanged(this, TControlChange::Description);
  if (caption_.empty()) NotifyControlChanged(this, TControlChange::Name);
}

void TControl::SetCursor(TCursor c) { cursor_ = c; }

// ---------------------------------------------------------------- accessible facts

TControl::TAccessibleFacts& TControl::Facts() {
  if (!facts_) facts_ = std::make_unique<TAccessibleFacts>();
  return *facts_;
}

void TControl::SetFactText(std::optional<std::string> TAccessibleFacts::*fact, const std::string& text,
                           TControlChange change) {
  if (facts_ && (*facts_).*fact == text) return;
  Facts().*fact = text;
  NotifyControlChanged(this, change);
}

TAccessibleRole TControl::AccessibleRole() const {
  return facts_ && facts_->role ? *facts_->role : DefaultAccessibleRole();
}

void TControl::SetAccessibleRole(TAccessibleRole role) { Facts().role = role; }

std::string TControl::DefaultAccessibleName() const { return caption_.empty() ? hint_ : caption_; }

std::string TControl::AccessibleName() const {
  return facts_ && facts_->name ? *facts_->name : DefaultAccessibleName();
}

void TControl::SetAccessibleName(const std::string& name) {
  SetFactText(&TAccessibleFacts::name, name, TControlChange::Name);
}

std::string TControl::AccessibleDescription() const {
  if (facts_ && facts_->description) return *facts_->description;
  return AccessibleName() == hint_ ? std::string() : hint_;
}

void TControl::SetAccessibleDescription(const std::string& text) {
  SetFactText(&TAccessibleFacts::description, text, TControlChange::Description);
}

std::string TControl::AccessibleValue() const {
  return facts_ && facts_->value ? *facts_->value : DefaultAccessibleValue();
}

void TControl::SetAccessibleValue(const std::string& text) {
  SetFactText(&TAccessibleFacts::value, text, TControlChange::Value);
}

bool TControl::AccessibleChecked() const { return facts_ && facts_->checked; }

void TControl::SetAccessibleChecked(bool checked) {
  if (AccessibleChecked() == checked) return;
  Facts().checked = checked;
  NotifyControlChanged(this, TControlChange::State);
}

TAccessibleActions TControl::DefaultAccessibleActions() const {
  return (OnClick ? TAccessibleActions(aaPress) : 0) | (tabStop_ ? TAccessibleActions(aaSetFocus) : 0);
}

TAccessibleActions TControl::AccessibleActions() const {
  return facts_ && facts_->actions ? *facts_->actions : DefaultAccessibleActions();
}

void TControl::SetAccessibleActions(TAccessibleActions actions) { Facts().actions = actions; }

TAccessibleAnnounce TControl::AccessibleAnnounce() const { return facts_ ? facts_->announce : anOwn; }

void TControl::SetAccessibleAnnounce(TAccessibleAnnounce announce) { Facts().announce = announce; }

bool TControl::DoAccessibleAction(TAccessibleAction action) {
  if (!(AccessibleActions() & action) || Destroying() || !Usable()) return false;
  if (action == aaSetFocus) {
    TForm* form = ParentForm();
    if (!form || form == this) return false;
    // Activating a window gives the desktop's focus back to what had it
    // there (the memo's editor): only a window not yet active is.
    if (!form->Active()) form->SetFocus();
    form->FocusControl(this, true);
    return true;
  }
  Click();
  return true;
}

// Leaves out the root's own offset, since a form's Left and Top are its place on the desktop. A
// control at (5, 6) in a panel at (10, 20) on the form maps (0, 0) to (15, 26).
TPoint TControl::ClientToForm(TPoint p) const {
  for (const TControl* c = this; c && c->parent_; c = c->parent_) {
    p.X += c->left_;
    p.Y += c->top_;
  }
  return p;
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint f = ClientToForm(p);
  TForm* form = ParentForm();
  if (!form) return f;
  return DesktopMonitors().ScreenFromDesktop({f.X + form->Left(), f.Y + form->Top()});
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint f = ClientToForm({0, 0});
  TForm* form = ParentForm();
  if (!form) return {p.X - f.X, p.Y - f.Y};
  TPoint d = DesktopMonitors().DesktopFromScreen(p);
  return {d.X - form->Left() - f.X, d.Y - form->Top() - f.Y};
}

bool TControl::MouseInside() const {
  TPoint p = ScreenToClient(Backend().PointerPos());
  return Showing() && HitTest(p.X, p.Y);
}

void TControl::InvalidateRect(const TRect& r) {
  if (Destroying()) return;
  TForm* form = ParentForm();
  if (!form || form == this) {
    if (form) form->InvalidateFormRect(r);
    return;
  }
  if (!visible_) return;
  // Only what the parents show can change on screen: a picture larger than
  // its panel (the magnifier's) repaints the panel's part of it alone.
  TRect area = r.Intersect(ClientRect());
  for (const TControl* c = this; c->parent_ && !area.IsEmpty(); c = c->parent_) {
    area = area.Offset(c->left_, c->top_).Intersect(c->parent_->ClientRect());  // the parent's coordinates
    if (c->parent_ == form) break;
  }
  if (!area.IsEmpty()) form->InvalidateFormRect(area);
}

void TControl::Invalidate() {
  if (parent_ || dynamic_cast<TForm*>(this)) InvalidateRect(ClientRect());
}

void TControl::Update() {
  if (TForm* f = ParentForm()) f->UpdateNow();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The loop below walks a copy because SetParent(nullptr) leads to RemoveControl, which erases
  // from controls_.
  SetDestroying();
  // Children owned elsewhere must not keep a dangling parent.
  for (TControl* c : std::vector<TControl*>(controls_)) c->SetParent(nullptr);
}

// Leaving the old parent first keeps a control in at most one child list. No repaint is requested
// here; SetParent does that around the call.
void TWinControl::InsertControl(TControl* c) {
  if (!c || std::find(controls_.begin(), controls_.end(), c) != controls_.end()) return;
  if (c->parent_ && c->parent_ != this) c->parent_->RemoveControl(c);
  controls_.push_back(c);
  c->parent_ = this;
}

void TWinControl::RemoveControl(TControl* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  controls_.erase(it);
  c->parent_ = nullptr;
}

// The end of the list is on top of siblings of the same kind only: a graphic control still lies
// under every container.
void TWinControl::BringToFront(TControl* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  controls_.erase(it);
  controls_.push_back(c);
  c->Invalidate();
}

void TWinControl::SendToBack(TControl* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  controls_.erase(it);
  controls_.insert(controls_.begin(), c);
  c->Invalidate();
}

std::vector<TControl*> TWinControl::PaintOrder() const {
  std::vector<TControl*> order;
  order.reserve(controls_.size());
  for (TControl* c : controls_)
    if (!c->IsContainer()) order.push_back(c);
  for (TControl* c : controls_)
    if (c->IsContainer()) order.push_back(c);
  return order;
}

// Walks the paint order backwards so the topmost child wins. A disabled child is passed over
// unless allowed, and the point falls to what lies under it.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
  std::vector<TControl*> order = PaintOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
    if (c->HitTest(p.X - c->Left(), p.Y - c->Top())) return c;
  }
  return nullptr;
}

bool TWinControl::PaintsInto(const TControl* c, const TRect& clip, TPoint origin, const TTake& take) const {
  return c->Visible() && c->Width() > 0 && c->Height() > 0 && (!take || take(c)) &&
         !c->BoundsRect().Offset(origin.X, origin.Y).Intersect(clip).IsEmpty();
}

std::optional<TWinControl::TPaintPlace> TWinControl::FirstCoveringChild(const TRect& clip, TPoint origin,
                                                                        const TTake& take) const {
  if (clip.IsEmpty()) return std::nullopt;
  // Backwards through the paint order: containers last to first, then
  // graphic children last to first.
  for (int pass = 1; pass >= 0; --pass)
    for (std::size_t i = controls_.size(); i-- > 0;) {
      const TControl* c = controls_[i];
      if (c->IsContainer() != (pass == 1) || !PaintsInto(c, clip, origin, take)) continue;
      const TRect b = c->BoundsRect().Offset(origin.X, origin.Y);
      if (b.Left > clip.Left || b.Top > clip.Top || b.Right < clip.Right || b.Bottom < clip.Bottom) continue;
      if (c->Opaque()) return TPaintPlace{pass, i};
      // A container whose own children hide the area hides it too (the
      // magnifier's picture inside its two panels).
      const auto* w = dynamic_cast<const TWinControl*>(c);
      if (w && w->FirstCoveringChild(clip, {origin.X + c->Left(), origin.Y + c->Top()}, {}))
        return TPaintPlace{pass, i};
    }
  return std::nullopt;
}

void TWinControl::PaintTree(TCanvas& canvas, const std::function<bool(const TControl*)>& take) {
  const TRect clip = canvas.RasterClip();
  const TPoint origin = canvas.Origin();
  // The paint order (graphic children, then containers) is walked in two
  // passes instead of being built: a fade step repaints one small rectangle
  // 40 times a second, and the children may change while they paint.
  const std::optional<TPaintPlace> covering = FirstCoveringChild(clip, origin, take);
  if (!covering) Paint(canvas);
  const TPaintPlace first = covering.value_or(TPaintPlace{});
  for (int pass = first.pass; pass < 2; ++pass)
    for (std::size_t i = pass == first.pass ? first.index : 0; i < controls_.size(); ++i) {
      TControl* c = controls_[i];
      if (c->IsContainer() != (pass == 1)) continue;
      if (!PaintsInto(c, clip, origin, take)) continue;
      const TRect area = c->BoundsRect().Offset(origin.X, origin.Y).Intersect(clip);
      canvas.SetOrigin({origin.X + c->Left(), origin.Y + c->Top()});
      canvas.SetClipRect(area);
      // Each control starts with the canvas defaults, whatever the last one left.
      canvas.Pen = TPen();
      canvas.Brush = TBrush();
      canvas.Font.Assign(c->Font());
      if (auto* w = dynamic_cast<TWinControl*>(c))
        w->PaintTree(canvas);
      else
        c->Paint(canvas);
    }
  canvas.SetOrigin(origin);
  canvas.SetClipRect(clip);
}

void TWinControl::SetEnabled(bool v) {
  if (v == Enabled()) return;
  TControl::SetEnabled(v);
  if (CanApply()) Invalidate();
}
