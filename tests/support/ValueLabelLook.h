// The effect of the picker's value labels, shared by the text tests and
// the label benchmarks so both measure the look users see: shadow blur 90,
// alpha 85, silver, offsets 1, 1; text blur 1 (drawn at aqHigh).
#pragma once

#include "toolkit/ZoAATFont.h"

inline void SetValueLabelEffect(TZoAATEffect& e) {
  e.Shadow().SetEnabled(true);
  e.Shadow().SetBlur(90);
  e.Shadow().SetAlpha(85);
  e.Shadow().SetColor(clSilver);
  e.Shadow().SetOffsetX(1);
  e.Shadow().SetOffsetY(1);
  e.SetBlur(1);
}
