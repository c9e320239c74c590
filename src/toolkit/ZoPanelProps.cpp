// TZoPanel: the panel's properties published by name.
#include "toolkit/ZoPanel.h"

namespace {

using i64 = std::int64_t;

// One row of the table that maps a property name to its accessors. The lambdas capture nothing, so
// they convert to plain function pointers and the table needs no allocation. Both directions go
// through the panel's public methods, not its fields, so whatever a setter does besides storing
// also happens here. A new published property needs one more row.
struct TPublished {
  // Views a string literal, which lives as long as the program, so the row owns nothing.
  std::string_view name;
  // Widens the property to 64 bits: enumerations and colours give their numeric value, booleans
  // give 0 or 1.
  i64 (*get)(const TZoPanel&);
  // Boolean rows test v != 0 instead of casting, so 1, -1 and 256 all mean true. The other rows
  // cast without a range check, and the setter receives what the cast leaves.
  void (*set)(TZoPanel&, i64);
};

// Ordinal values come in as 64 bits; each setter narrows to its own type.
const TPublished kPublished[] = {
    {"Alignment", [](const TZoPanel& p) -> i64 { return p.Alignment(); },
     [](TZoPanel& p, i64 v) { p.SetAlignment(TAlignment(v)); }},
    {"AlignmentVertical", [](const TZoPanel& p) -> i64 { return p.AlignmentVertical(); },
     [](TZoPanel& p, i64 v) { p.SetAlignmentVertical(TAlignmentVertical(v)); }},
    {"BevelWidth", [](const TZoPanel& p) -> i64 { return p.BevelWidth(); },
     [](TZoPanel& p, i64 v) { p.SetBevelWidth(int(v)); }},
    {"BorderColor", [](const TZoPanel& p) -> i64 { return p.BorderColor(); },
     [](TZoPanel& p, i64 v) { p.SetBorderColor(TColor(v)); }},
    {"BorderHighlight", [](const TZoPanel& p) -> i64 { return p.BorderHighlight(); },
     [](TZoPanel& p, i64 v) { p.SetBorderHighlight(TColor(v)); }},
    {"BorderInner", [](const TZoPanel& p) -> i64 { return p.BorderInner(); },
     [](TZoPanel& p, i64 v) { p.SetBorderInner(TFrameStyleEx(v)); }},
    {"BorderOuter", [](const TZoPanel& p) -> i64 { return p.BorderOuter(); },
     [](TZoPanel& p, i64 v) { p.SetBorderOuter(TFrameStyleEx(v)); }},
    {"BorderShadow", [](const TZoPanel& p) -> i64 { return p.BorderShadow(); },
     [](TZoPanel& p, i64 v) { p.SetBorderShadow(TColor(v)); }},
    {"BorderSides", [](const TZoPanel& p) -> i64 { return p.BorderSides(); },
     [](TZoPanel& p, i64 v) { p.SetBorderSides(TSides(v)); }},
    {"BorderWidth", [](const TZoPanel& p) -> i64 { return p.BorderWidth(); },
     [](TZoPanel& p, i64 v) { p.SetBorderWidth(int(v)); }},
    {"Color", [](const TZoPanel& p) -> i64 { return p.Color(); }, [](TZoPanel& p, i64 v) { p.SetColor(TColor(v)); }},
    {"Ctl3D", [](const TZoPanel& p) -> i64 { return p.Ctl3D(); }, [](TZoPanel& p, i64 v) { p.SetCtl3D(v != 0); }},
    {"Enabled", [](const TZoPanel& p) -> i64 { return p.Enabled(); }, [](TZoPanel& p, i64 v) { p.SetEnabled(v != 0); }},
    {"FlatColor", [](const TZoPanel& p) -> i64 { return p.FlatColor(); },
     [](TZoPanel& p, i64 v) { p.SetFlatColor(TColor(v)); }},
    {"FlatColorAdjustment", [](const TZoPanel& p) -> i64 { return p.FlatColorAdjustment(); },
     [](TZoPanel& p, i64 v) { p.SetFlatColorAdjustment(int(v)); }},
    {"FrameControllerNotifications", [](const TZoPanel& p) -> i64 { return p.FrameControllerNotifications(); },
     [](TZoPanel& p, i64 v) { p.SetFrameControllerNotifications(TZoFrameControllerNotifications(v)); }},
    {"FullRepaint", [](const TZoPanel& p) -> i64 { return p.FullRepaint(); },
     [](TZoPanel& p, i64 v) { p.SetFullRepaint(v != 0); }},
    {"GradientColorStart", [](const TZoPanel& p) -> i64 { return p.GradientColorStart(); },
     [](TZoPanel& p, i64 v) { p.SetGradientColorStart(TColor(v)); }},
    {"GradientColorStop", [](const TZoPanel& p) -> i64 { return p.GradientColorStop(); },
     [](TZoPanel& p, i64 v) { p.SetGradientColorStop(TColor(v)); }},
    {"GradientColorStyle", [](const TZoPanel& p) -> i64 { return p.GradientColorStyle(); },
     [](TZoPanel& p, i64 v) { p.SetGradientColorStyle(TZoGradientColorStyle(v)); }},
    {"GradientDirection", [](const TZoPanel& p) -> i64 { return p.GradientDirection(); },
     [](TZoPanel& p, i64 v) { p.SetGradientDirection(TGradientDirection(v)); }},
    {"GridColor", [](const TZoPanel& p) -> i64 { return p.GridColor(); },
     [](TZoPanel& p, i64 v) { p.SetGridColor(TColor(v)); }},
    {"GridStyle", [](const TZoPanel& p) -> i64 { return p.GridStyle(); },
     [](TZoPanel& p, i64 v) { p.SetGridStyle(TZoGridStyle(v)); }},
    {"GridXSize", [](const TZoPanel& p) -> i64 { return p.GridXSize(); },
     [](TZoPanel& p, i64 v) { p.SetGridXSize(std::uint16_t(v)); }},
    {"GridYSize", [](const TZoPanel& p) -> i64 { return p.GridYSize(); },
     [](TZoPanel& p, i64 v) { p.SetGridYSize(std::uint16_t(v)); }},
    {"PaintClientArea", [](const TZoPanel& p) -> i64 { return p.PaintClientArea(); },
     [](TZoPanel& p, i64 v) { p.SetPaintClientArea(v != 0); }},
    {"ParentColor", [](const TZoPanel& p) -> i64 { return p.ParentColor(); },
     [](TZoPanel& p, i64 v) { p.SetParentColor(v != 0); }},
    {"ShowDockClientCaptions", [](const TZoPanel& p) -> i64 { return p.ShowDockClientCaptions(); },
     [](TZoPanel& p, i64 v) { p.SetShowDockClientCaptions(v != 0); }},
    {"ShowGrid", [](const TZoPanel& p) -> i64 { return p.ShowGrid(); },
     [](TZoPanel& p, i64 v) { p.SetShowGrid(v != 0); }},
    {"TextMargin", [](const TZoPanel& p) -> i64 { return p.TextMargin(); },
     [](TZoPanel& p, i64 v) { p.SetTextMargin(int(v)); }},
    {"TextMarginVertical", [](const TZoPanel& p) -> i64 { return p.TextMarginVertical(); },
     [](TZoPanel& p, i64 v) { p.SetTextMarginVertical(int(v)); }},
    {"Transparent", [](const TZoPanel& p) -> i64 { return p.Transparent(); },
     [](TZoPanel& p, i64 v) { p.SetTransparent(v != 0); }},
    {"VisualStyle", [](const TZoPanel& p) -> i64 { return p.VisualStyle(); },
     [](TZoPanel& p, i64 v) { p.SetVisualStyle(TZoVisualStyle(v)); }},
    {"Visible", [](const TZoPanel& p) -> i64 { return p.Visible(); }, [](TZoPanel& p, i64 v) { p.SetVisible(v != 0); }},
    {"WordWrap", [](const TZoPanel& p) -> i64 { return p.WordWrap(); },
     [](TZoPanel& p, i64 v) { p.SetWordWrap(v != 0); }},
};

// Returns a pointer into the static table, so it stays valid and the caller must not free it. The
// scan is linear and does not depend on the order of the rows. They are not fully sorted
// (VisualStyle stands before Visible), so a binary search would need them sorted first.
const TPublished* Find(std::string_view name) {
  // Names are compared exactly, including case: "Color" is found, "color" is not.
  for (const TPublished& p : kPublished)
    if (p.name == name) return &p;
  // An unknown name is no error here; both callers turn the null into a false result.
  return nullptr;
}

}  // namespace

// Reads a property by name. On an unknown name it returns false and leaves `value` as the caller
// had it, so the result must be checked before `value` is used.
bool TZoPanel::GetPublishedOrd(std::string_view name, std::int64_t& value) const {
  const TPublished* p = Find(name);
  if (!p) return false;
  value = p->get(*this);
  return true;
}

// Writes a property by name. True means that the name was known and its setter was called; it does
// not tell whether the property took a new value. An exception from the setter passes through to
// the caller.
bool TZoPanel::SetPublishedOrd(std::string_view name, std::int64_t value) {
  const TPublished* p = Find(name);
  if (!p) return false;
  // The same setter that direct code would call, so both ways of assigning behave alike.
  p->set(*this, value);
  return true;
}
