// A container that paints its colour over its client area, as a form does:
// the parent of the panels and labels that toolkit tests paint into plain
// bitmaps (through PaintTree, without a window).
#pragma once

#include "platform/classlib/Controls.h"

class THost : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void Paint(TCanvas& canvas) override {
    canvas.Brush.Color = Color();
    canvas.FillRect(ClientRect());
  }
};
