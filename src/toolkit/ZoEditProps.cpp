// TZoMemo: the memo's properties published by name, and which of them are
// written with a stored form.
#include <array>

#include "toolkit/ZoEdit.h"

namespace {

using i64 = std::int64_t;

// One published property: its name, its accessors and the controller setting that can override it.
// The accessors are plain function pointers, so the lambdas in the table must not capture
// anything. A new property needs a row here; if a controller is to push it, the name must equal
// the one FrameControllerPropertyName returns.
struct TPublished {
  std::string_view name;
  i64 (*get)(const TZoMemo&);
  void (*set)(TZoMemo&, i64);
  // The frame controller setting that governs it, fcpAll for none.
  TZoFrameControllerProperty governedBy;
};

// Ordinal values come in as 64 bits; each setter narrows to its own type.
const std::array<TPublished, 21> kPublished{{
    {"Color", [](const TZoMemo& m) -> i64 { return m.Color(); }, [](TZoMemo& m, i64 v) { m.SetColor(TColor(v)); },
     fcpColor},
    {"DisabledColor", [](const TZoMemo& m) -> i64 { return m.DisabledColor(); },
     [](TZoMemo& m, i64 v) { m.SetDisabledColor(TColor(v)); }, fcpDisabledColor},
    {"Enabled", [](const TZoMemo& m) -> i64 { return m.Enabled(); }, [](TZoMemo& m, i64 v) { m.SetEnabled(v != 0); },
     fcpAll},
    {"FocusColor", [](const TZoMemo& m) -> i64 { return m.FocusColor(); },
     [](TZoMemo& m, i64 v) { m.SetFocusColor(TColor(v)); }, fcpFocusColor},
    {"FrameColor", [](const TZoMemo& m) -> i64 { return m.FrameColor(); },
     [](TZoMemo& m, i64 v) { m.SetFrameColor(TColor(v)); }, fcpFrameColor},
    {"FrameControllerNotifications", [](const TZoMemo& m) -> i64 { return m.FrameControllerNotifications(); },
     [](TZoMemo& m, i64 v) { m.SetFrameControllerNotifications(TZoFrameControllerNotifications(v)); }, fcpAll},
    {"FrameHotColor", [](const TZoMemo& m) -> i64 { return m.FrameHotColor(); },
     [](TZoMemo& m, i64 v) { m.SetFrameHotColor(TColor(v)); }, fcpFrameHotColor},
    {"FrameHotStyle", [](const TZoMemo& m) -> i64 { return m.FrameHotStyle(); },
     [](TZoMemo& m, i64 v) { m.SetFrameHotStyle(TFrameStyle(v)); }, fcpFrameHotStyle},
    {"FrameHotTrack", [](const TZoMemo& m) -> i64 { return m.FrameHotTrack(); },
     [](TZoMemo& m, i64 v) { m.SetFrameHotTrack(v != 0); }, fcpFrameHotTrack},
    {"FrameSides", [](const TZoMemo& m) -> i64 { return m.FrameSides(); },
     [](TZoMemo& m, i64 v) { m.SetFrameSides(TSides(v)); }, fcpFrameSides},
    {"FrameStyle", [](const TZoMemo& m) -> i64 { return m.FrameStyle(); },
     [](TZoMemo& m, i64 v) { m.SetFrameStyle(TFrameStyle(v)); }, fcpFrameStyle},
    {"FrameVisible", [](const TZoMemo& m) -> i64 { return m.FrameVisible(); },
     [](TZoMemo& m, i64 v) { m.SetFrameVisible(v != 0); }, fcpFrameVisible},
    {"FramingPreference", [](const TZoMemo& m) -> i64 { return m.FramingPreference(); },
     [](TZoMemo& m, i64 v) { m.SetFramingPreference(TFramingPreference(v)); }, fcpFramingPreference},
    {"MaxLength", [](const TZoMemo& m) -> i64 { return m.MaxLength(); },
     [](TZoMemo& m, i64 v) { m.SetMaxLength(int(v)); }, fcpAll},
    {"ParentColor", [](const TZoMemo& m) -> i64 { return m.ParentColor(); },
     [](TZoMemo& m, i64 v) { m.SetParentColor(v != 0); }, fcpParentColor},
    {"ReadOnly", [](const TZoMemo& m) -> i64 { return m.ReadOnly(); }, [](TZoMemo& m, i64 v) { m.SetReadOnly(v != 0); },
     fcpAll},
    {"ReadOnlyColor", [](const TZoMemo& m) -> i64 { return m.ReadOnlyColor(); },
     [](TZoMemo& m, i64 v) { m.SetReadOnlyColor(TColor(v)); }, fcpReadOnlyColor},
    {"ReadOnlyColorOnFocus", [](const TZoMemo& m) -> i64 { return m.ReadOnlyColorOnFocus(); },
     [](TZoMemo& m, i64 v) { m.SetReadOnlyColorOnFocus(v != 0); }, fcpReadOnlyColorOnFocus},
    {"ScrollBars", [](const TZoMemo& m) -> i64 { return m.ScrollBars(); },
     [](TZoMemo& m, i64 v) { m.SetScrollBars(TScrollStyle(v)); }, fcpAll},
    {"TabOnEnter", [](const TZoMemo& m) -> i64 { return m.TabOnEnter(); },
     [](TZoMemo& m, i64 v) { m.SetTabOnEnter(v != 0); }, fcpAll},
    {"Visible", [](const TZoMemo& m) -> i64 { return m.Visible(); }, [](TZoMemo& m, i64 v) { m.SetVisible(v != 0); },
     fcpAll},
}};

// Linear search with an exact, case-sensitive match. The result points into the constant table, so
// callers do not own it; nullptr means that the name is not published, for example FlatButtons.
const TPublished* Find(std::string_view name) {
  for (const TPublished& p : kPublished)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace

// Reads through the getter of the matching row, with enums, sets and booleans widened to 64 bits.
// For an unknown name value is left untouched and the result is false.
bool TZoMemo::GetPublishedOrd(std::string_view name, std::int64_t& value) const {
  const TPublished* p = Find(name);
  if (!p) return false;
  value = p->get(*this);
  return true;
}

// Goes through the ordinary setters, so their equality checks, recolouring and repainting happen
// as for a direct call. True means that the name is known, not that the value changed.
bool TZoMemo::SetPublishedOrd(std::string_view name, std::int64_t value) {
  const TPublished* p = Find(name);
  if (!p) return false;
  p->set(*this, value);
  return true;
}

bool TZoMemo::IsPropertyStored(std::string_view name) const {
  const TPublished* p = Find(name);
  if (!p) return false;
  // A governed property is pushed again when the memo registers with its controller, so a stored
  // copy would be redundant. Rows marked fcpAll skip this test.
  if (p->governedBy != fcpAll && Governed(p->governedBy)) return false;
  // While the memo is disabled, Color() is the disabled colour; storing it would turn it into the
  // normal colour on loading.
  if (name == "Color") return Enabled();
  // Equal colours need no entry: a new memo starts with both at clWindow, so loading Color moves
  // FocusColor along. With both at clAqua, storing Color is enough.
  if (name == "FocusColor") return FocusColor() != Color();
  return true;
}
