// StandInControls: plain windowless controls for the picker window until the
// skinned toolkit controls take their places: a text label, a colour swatch
// with a one-pixel frame, a drawn padlock and a text button.
#pragma once

#include "Controls.h"

class TPlainLabel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  bool Transparent = true;
  unsigned Alignment = 0;  // DT_LEFT, DT_CENTER or DT_RIGHT
  void Paint(TCanvas& canvas) override;
};

class TPlainSwatch : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TColor BorderColor = clSilver;
  void Paint(TCanvas& canvas) override;
};

class TPlainPadlock : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void Paint(TCanvas& canvas) override;
};

class TPlainButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void Paint(TCanvas& canvas) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  bool hot_ = false;
};
