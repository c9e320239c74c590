#include "pickerform_u.h"

#include "zox_wrn_utilz.h"

namespace {
constexpr int kCaptionLeft = 14;
constexpr int kColonLeft = 48;
constexpr int kValueLeft = 58;
constexpr int kRowTops[5] = {36, 53, 70, 87, 103};
}  // namespace

TPlainLabel* Tpickerform::MakeLabel(const char* name, int left, int top, int width, const std::string& caption,
                                    TColor colour) {
  auto* l = new TPlainLabel(this);
  l->SetName(name);
  l->SetParent(this);
  l->SetBounds(left, top, width, 13);
  l->SetCaption(caption);
  l->Font().Name = "Arial";
  l->Font().Height = -10;
  l->Font().Color = colour;
  return l;
}

Tpickerform::Tpickerform(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetName("pickerform");
  SetCaption("Korvane - Mavisto 1.5");
  SetColor(clWhite);
  Font().Name = "Arial";
  Font().Height = -11;
  SetBounds(205, 148, 222, 254);

  const char* caps[5] = {"RGB", "HEX", "CMYK", "HSB", "Pixel"};
  const char* capNames[5] = {"lbrgbcap", "lbhexcap", "lbcmycap", "lbhsbcap", "lbpixelcap"};
  TPlainLabel** capFields[5] = {&lbrgbcap, &lbhexcap, &lbcmycap, &lbhsbcap, &lbpixelcap};
  const char* valNames[5] = {"lbRGB", "lbHEX", "lbCMY", "lbHSB", "lbPxl"};
  const char* placeholders[5] = {"255,255,255", "#797979", "0,0,0,53", "300,0,47", "0 x 0"};
  const char* hints[5] = {"Copy RGB Value", "Copy HEX Value", "Copy CMYK Value", "Copy HSB Value",
                          "Copy Pixel Position"};
  TPlainLabel** valFields[5] = {&lbRGB, &lbHEX, &lbCMY, &lbHSB, &lbPxl};
  static const char* colonNames[5] = {"lbtdrgb", "lbtdhex", "lbtdcmy", "lbtdhsb", "lbtdpx"};
  for (int i = 0; i < 5; ++i) {
    *capFields[i] = MakeLabel(capNames[i], kCaptionLeft, kRowTops[i], 33, caps[i], 0x535353);
    MakeLabel(colonNames[i], kColonLeft, kRowTops[i], 4, ":", 0x3C3C3C);
    *valFields[i] = MakeLabel(valNames[i], kValueLeft, kRowTops[i], 60, placeholders[i], 0x535353);
    (*valFields[i])->SetHint(hints[i]);
    (*valFields[i])->SetCursor(crHandPoint);
  }

  pnborbascl = new TPlainSwatch(this);
  pnborbascl->SetName("pnborbascl");
  pnborbascl->SetParent(this);
  pnborbascl->SetBounds(145, 31, 55, 53);
  pnborbascl->SetColor(0xCFCFCF);

  pncolor = new TPlainSwatch(this);
  pncolor->SetName("pncolor");
  pncolor->SetParent(pnborbascl);
  pncolor->SetBounds(3, 3, 49, 47);
  pncolor->SetColor(clWhite);

  pgembok = new TPlainPadlock(this);
  pgembok->SetName("pgembok");
  pgembok->SetParent(pncolor);
  pgembok->SetBounds(34, 31, 11, 11);
  pgembok->SetVisible(false);

  lbpickhint = MakeLabel("lbpickhint", 142, 85, 65, "press any key", 0x838383);
  lbpickhint->Alignment = DT_CENTER;
  lbpickhint->Font().Height = -9;
  lbpickhint2 = MakeLabel("lbpickhint2", 142, 85, 65, "to release", 0x838383);
  lbpickhint2->Alignment = DT_CENTER;
  lbpickhint2->Font().Height = -9;
  lbpickhint2->SetVisible(false);

  btsisclose = new TPlainButton(this);
  btsisclose->SetName("btsisclose");
  btsisclose->SetParent(this);
  btsisclose->SetBounds(192, 8, 21, 13);
  btsisclose->SetCaption("x");
  btsisclose->SetHint("Close Mavisto");
  btsisclose->SetShowHint(true);
  btsisclose->OnClick = [](TObject*) { Application->Terminate(); };

  pickert = new TabfColorPicker(this);
  pickert->SetName("pickert");
  pickert->SetInterval(20);
  pickert->OnTimer = [this](TObject* s) { pickertTimer(s); };

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  // The window has no caption bar: it is moved by dragging its background.
  OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { StartSystemMove(); };
}

void Tpickerform::FormCreate(TObject*) {
  if (Application) Application->HintPause = 200;
  SetHeight(124);
  OnTop = false;
  Tracking = true;
  pickert->SetEnabled(true);
  SetValueHints(false);
}

void Tpickerform::SetValueHints(bool show) {
  for (TPlainLabel* l : {lbRGB, lbHEX, lbCMY, lbHSB, lbPxl}) l->SetShowHint(show);
}

void Tpickerform::pickertTimer(TObject*) {
  if (!Active()) return;
  TPoint p = GetCursorPos();
  // Every value reads the screen afresh, as the sampler promises.
  pncolor->SetColor(pickert->ReadScreenColor());
  lbRGB->SetCaption(FormatColor(pickert->ReadScreenColor(), 0));
  lbCMY->SetCaption(FormatColor(pickert->ReadScreenColor(), 2));
  lbHEX->SetCaption("#" + FormatColor(pickert->ReadScreenColor(), 1));
  lbHSB->SetCaption(FormatColor(pickert->ReadScreenColor(), 3));
  lbPxl->SetCaption(std::to_string(p.X) + " x " + std::to_string(p.Y));
}

void Tpickerform::FormKeyDown(TObject*, unsigned short&, TShiftState) {
  if (Tracking) {
    lbpickhint->SetVisible(false);
    ColorRef colour = pickert->ReadScreenColor();
    Tracking = false;
    pickert->SetEnabled(false);
    pgembok->SetVisible(true);
    SetValueHints(true);
    if (AddRecentPick) AddRecentPick(colour);
    lbpickhint2->SetVisible(true);
  } else {
    lbpickhint2->SetVisible(false);
    Tracking = true;
    pickert->SetEnabled(true);
    pgembok->SetVisible(false);
    SetValueHints(false);
    lbpickhint->SetVisible(true);
  }
}
