#include "platform/classlib/FocusMark.h"

TFocusMark::TFocusMark(TComponent* owner) : TGraphicControl(owner) {
  SetName("FocusMark");
  SetVisible(false);
}

void TFocusMark::Surround(const TRect& r) {
  SetBounds(r.Left - kFocusMarkGrow, r.Top - kFocusMarkGrow, r.Width() + 2 * kFocusMarkGrow,
            r.Height() + 2 * kFocusMarkGrow);
}

void TFocusMark::Paint(TCanvas& canvas) {
  const int w = Width(), h = Height();
  if (w < 3 || h < 3) return;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = Color();
  canvas.FillRect({1, 0, w - 1, 1});
  canvas.FillRect({1, h - 1, w - 1, h});
  canvas.FillRect({0, 1, 1, h - 1});
  canvas.FillRect({w - 1, 1, w, h - 1});
}

bool TFocusMark::HitTest(int, int) const { return false; }
