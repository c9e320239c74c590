// TForm: keyboard focus inside the window, Tab and the focus mark (Forms.h).
#include <algorithm>
#include <functional>

#include "platform/classlib/FocusMark.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/HostObservers.h"

namespace {

constexpr unsigned short kReturn = 0x0D;
constexpr unsigned short kSpace = 0x20;

bool Contains(const TControl* ancestor, const TControl* c) {
  for (; c; c = c->Parent())
    if (c == ancestor) return true;
  return false;
}

}  // namespace

std::vector<TControl*> TForm::TabStops() const {
  std::vector<TControl*> stops;
  std::function<void(const TWinControl&)> walk = [&](const TWinControl& w) {
    for (int i = 0; i < w.ControlCount(); ++i) {
      TControl* c = w.Controls(i);
      if (c->TabStop() && c->Usable()) stops.push_back(c);
      if (auto* inner = dynamic_cast<const TWinControl*>(c)) walk(*inner);
    }
  };
  walk(*this);
  return stops;
}

void TForm::FocusControl(TControl* c, bool byKeyboard) {
  if (c && (c == this || c->ParentForm() != this)) c = nullptr;
  TControl* old = focused_;
  focused_ = c;
  focusByKeyboard_ = byKeyboard && c;
  if (c && c->WindowedFocus())
    c->TakeWindowedFocus();
  else if (c && host_)
    host_->TakeKeyboard();
  PlaceFocusMark();
  if (old != c) {
    if (old) NotifyControlChanged(old, TControlChange::Focus);
    if (c) NotifyControlChanged(c, TControlChange::Focus);
  }
}

bool TForm::SelectNext(bool forward) {
  const std::vector<TControl*> stops = TabStops();
  if (stops.empty()) return false;
  auto at = std::find(stops.begin(), stops.end(), focused_);
  std::size_t next;
  if (at == stops.end())
    next = forward ? 0 : stops.size() - 1;
  else {
    std::size_t i = std::size_t(at - stops.begin());
    next = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
  }
  FocusControl(stops[next], true);
  return true;
}

bool TForm::FocusMarkShown(const TControl* c) const {
  return c && c == focused_ && focusByKeyboard_ && !c->WindowedFocus();
}

void TForm::ControlFocusChanged(TControl* c, bool focused) {
  if (focused) {
    if (focused_ == c) return;
    TControl* old = focused_;
    focused_ = c;
    focusByKeyboard_ = false;
    PlaceFocusMark();
    if (old) NotifyControlChanged(old, TControlChange::Focus);
    NotifyControlChanged(c, TControlChange::Focus);
  } else if (focused_ == c) {
    focused_ = nullptr;
    PlaceFocusMark();
    NotifyControlChanged(c, TControlChange::Focus);
  }
}

void TForm::ForgetControl(TControl* c) {
  if (c == focusMark_) focusMark_ = nullptr;
  if (!focused_ || !Contains(c, focused_)) return;
  focused_ = nullptr;
  PlaceFocusMark();
}

void TForm::PlaceFocusMark() {
  const bool shown = focused_ && FocusMarkShown(focused_);
  if (!shown) {
    if (focusMark_) focusMark_->SetVisible(false);
    return;
  }
  if (!focusMark_) {
    focusMark_ = new TFocusMark(this);
    focusMark_->SetParent(this);
  }
  TWinControl::BringToFront(focusMark_);
  focusMark_->SetColor(FocusMarkColor);
  const TPoint at = focused_->ClientToForm({0, 0});
  focusMark_->Surround(Bounds(at.X, at.Y, focused_->Width(), focused_->Height()));
  focusMark_->SetVisible(true);
}

bool TForm::HostTab(bool forward) { return SelectNext(forward); }

bool TForm::PressFocused(unsigned short key) {
  TControl* c = focused_;
  if ((key != kReturn && key != kSpace) || !c || c->WindowedFocus() || !c->Usable()) return false;
  c->Click();
  return true;
}
