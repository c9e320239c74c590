#include "recent/SwatchPanel.h"

#include "colour/zox_wrn_utilz.h"
#include "platform/classlib/HostObservers.h"

void TSwatchPanel::SetColor(TColor c) {
  const bool changed = c != Color();
  TZoPanel::SetColor(c);
  if (changed) NotifyControlChanged(this, TControlChange::Name);
}

void TSwatchPanel::SetEnabled(bool v) {
  const bool changed = v != Enabled();
  TZoPanel::SetEnabled(v);
  if (changed) NotifyControlChanged(this, TControlChange::Name);
}

std::string TSwatchPanel::DefaultAccessibleName() const {
  if (!Enabled()) return "empty";
  std::string name = "#";
  name += FormatColor(ColorToRGB(Color()), 1);
  return name;
}
