// SwatchPanel: a gradient panel (ZoPanel.h) that shows one colour, the
// picker's swatch and the palette's clips, and is named by that colour for
// assistive tools (Accessible.h): "#RRGGBB" (the HEX notation, as the
// picker's HEX label shows it), or "empty" while it is disabled (a palette
// slot without a colour). A change of colour or of the enabled state tells
// the host observers, whoever sets it. Everything else is the panel's.
#pragma once

#include <string>

#include "toolkit/ZoPanel.h"

class TSwatchPanel : public TZoPanel {
 public:
  using TZoPanel::TZoPanel;
  void SetColor(TColor c) override;
  void SetEnabled(bool v) override;

 protected:
  TAccessibleRole DefaultAccessibleRole() const override { return arGraphic; }
  std::string DefaultAccessibleName() const override;
};
