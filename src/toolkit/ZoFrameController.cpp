// TZoFrameController: shared frame settings pushed to registered controls.
#include <algorithm>

#include "platform/classlib/TypInfo.h"
#include "toolkit/ZoFrameController.h"
#include "toolkit/ZoOldPropReader.h"
#include "toolkit/ZoRegIni.h"

namespace {

// The order in which pushing everything sets the properties.
constexpr TZoFrameControllerProperty kPushAllOrder[] = {
    fcpParentColor,          fcpColor,         fcpDisabledColor,   fcpReadOnlyColor,
    fcpReadOnlyColorOnFocus, fcpFocusColor,    fcpFlatButtonColor, fcpFlatButtons,
    fcpFrameColor,           fcpFrameHotColor, fcpFrameHotTrack,   fcpFrameHotStyle,
    fcpFrameSides,           fcpFrameStyle,    fcpFrameVisible,    fcpFramingPreference};

// Stores a different value; false when it was equal.
template <class T>
bool StoreChanged(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// PushOne sets the property on a control under this name, so each string must match what the
// control publishes, as in TZoMemo's table. fcpAll stands for no single property and gives an
// empty name.
std::string_view FrameControllerPropertyName(TZoFrameControllerProperty p) {
  switch (p) {
    case fcpColor: return "Color";
    case fcpFocusColor: return "FocusColor";
    case fcpDisabledColor: return "DisabledColor";
    case fcpReadOnlyColor: return "ReadOnlyColor";
    case fcpReadOnlyColorOnFocus: return "ReadOnlyColorOnFocus";
    case fcpParentColor: return "ParentColor";
    case fcpFlatButtonColor: return "FlatButtonColor";
    case fcpFlatButtons: return "FlatButtons";
    case fcpFrameColor: return "FrameColor";
    case fcpFrameHotColor: return "FrameHotColor";
    case fcpFrameHotTrack: return "FrameHotTrack";
    case fcpFrameHotStyle: return "FrameHotStyle";
    case fcpFrameSides: return "FrameSides";
    case fcpFrameStyle: return "FrameStyle";
    case fcpFrameVisible: return "FrameVisible";
    case fcpFramingPreference: return "FramingPreference";
    case fcpAll: break;
  }
  return {};
}

TZoFrameController::TZoFrameController(TComponent* owner) : TComponent(owner) {}

// Registered controls hear of the end through their free notification.
TZoFrameController::~TZoFrameController() { SetDestroying(); }

// Changes made while updateCount_ is above zero are not queued; EndUpdate makes up for them by
// pushing everything. The new value is already in its field when this runs.
void TZoFrameController::Changed(TZoFrameControllerProperty property) {
  if (updateCount_ > 0 || !CanApply()) return;
  UpdateControls(property);
}

void TZoFrameController::SetColor(TColor v) {
  if (v == color_) return;
  // Must run before color_ changes: a focus colour equal to the old colour follows the new one,
  // the same rule TZoMemo::ColorChanged applies on its side.
  if (focusColor_ == color_) focusColor_ = v;
  color_ = v;
  // Setting a colour ends following the parent; with the flag left set, a full push would skip
  // fcpColor.
  parentColor_ = false;
  Changed(fcpColor);
}

void TZoFrameController::SetParentColor(bool v) {
  if (v == parentColor_) return;
  parentColor_ = v;
  Changed(fcpParentColor);
  // ParentColor false alone leaves a memo in its parent's colour, so the controller's colour is
  // sent after it.
  if (!v) Changed(fcpColor);
}

void TZoFrameController::SetFlatButtonColor(TColor v) {
  if (StoreChanged(flatButtonColor_, v)) Changed(fcpFlatButtonColor);
}
void TZoFrameController::SetFlatButtons(bool v) {
  if (StoreChanged(flatButtons_, v)) Changed(fcpFlatButtons);
}
void TZoFrameController::SetDisabledColor(TColor v) {
  if (StoreChanged(disabledColor_, v)) Changed(fcpDisabledColor);
}
void TZoFrameController::SetReadOnlyColor(TColor v) {
  if (StoreChanged(readOnlyColor_, v)) Changed(fcpReadOnlyColor);
}
void TZoFrameController::SetReadOnlyColorOnFocus(bool v) {
  if (StoreChanged(readOnlyColorOnFocus_, v)) Changed(fcpReadOnlyColorOnFocus);
}
void TZoFrameController::SetFocusColor(TColor v) {
  if (StoreChanged(focusColor_, v)) Changed(fcpFocusColor);
}
void TZoFrameController::SetFrameColor(TColor v) {
  if (StoreChanged(frameColor_, v)) Changed(fcpFrameColor);
}
void TZoFrameController::SetFrameHotColor(TColor v) {
  if (StoreChanged(frameHotColor_, v)) Changed(fcpFrameHotColor);
}
void TZoFrameController::SetFrameHotStyle(TFrameStyle v) {
  if (StoreChanged(frameHotStyle_, v)) Changed(fcpFrameHotStyle);
}
void TZoFrameController::SetFrameSides(TSides v) {
  if (StoreChanged(frameSides_, v)) Changed(fcpFrameSides);
}
void TZoFrameController::SetFrameStyle(TFrameStyle v) {
  if (StoreChanged(frameStyle_, v)) Changed(fcpFrameStyle);
}
void TZoFrameController::SetFrameVisible(bool v) {
  if (StoreChanged(frameVisible_, v)) Changed(fcpFrameVisible);
}
void TZoFrameController::SetFramingPreference(TFramingPreference v) {
  if (StoreChanged(framingPreference_, v)) Changed(fcpFramingPreference);
}

void TZoFrameController::SetFrameHotTrack(bool v) {
  if (!StoreChanged(frameHotTrack_, v)) return;
  Changed(fcpFrameHotTrack);
  if (!v) return;
  SetFrameVisible(true);
  if (!Loading()) SetFrameSides(kAllSides);
}

void TZoFrameController::SetRegIniFile(TZoRegIniFile* v) {
  if (v == regIniFile_) return;
  if (regIniFile_) RemoveFreeNotification(regIniFile_);
  regIniFile_ = v;
  // The free notification lets Notification clear regIniFile_ if that object is destroyed first.
  if (v) FreeNotification(v);
}

void TZoFrameController::Notification(TComponent* component, bool removing) {
  TComponent::Notification(component, removing);
  if (!removing) return;
  if (component == regIniFile_) regIniFile_ = nullptr;
  controls_.erase(std::remove(controls_.begin(), controls_.end(), component), controls_.end());
}

void TZoFrameController::RegisterControl(TControl* control) {
  // Null and a control already listed are ignored. A control is therefore listed at most once,
  // which is why UnregisterControl can stop after erasing one entry.
  if (!control || std::find(controls_.begin(), controls_.end(), control) != controls_.end()) return;
  controls_.push_back(control);
  // A control freed without unregistering must not stay in the list.
  FreeNotification(control);
  // Not held back by updateCount_: a new control takes the current settings at once.
  UpdateControl(control, fcpAll);
}

void TZoFrameController::UnregisterControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  RemoveFreeNotification(control);
}

void TZoFrameController::EndUpdate() {
  if (--updateCount_ > 0) return;
  // Nested updates push at the outermost end: from 2 the count falls to 1 and the call returns,
  // from 1 it falls to 0 and pushes. An unmatched call gives -1, which is reset here so that it
  // does not offset the next update.
  updateCount_ = 0;
  UpdateControls(fcpAll);
}

void TZoFrameController::Assign(const TZoFrameController& s) {
  if (&s == this) return;
  TUpdateLock lock(*this);  // one push at the end
  SetParentColor(s.parentColor_);
  // SetColor clears parentColor_, so calling it for a source that follows its parent would undo
  // the line above. It comes before SetFocusColor because it can move the focus colour.
  if (!s.parentColor_) SetColor(s.color_);
  SetFocusColor(s.focusColor_);
  SetFlatButtonColor(s.flatButtonColor_);
  SetFlatButtons(s.flatButtons_);
  SetDisabledColor(s.disabledColor_);
  SetReadOnlyColor(s.readOnlyColor_);
  SetReadOnlyColorOnFocus(s.readOnlyColorOnFocus_);
  SetFrameColor(s.frameColor_);
  SetFrameHotColor(s.frameHotColor_);
  // Turning hot tracking on forces the frame visible with all sides, so this must precede the
  // sides and the visibility, which then restore the source's own values.
  SetFrameHotTrack(s.frameHotTrack_);
  SetFrameHotStyle(s.frameHotStyle_);
  SetFrameSides(s.frameSides_);
  SetFrameStyle(s.frameStyle_);
  SetFrameVisible(s.frameVisible_);
  SetFramingPreference(s.framingPreference_);
  SetRegIniFile(s.regIniFile_);
}

void TZoFrameController::Loaded() {
  TComponent::Loaded();
  UpdateControls(fcpAll);
}

// Walks a copy, since a change to controls_ during the loop would invalidate its iterators. The
// lookup compares addresses, so a control removed meanwhile is skipped without being touched. One
// added meanwhile is not visited, but RegisterControl has already given it everything.
void TZoFrameController::UpdateControls(TZoFrameControllerProperty property) {
  // A control may unregister itself while it takes a setting.
  for (TControl* c : std::vector<TControl*>(controls_))
    if (std::find(controls_.begin(), controls_.end(), c) != controls_.end()) UpdateControl(c, property);
}

void TZoFrameController::UpdateControl(TControl* control, TZoFrameControllerProperty property) {
  if (!control) return;
  // A control with this interface handles the change itself; the notification flags and the push
  // order below are not applied to it here.
  if (auto* u = dynamic_cast<IZoFrameControllerUpdate*>(control)) {
    u->FrameControllerUpdate(property);
    return;
  }
  auto flags = TZoFrameControllerNotifications(
      GetOrdProp(control, "FrameControllerNotifications").value_or(kAllFrameControllerNotifications));
  if (property != fcpAll) {
    PushOne(control, property, flags);
    return;
  }
  // The order matters to TZoMemo: Color precedes FocusColor because it can move it, and
  // FrameHotTrack precedes FrameSides and FrameVisible because switching it on overwrites both.
  for (TZoFrameControllerProperty p : kPushAllOrder) {
    // ParentColor has already been pushed at this point; sending color_ after it would replace the
    // colour a memo has just taken from its parent.
    if (p == fcpColor && parentColor_) continue;
    PushOne(control, p, flags);
  }
}

void TZoFrameController::PushOne(TControl* control, TZoFrameControllerProperty p,
                                 TZoFrameControllerNotifications flags) {
  // A cleared bit leaves the control its own value, in line with TZoMemo::Governed, which then
  // lets the memo store it.
  if (!(flags & NotificationBit(p))) return;
  std::int64_t value = 0;
  switch (p) {
    case fcpColor: value = color_; break;
    case fcpFocusColor: value = focusColor_; break;
    case fcpDisabledColor: value = disabledColor_; break;
    case fcpReadOnlyColor: value = readOnlyColor_; break;
    case fcpReadOnlyColorOnFocus: value = readOnlyColorOnFocus_; break;
    case fcpParentColor: value = parentColor_; break;
    case fcpFlatButtonColor: value = flatButtonColor_; break;
    case fcpFlatButtons: value = flatButtons_; break;
    case fcpFrameColor: value = frameColor_; break;
    case fcpFrameHotColor: value = frameHotColor_; break;
    case fcpFrameHotTrack: value = frameHotTrack_; break;
    case fcpFrameHotStyle: value = frameHotStyle_; break;
    case fcpFrameSides: value = frameSides_; break;
    case fcpFrameStyle: value = frameStyle_; break;
    case fcpFrameVisible: value = frameVisible_; break;
    case fcpFramingPreference: value = framingPreference_; break;
    case fcpAll: return;
  }
  // A control without that published property simply does not take it.
  SetOrdProp(control, FrameControllerPropertyName(p), value);
}

void TZoFrameController::DefineProperties(TFiler& filer) { DefineOldFrameProperties(filer, *this); }
