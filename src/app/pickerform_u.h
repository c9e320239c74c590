// pickerform_u: the picker window, the program's main window.
//
// While Live, the sampler's 20 ms tick reads the pixel under the pointer and
// shows it in the swatch and the value labels; any key freezes the colour
// (Frozen) and hands it to the palette; the next key releases.
//
//   state   Tracking  sampler   padlock  hint shown
//   Live    true      enabled   hidden   "press any key / to pick a color"
//   Frozen  false     disabled  shown    "to release / press any key"
//
// The tick acts only while this window is the active window.
#pragma once

#include <functional>

#include "ExtCtrls.h"
#include "Forms.h"
#include "ScreenReader.h"
#include "StandInControls.h"

class Tpickerform : public TForm {
 public:
  explicit Tpickerform(TComponent* owner);

  // State of the window (not stored between runs).
  bool Tracking = true;
  bool OnTop = false;

  TPlainLabel* lbrgbcap;
  TPlainLabel* lbhexcap;
  TPlainLabel* lbcmycap;
  TPlainLabel* lbhsbcap;
  TPlainLabel* lbpixelcap;
  TPlainLabel* lbRGB;
  TPlainLabel* lbHEX;
  TPlainLabel* lbCMY;
  TPlainLabel* lbHSB;
  TPlainLabel* lbPxl;
  TPlainSwatch* pnborbascl;
  TPlainSwatch* pncolor;
  TPlainPadlock* pgembok;
  TPlainLabel* lbpickhint;
  TPlainLabel* lbpickhint2;
  TPlainButton* btsisclose;
  TabfColorPicker* pickert;

  // Where picks go (the palette window).
  std::function<void(ColorRef)> AddRecentPick;

  void pickertTimer(TObject* sender);
  void FormKeyDown(TObject* sender, unsigned short& key, TShiftState shift);
  void SetValueHints(bool show);

 private:
  void FormCreate(TObject* sender);
  TPlainLabel* MakeLabel(const char* name, int left, int top, int width, const std::string& caption, TColor colour);
};
