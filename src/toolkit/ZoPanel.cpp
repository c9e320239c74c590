// TZoCustomPanel: state, setters and the class library's hooks.
#include <algorithm>

#include "platform/os/ScreenReader.h"
#include "toolkit/ZoPanel.h"

namespace {

// Both arguments deduce the same T, so a caller has to pass exactly the field's type. The result
// tells a setter whether to repaint or re-align; storing an equal value reports false and so costs
// no repaint.
template <class T>
bool StoreChanged(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

// Pixels one border style takes from a side. ShrinkByBorders adds this up for the outer and the
// inner style, so a style drawn with another thickness needs its own case here, or children and
// client fill would no longer meet the frame.
int BorderInset(TFrameStyleEx style, int bevelWidth) {
  switch (style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    case fsStatus:
    case fsPopup: return bevelWidth;
    default: return 2;
  }
}

bool Designing(const TComponent* c) { return c->ComponentState() & csDesigning; }

}  // namespace

TZoCustomPanel::TZoCustomPanel(TComponent* owner) : TCustomControl(owner) {
  // The class library's caption starts empty (it never follows the name)
  // and the colour defaults to clBtnFace; the panel has no bevel of its own.
}

TZoCustomPanel::~TZoCustomPanel() {
  // Marked as destroying before the controller is told, so a setting that arrives during
  // unregistering is stored without a repaint or re-alignment of a half-gone panel.
  SetDestroying();
  if (frameController_) frameController_->UnregisterControl(this);
  frameController_ = nullptr;
}

void TZoCustomPanel::Changed() {
  if (CanApply()) Invalidate();
}

// For settings that change the room left for children: the children are placed first, then the
// panel repaints around them.
void TZoCustomPanel::ChangedLayout() {
  if (!CanApply()) return;
  Realign();
  Invalidate();
}

// ---------------------------------------------------------------- operations

TPoint TZoCustomPanel::PointerClientPosition() const { return ScreenToClient(GetCursorPos()); }

// With BorderWidth 3, outer fsRaised (2) and inner fsFlat (1) on all sides, {0, 0, 100, 50}
// becomes {6, 6, 94, 44}. Nothing is clamped: a 10 pixel wide rectangle would come out with Left 6
// and Right 4, so callers must cope with inverted results.
TRect TZoCustomPanel::ShrinkByBorders(TRect rect, bool includeBorderWidth) const {
  if (includeBorderWidth)
    rect = {rect.Left + borderWidth_, rect.Top + borderWidth_, rect.Right - borderWidth_, rect.Bottom - borderWidth_};
  rect = InsetSides(rect, borderSides_, BorderInset(borderOuter_, bevelWidth_));
  return InsetSides(rect, borderSides_, BorderInset(borderInner_, bevelWidth_));
}

TRect TZoCustomPanel::FullControlRect() const { return {0, 0, Width(), Height()}; }

TPoint TZoCustomPanel::EdgeInvalidationSize() const { return {1, 1}; }

TGradientColors TZoCustomPanel::GradientColorPair() const {
  if (gradientColorStyle_ == gcsCustom) return {gradientColorStart_, gradientColorStop_};
  return SchemeGradientColors(gradientColorStyle_);
}

std::pair<TColor, int> TZoCustomPanel::FlatFrameColors() const {
  // The panel's own flat colour holds unless a gradient is shown in a scheme's colours; the
  // scheme's frame colour is then used with shift 0, that is, unmodified.
  if (visualStyle_ != vsGradient || gradientColorStyle_ == gcsCustom) return {flatColor_, flatColorAdjustment_};
  return {SchemeFrameColor(gradientColorStyle_), 0};
}

// Works through the ordinary setters, so unchanged values cost nothing. A controller whose frame
// is not visible leaves the panel as it is.
void TZoCustomPanel::ApplyFrameController() {
  TZoFrameController* fc = frameController_;
  if (!fc || !fc->FrameVisible()) return;
  const auto has = [this](TZoFrameControllerProperty p) { return (notifications_ & NotificationBit(p)) != 0; };
  if (has(fcpFrameStyle)) SetBorderOuter(fc->FrameStyle());
  if (has(fcpFrameSides)) SetBorderSides(fc->FrameSides());
  if (has(fcpFrameColor)) {
    SetFlatColor(fc->FrameColor());
    // The controller's colour is meant as given, so the lightness shift is taken out; the default
    // of 30 would otherwise still alter it.
    SetFlatColorAdjustment(0);
  }
  if (has(fcpColor)) SetColor(fc->Color());
  // Has to follow SetColor, which clears parentColor_; in the other order a ParentColor of true
  // would be lost again.
  if (has(fcpParentColor)) SetParentColor(fc->ParentColor());
  // Highlight and shadow are derived last, from Color() instead of the controller's colour,
  // because SetParentColor may just have replaced it with the parent's.
  if (has(fcpColor)) {
    SetBorderHighlight(LightenByLightness(Color(), 100));
    SetBorderShadow(DarkenByLightness(Color(), 50));
  }
  Changed();
}

// Whichever property changed, all selected settings are applied again; the setters' comparison
// keeps that cheap.
void TZoCustomPanel::FrameControllerUpdate(TZoFrameControllerProperty) { ApplyFrameController(); }

// ---------------------------------------------------------------- setters

void TZoCustomPanel::SetAlignmentVertical(TAlignmentVertical v) {
  if (StoreChanged(alignmentVertical_, v)) Changed();
}
void TZoCustomPanel::SetBorderColor(TColor v) {
  if (StoreChanged(borderColor_, v)) Changed();
}
void TZoCustomPanel::SetBorderInner(TFrameStyleEx v) {
  if (StoreChanged(borderInner_, v)) ChangedLayout();
}
void TZoCustomPanel::SetBorderOuter(TFrameStyleEx v) {
  if (StoreChanged(borderOuter_, v)) ChangedLayout();
}
void TZoCustomPanel::SetBorderSides(TSides v) {
  // Masked before the comparison, so bits outside the four sides neither get stored nor count as a
  // change.
  if (StoreChanged(borderSides_, v & kAllSides)) ChangedLayout();
}
void TZoCustomPanel::SetBorderHighlight(TColor v) {
  if (StoreChanged(borderHighlight_, v)) Changed();
}
void TZoCustomPanel::SetBorderShadow(TColor v) {
  if (StoreChanged(borderShadow_, v)) Changed();
}
void TZoCustomPanel::SetFlatColor(TColor v) {
  if (StoreChanged(flatColor_, v)) Changed();
}
void TZoCustomPanel::SetFlatColorAdjustment(int v) {
  if (StoreChanged(flatColorAdjustment_, v)) Changed();
}
void TZoCustomPanel::SetGradientColorStyle(TZoGradientColorStyle v) {
  if (StoreChanged(gradientColorStyle_, v)) Changed();
}
void TZoCustomPanel::SetGridColor(TColor v) {
  if (StoreChanged(gridColor_, v)) Changed();
}
void TZoCustomPanel::SetGridStyle(TZoGridStyle v) {
  if (StoreChanged(gridStyle_, v)) Changed();
}
void TZoCustomPanel::SetGridXSize(std::uint16_t v) {
  if (StoreChanged(gridXSize_, v)) Changed();
}
void TZoCustomPanel::SetGridYSize(std::uint16_t v) {
  if (StoreChanged(gridYSize_, v)) Changed();
}
void TZoCustomPanel::SetPaintClientArea(bool v) {
  if (StoreChanged(paintClientArea_, v)) Changed();
}
void TZoCustomPanel::SetShowGrid(bool v) {
  if (StoreChanged(showGrid_, v)) Changed();
}
void TZoCustomPanel::SetTextMargin(int v) {
  if (StoreChanged(textMargin_, v)) Changed();
}
void TZoCustomPanel::SetTextMarginVertical(int v) {
  if (StoreChanged(textMarginVertical_, v)) Changed();
}
void TZoCustomPanel::SetWordWrap(bool v) {
  if (StoreChanged(wordWrap_, v)) Changed();
}
void TZoCustomPanel::SetVisualStyle(TZoVisualStyle v) {
  if (StoreChanged(visualStyle_, v)) Changed();
}
void TZoCustomPanel::SetAlignment(TAlignment v) {
  if (StoreChanged(alignment_, v)) Changed();
}
void TZoCustomPanel::SetShowDockClientCaptions(bool v) {
  if (StoreChanged(showDockClientCaptions_, v)) Changed();
}
void TZoCustomPanel::SetBorderWidth(int v) {
  // Clamped before the comparison: -5 on a panel with width 0 is no change and triggers no layout.
  if (StoreChanged(borderWidth_, std::max(v, 0))) ChangedLayout();
}
void TZoCustomPanel::SetBevelWidth(int v) {
  if (StoreChanged(bevelWidth_, std::max(v, 1))) ChangedLayout();
}
void TZoCustomPanel::SetDockSite(bool v) {
  // Matters to the layout because AdjustClientRect takes the borders off as well for a dock site.
  if (StoreChanged(dockSite_, v)) ChangedLayout();
}

// A gradient shows through transparent children, so they repaint with it.
void TZoCustomPanel::SetGradientColorStart(TColor v) {
  // StoreChanged stands first in the condition, so the value is kept even when CanApply() then
  // prevents the repaint.
  if (!StoreChanged(gradientColorStart_, v) || !CanApply()) return;
  Invalidate();
  InvalidateTransparentChildren(this);
}
void TZoCustomPanel::SetGradientColorStop(TColor v) {
  if (!StoreChanged(gradientColorStop_, v) || !CanApply()) return;
  Invalidate();
  InvalidateTransparentChildren(this);
}
void TZoCustomPanel::SetGradientDirection(TGradientDirection v) {
  if (!StoreChanged(gradientDirection_, v) || !CanApply()) return;
  Invalidate();
  InvalidateTransparentChildren(this);
}

void TZoCustomPanel::SetTransparent(bool v) {
  if (!StoreChanged(transparent_, v) || !CanApply()) return;
  Invalidate();
  // Every child is repainted here, not just the transparent ones as for the gradient colours.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TZoCustomPanel::SetFrameController(TZoFrameController* v) {
  if (v == frameController_) return;
  if (frameController_) frameController_->UnregisterControl(this);
  // Set before registering: the settings pushed by RegisterControl arrive in ApplyFrameController,
  // which reads this field and would do nothing while it is null.
  frameController_ = v;
  if (v) {
    // Registering pushes every setting at once.
    v->RegisterControl(this);
    v->FreeNotification(this);
  }
}

void TZoCustomPanel::SetParentColor(bool v) {
  if (v == parentColor_) return;
  parentColor_ = v;
  // Calls the inherited SetColor on purpose; the panel's own override would clear the parentColor_
  // flag just set. SetParent and Loaded do the same.
  if (v && Parent()) TCustomControl::SetColor(Parent()->Color());
}

void TZoCustomPanel::SetColor(TColor c) {
  if (c == Color()) return;
  TCustomControl::SetColor(c);
  parentColor_ = false;
}

void TZoCustomPanel::SetParent(TWinControl* parent) {
  TCustomControl::SetParent(parent);
  if (parentColor_ && parent) TCustomControl::SetColor(parent->Color());
}

// ---------------------------------------------------------------- hooks

void TZoCustomPanel::SetBounds(int left, int top, int width, int height) {
  // An aligned edge stays where it is when the size changes.
  if (Align == alBottom && height != Height()) top = Top() + Height() - height;
  // The passed left is overridden: with Left 100 and Width 20, a new width of 30 gives left 90, so
  // the right edge stays at 120.
  if (Align == alRight && width != Width()) left = Left() + Width() - width;
  const bool moved = left != Left() || top != Top() || width != Width() || height != Height();
  const bool resized = width != Width() || height != Height();
  // Must run before the inherited SetBounds, since the strips are measured from the old Width()
  // and Height(). Realign comes after it, because it needs the new size, and is skipped for a mere
  // move, which leaves the children's places within the panel unchanged.
  if (moved && CanApply()) InvalidateForNewBounds(width, height);
  TCustomControl::SetBounds(left, top, width, height);
  if (resized && CanApply()) Realign();
}

void TZoCustomPanel::InvalidateForNewBounds(int width, int height) {
  // A caption is placed relative to the panel's size, so with any text the edge strips would not
  // be enough.
  if (fullRepaint_ || !Caption().empty()) {
    Invalidate();
    return;
  }
  // Only where the right or bottom border moves, measured on the old size.
  const TRect inner = ShrinkByBorders(FullControlRect(), true);
  const TPoint edge = EdgeInvalidationSize();
  // With width 100 and a 2 pixel right border, inner.Right is 98 and the strip runs from 97 to the
  // old right edge at 100.
  if (width != Width()) InvalidateRect({inner.Right - edge.X, 0, Width(), Height()});
  if (height != Height()) InvalidateRect({0, inner.Bottom - edge.Y, Width(), Height()});
}

void TZoCustomPanel::SetEnabled(bool v) {
  if (v == Enabled()) return;
  TCustomControl::SetEnabled(v);
  if (CanApply()) Repaint();
  if (!v) {
    remembered_.clear();
    // The list is completed before any child is disabled, so it holds the states from before this
    // call.
    for (int i = 0; i < ControlCount(); ++i) remembered_.emplace_back(Controls(i)->Enabled() ? "1" : "0", Controls(i));
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(false);
    return;
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    auto it = std::find_if(remembered_.begin(), remembered_.end(), [c](const auto& e) { return e.second == c; });
    // A child added while the panel was disabled is not in the list and gets enabled. The stored
    // pointers are only compared here, so an entry for a child that has since gone is not
    // followed.
    if (it == remembered_.end() || it->first != "0") c->SetEnabled(true);
  }
}

void TZoCustomPanel::ChildMouseCrossed(bool entered) {
  if (Designing(this)) return;
  if (entered && OnMouseEnter) OnMouseEnter(this);
  if (!entered && OnMouseLeave) OnMouseLeave(this);
}

namespace {
// Ancestor panels hear of a crossing first, the outermost first, as the
// class library passes enter and leave up the parent chain.
std::vector<TZoCustomPanel*> AncestorPanels(const TControl* c) {
  std::vector<TZoCustomPanel*> chain;
  // The walk goes on through parents that are not panels, so a panel further out still hears of
  // the crossing.
  for (TWinControl* p = c->Parent(); p; p = p->Parent())
    if (auto* panel = dynamic_cast<TZoCustomPanel*>(p)) chain.push_back(panel);
  std::reverse(chain.begin(), chain.end());
  return chain;
}
}  // namespace

void TZoCustomPanel::MouseEnter() {
  for (TZoCustomPanel* p : AncestorPanels(this)) p->ChildMouseCrossed(true);
  ChildMouseCrossed(true);
}

void TZoCustomPanel::MouseLeave() {
  for (TZoCustomPanel* p : AncestorPanels(this)) p->ChildMouseCrossed(false);
  ChildMouseCrossed(false);
}

void TZoCustomPanel::Realign() {
  if (!CanApply()) return;
  TRect r = ClientRect();
  AlignControls(nullptr, r);
}

// Used by AlignControls after the borders are already off, hence the false: BorderWidth has been
// removed on the line before.
void TZoCustomPanel::AdjustClientRect(TRect& rect) const {
  rect = {rect.Left + borderWidth_, rect.Top + borderWidth_, rect.Right - borderWidth_, rect.Bottom - borderWidth_};
  if (dockSite_) rect = ShrinkByBorders(rect, false);
}

// Leaves in rect the space the edge-aligned children did not take. For a 200 x 100 client with
// outer fsRaised, no inner style, BorderWidth 3 and no dock site, the children start from {5, 5,
// 195, 95}.
void TZoCustomPanel::AlignControls(TControl*, TRect& rect) {
  rect = ShrinkByBorders(rect, false);
  AdjustClientRect(rect);
  // The order settles the corners: top and bottom children span the full width, left and right
  // ones share the height between them, and alClient gets what remains.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (int i = 0; i < ControlCount(); ++i)
      if (Controls(i)->Align == a && Controls(i)->Visible()) list.push_back(Controls(i));
    // Nearest to its edge first, as the children are placed now.
    std::stable_sort(list.begin(), list.end(), [a](const TControl* x, const TControl* y) {
      switch (a) {
        case alTop: return x->Top() < y->Top();
        case alBottom: return x->Top() + x->Height() > y->Top() + y->Height();
        case alLeft: return x->Left() < y->Left();
        case alRight: return x->Left() + x->Width() > y->Left() + y->Width();
        default: return false;
      }
    });
    for (TControl* c : list) {
      switch (a) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
          rect.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
          rect.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
          rect.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
          rect.Right -= c->Width();
          break;
        // rect is not reduced here, so several alClient children all get the same rectangle and
        // overlap.
        default: c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height()); break;
      }
    }
  }
}

void TZoCustomPanel::ThemeChanged() {
  // The scheme is read again before the repaint, so that scheme-based gradient and frame colours
  // are already the new ones.
  UpdateThemeColorScheme();
  Changed();
}

void TZoCustomPanel::DefineProperties(TFiler& filer) {
  filer.DefineProperty("FrameSides", &TZoOldPropReader::ReadStrings);
  filer.DefineProperty("ThemeAware", &TZoOldPropReader::ReadBoolean);
  filer.DefineProperty("UseGradients", [this](TReader& r) {
    // A stored false leaves VisualStyle as it is.
    if (r.ReadBoolean()) SetVisualStyle(vsGradient);
  });
}

void TZoCustomPanel::Loaded() {
  TCustomControl::Loaded();
  if (parentColor_ && Parent()) TCustomControl::SetColor(Parent()->Color());
  // Catches up on the layouts that ChangedLayout skipped while the stored properties were being
  // set.
  Realign();
}

void TZoCustomPanel::Notification(TComponent* component, bool removing) {
  TCustomControl::Notification(component, removing);
  // Forgets a controller that is being removed, so the destructor and SetFrameController do not
  // call UnregisterControl on it later.
  if (removing && component == frameController_) frameController_ = nullptr;
}
