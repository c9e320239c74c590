// The menu styler: settings, colours and switching the styling on and off.
// Measuring and drawing are in ZoMyMenuDraw.cpp, the manager in
// ZoMyMenuManager.cpp.
#include "toolkit/ZoMyMenu.h"

#include "raster/Rounding.h"
#include "toolkit/ZoMyMenuHandlers.h"

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// ---------------------------------------------------------------- colour functions

TColor WhitenByPercent(TColor c, int percent) {
  ColorRef rgb = ColorToRGB(c);
  // DimLevel can be as high as 255, so the cap matters: above 100 percent the sum below would pass
  // 255.
  int p = std::clamp(percent, 0, 100);
  // A channel of 100 at 68 percent adds 155 * 68 / 100 = 105.4, rounded to 105, and becomes 205.
  auto whiten = [p](int ch) { return ch + DivideHalfEven((255 - ch) * p, 100); };
  return RGB(whiten(GetRValue(rgb)), whiten(GetGValue(rgb)), whiten(GetBValue(rgb)));
}

TColor DarkenChannels(TColor c, int amount) {
  ColorRef rgb = ColorToRGB(c);
  // Both ends need the clamp: white with amount 1 gives a green of 256, and a channel of 50 with
  // amount 90 gives -40.
  return RGB(Clamp255(GetRValue(rgb) - amount), Clamp255(GetGValue(rgb) - amount + 2),
             Clamp255(GetBValue(rgb) - amount));
}

TColor GreyLevelOf(TColor c, int amount) {
  ColorRef rgb = ColorToRGB(c);
  // White with amount 10 would reach 265 and stops at 240; the clamp that follows matters only
  // when a negative amount pulls the level below 0.
  int v = std::min(240, (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3 + amount);
  v = Clamp255(v);
  return RGB(v, v, v);
}

// ---------------------------------------------------------------- the component

TZoMyMenu::TZoMyMenu(TComponent* owner) : TComponent(owner), font_(SystemMenuFont()) {
  // The class gives this field no initial value, so it must be set before ResolveMenuColors reads
  // it.
  selectFontColor_ = font_.Color;
  if (dynamic_cast<TForm*>(owner)) {
    // Forms paint into 24-bit rasters: a canvas of the same depth answers.
    TBitmap probe(1, 1, pf24bit);
    ResolveMenuColors(probe.Canvas());
  }
  // The pointer is not kept here: the next line relies on the new manager being reachable through
  // Instance().
  if (!TZoMyMenuManager::Instance()) new TZoMyMenuManager;
  TZoMyMenuManager::Instance()->Register(this);
}

TZoMyMenu::~TZoMyMenu() {
  if (active_) {
    // The owner form clears Owner() before it frees its components, so a
    // styler going with its form leaves the form's dying menus alone.
    if (TComponent* form = Owner()) StyleForm(form, false);
  }
  TZoMyMenuManager* manager = TZoMyMenuManager::Instance();
  if (manager) {
    manager->Unregister(this);
    // The last styler takes the manager with it, but only after it has left the list.
    if (manager->Stylers().empty()) delete manager;
  }
}

void TZoMyMenu::Loaded() {
  if (active_) {
    // Release must come before styling: StyleItem fills only empty handler slots unless
    // overrideOwnerDraw_ is set, so handlers left by the master would keep this styler out of its
    // own form.
    if (auto* manager = TZoMyMenuManager::Instance()) manager->Release(Owner());
    if (TComponent* form = Owner()) StyleForm(form, true);
    if (auto* manager = TZoMyMenuManager::Instance()) {
      manager->Elect(this);
      if (manager->Master() == this) manager->ServeWaitingForms();
    }
  }
}

void TZoMyMenu::Notification(TComponent* component, bool removing) {
  if (!removing) return;
  if (auto* manager = TZoMyMenuManager::Instance()) manager->FormRemoved(component);
}

void TZoMyMenu::SetUseSystemColors(bool v) {
  useSystemColors_ = v;
  // Only marks the set as stale. The next DrawItem resolves it, and Colors() returns the old
  // values until then.
  colorsDirty_ = true;
}

void TZoMyMenu::SetUseDimColor(bool v) {
  useDimColor_ = v;
  colorsDirty_ = true;
}

void TZoMyMenu::SetOverrideOwnerDraw(bool v) {
  if (v == overrideOwnerDraw_) return;
  overrideOwnerDraw_ = v;
  // A second pass only adds: with the flag on it replaces foreign handlers, with it off it fills
  // empty slots and leaves the other items as they are.
  if (active_ && CanApply()) StyleAll(true);
}

void TZoMyMenu::SetZoMyControls(TZoMyControls v) {
  v &= kAllZoMyControls;
  if (v == controls_) return;
  if (active_ && CanApply()) {
    // StyleForm checks controls_ when switching off too, so the old set must still be in place
    // here; otherwise dropping xcPopupMenu would leave the popup menus styled.
    StyleAll(false);
    controls_ = v;
    StyleAll(true);
    return;
  }
  controls_ = v;
}

void TZoMyMenu::SetActive(bool v) {
  if (v == active_) return;
  if (!CanApply()) {
    active_ = v;  // applied by Loaded()
    return;
  }
  if (v) {
    active_ = true;
    if (auto* manager = TZoMyMenuManager::Instance()) manager->Release(Owner());
    StyleAll(true);
    if (auto* manager = TZoMyMenuManager::Instance()) {
      manager->Elect(this);
      if (manager->Master() == this) manager->ServeWaitingForms();
    }
  } else {
    // The master role is not given up here, so StyleAll reaches the served forms now and again
    // when the styler is switched back on.
    StyleAll(false);
    active_ = false;
  }
}

void TZoMyMenu::SetDisableSubclassing(bool v) {
  disableSubclassing_ = v;
  if (!v || !CanApply()) return;
  TZoMyMenuManager* manager = TZoMyMenuManager::Instance();
  if (!manager) return;
  if (manager->Master() == this) {
    manager->HandOver(this);
  } else if (!manager->Master()) {
    // With no master, the first active styler in the list that allows subclassing takes over. This
    // one is passed over because its flag has just been set.
    for (TZoMyMenu* s : manager->Stylers())
      if (s->active_ && !s->disableSubclassing_) {
        manager->Elect(s);
        manager->ServeWaitingForms();
        break;
      }
  }
}

// Works in two layers: the individual settings first, then, with useSystemColors_, system colours
// over everything except FrameDark and FrameShadow. The canvas decides only between the
// high-colour and the 8-bit set.
void TZoMyMenu::ResolveMenuColors(TCanvas& canvas) {
  highColor_ = !canvas.Is8Bit();
  TZoMyMenuColors& c = colors_;
  c.MenuBack = color_;
  c.IconBack = iconBackColor_;
  if (highColor_) {
    if (useDimColor_) {
      // A higher percentage is paler: a channel of 0 becomes 173 for the selection, 204 for a
      // check and 128 for a check on a selected item, so that check stands out from the selection
      // around it.
      c.SelectFill = WhitenByPercent(selectColor_, 68);
      c.CheckFill = WhitenByPercent(selectColor_, 80);
      c.CheckSelectedFill = WhitenByPercent(selectColor_, 50);
    } else {
      c.SelectFill = c.CheckFill = c.CheckSelectedFill = selectColor_;
    }
    c.FrameDark = DarkenChannels(clBtnFace, 90);
    c.FrameShadow = DarkenChannels(clBtnFace, 76);
  } else {
    c.SelectFill = selectColor_;
    c.CheckFill = clWhite;
    c.CheckSelectedFill = clSilver;
    c.FrameDark = c.FrameShadow = clBtnShadow;
  }
  c.SelectBorder = selectBorderColor_;
  c.SelectText = selectFontColor_;
  c.MenuBarBack = menuBarColor_;
  c.DisabledText = disabledColor_;
  c.CheckPen = checkedColor_;
  c.SeparatorPen = separatorColor_;
  if (useSystemColors_) {
    c.SelectText = font_.Color;
    if (highColor_) {
      c.MenuBack = WhitenByPercent(clBtnFace, 86);
      c.IconBack = WhitenByPercent(clBtnFace, 16);
      c.SelectFill = WhitenByPercent(clHighlight, 68);
      c.SelectBorder = clHighlight;
      c.MenuBarBack = clBtnFace;
      c.DisabledText = WhitenByPercent(clBtnShadow, 10);
      c.SeparatorPen = WhitenByPercent(clBtnShadow, 25);
      c.CheckPen = clHighlight;
      c.CheckFill = WhitenByPercent(clHighlight, 80);
      c.CheckSelectedFill = WhitenByPercent(clHighlight, 50);
    } else {
      c.MenuBack = clWhite;
      c.IconBack = clBtnFace;
      // Same white as MenuBack, so on 8-bit displays only the SelectBorder frame marks the
      // selected item.
      c.SelectFill = clWhite;
      c.SelectBorder = clHighlight;
      c.MenuBarBack = clBtnFace;
      c.DisabledText = clBtnShadow;
      c.CheckPen = clHighlight;
      c.SeparatorPen = clBtnShadow;
      c.CheckFill = c.CheckSelectedFill = clWhite;
    }
  }
  colorsDirty_ = false;
}

// ---------------------------------------------------------------- hooking

bool TZoMyMenu::Hooks(const TMenuItem* item) const {
  return IsStylerHandler(item->OnDrawItem, this) || IsStylerHandler(item->OnMeasureItem, this);
}

void TZoMyMenu::StyleAll(bool on) {
  if (TComponent* form = Owner()) StyleForm(form, on);
  TZoMyMenuManager* manager = TZoMyMenuManager::Instance();
  if (manager && manager->Master() == this)
    for (TForm* served : manager->ServedForms()) StyleForm(served, on);
}

void TZoMyMenu::StyleForm(TComponent* form, bool on) {
  // Skipped in both directions, and the forms owned by a marked form are not reached either.
  if (form->Tag == kZoMyMenuOptOutTag) return;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    if (auto* menu = dynamic_cast<TPopupMenu*>(c)) {
      if (controls_ & ZoMySet(xcPopupMenu)) StyleMenu(menu, on);
    } else if (dynamic_cast<TForm*>(c)) {
      StyleForm(c, on);
    }
  }
}

void TZoMyMenu::StyleMenu(TPopupMenu* menu, bool on) {
  TMenuItem* root = menu->Items();
  // An empty menu keeps its standard look until it has items; switching off still goes on, to
  // clear OwnerDraw.
  if (on && root->Count() == 0) return;
  menu->SetOwnerDraw(on);
  for (int i = 0; i < root->Count(); ++i) StyleItem(root->Items(i), on);
}

void TZoMyMenu::StyleItem(TMenuItem* item, bool on) {
  if (item->Tag != kZoMyMenuOptOutTag) {
    if (on) {
      // The two handlers are judged separately, so an item with its own draw handler but no
      // measure handler still gets the styler's measuring.
      if (!item->OnDrawItem || overrideOwnerDraw_) item->OnDrawItem = TStylerDrawHandler{this};
      if (!item->OnMeasureItem || overrideOwnerDraw_) item->OnMeasureItem = TStylerMeasureHandler{this};
    } else {
      if (IsStylerHandler(item->OnDrawItem, this)) item->OnDrawItem = nullptr;
      if (IsStylerHandler(item->OnMeasureItem, this)) item->OnMeasureItem = nullptr;
    }
  }
  for (int i = 0; i < item->Count(); ++i) StyleItem(item->Items(i), on);
}
