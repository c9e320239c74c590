// FocusMark: the ring a form draws around the windowless control that took
// the keyboard focus by keyboard (Forms.h, "Keyboard focus").
//
// A windowless control of the form's own, placed over the focused control's
// bounds grown by kFocusMarkGrow pixels on every side and kept above the
// form's other graphic controls. It paints a one-pixel ring in its Color
// along its bounds, the four corner pixels left out as the skins round
// their corners, and nothing inside: what lies under it shows, and the
// mouse passes through it. It is no tab stop and not in the accessible
// tree.
#pragma once

#include "platform/classlib/Controls.h"

// Pixels between the control's bounds and the ring's outer edge: a gap of
// one pixel, then the ring.
constexpr int kFocusMarkGrow = 2;

class TFocusMark : public TGraphicControl {
 public:
  explicit TFocusMark(TComponent* owner);
  // Around r (its parent's coordinates).
  void Surround(const TRect& r);
  void Paint(TCanvas& canvas) override;
  bool HitTest(int x, int y) const override;
};
