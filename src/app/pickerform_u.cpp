// The picker window's controls, as the window's design places them.
#include "app/pickerform_u.h"

#include "platform/os/Clipbrd.h"
#include "colour/CopyCaptions.h"
#include "recent/Menimal.h"
#include "recent/RecentFormParts.h"
#include "colour/zox_wrn_utilz.h"
#include "recent/SwatchPanel.h"

namespace {

// Top edge of each value row, indexed by the loop counter of CreateValues. Caption, colon and
// value of a row all take the same entry, which keeps them on one line. The rows are 17 pixels
// apart, but the last step is 16 (87 to 103).
constexpr int kRowTops[5] = {36, 53, 70, 87, 103};
constexpr int kZoomLefts[7] = {10, 40, 71, 102, 132, 163, 193};
// Entry i belongs to the left edge kZoomLefts[i] and ends up in btZoom[i]. SetZoom compares
// btZoom[i] with the i-th entry of its own marker table, so the levels must stand in the same
// order in both places, or the wrong label lights up.
constexpr int kZoomLevels[7] = {10, 15, 20, 25, 30, 35, 40};

// Adds no extension: skins and icons pass a full file name, while MakeButton passes a stem and
// appends its own endings to the result.
std::string Res(const char* name) { return std::string(":/picker/") + name; }

}  // namespace

// Builds the controls first and connects the form's events last, so FormCreate finds the labels,
// menus and sampler it works on. RecentForm and InfoForm are still null here and stay so until
// AttachWindows, which is why the handlers test them before use.
Tpickerform::Tpickerform(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetName("pickerform");
  SetCaption("Korvane - Mavisto 1.5");
  SetColor(clWhite);
  Font().Name = "Arial";
  Font().Height = -11;
  // The height is provisional: FormCreate sets the compact 124, and ToggleMagnifier later switches
  // between 124 and 255.
  SetBounds(205, 148, 222, 254);
  CreateChrome();
  CreateValues();
  CreateMagnifier();
  CreateMenus();
  CreateServices();
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
  OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

TPNGButton* Tpickerform::MakeButton(const char* name, const char* picture, int left, int top, int width, int height,
                                    const char* hint) {
  return MakeImageButton(this, name, Res(picture), left, top, width, height, hint);
}

TZoAATLabel* Tpickerform::MakeLabel(TWinControl* parent, const char* name, int left, int top, int width, int height,
                                    const std::string& caption, TColor colour, int shadowAlpha, int blur) {
  auto* l = new TZoAATLabel(this);
  l->SetName(name);
  l->SetParent(parent);
  l->SetAutoSize(false);
  l->SetBounds(left, top, width, height);
  l->Font().Name = "Arial";
  l->Font().Height = -10;
  l->Font().Color = colour;
  l->Font().Changed();
  l->Effect().SetQuality(aqHigh);
  l->Effect().SetTransparent(true);
  SilverShadow(l->Effect().FontEffect(), shadowAlpha, blur);
  l->SetCaption(caption);
  return l;
}

void Tpickerform::CreateChrome() {
  // The short skin first, the tall one second: the tall picture shapes the window.
  FrmShpLo = new TZoFormShape(this);
  FrmShpLo->SetName("FrmShpLo");
  FrmShpLo->SetParent(this);
  FrmShpLo->LoadPicture(Res("skin_lo.png"));
  FrmShpHi = new TZoFormShape(this);
  FrmShpHi->SetName("FrmShpHi");
  FrmShpHi->SetParent(this);
  FrmShpHi->LoadPicture(Res("skin_hi.png"));
  FrmShpHi->SetVisible(false);

  ficoc = MakeTitleIcon(this, "ficoc", Res("title_colour.png"));
  ficog = MakeTitleIcon(this, "ficog", Res("title_grey.png"));
  ficog->SetVisible(false);

  btsisontop1 = MakeButton("btsisontop1", "btn_ontop", 128, 8, 21, 13, "Always on Top");
  btsisontop2 = MakeButton("btsisontop2", "btn_ontop_disable", 128, 8, 21, 13, "Disable Always on Top");
  btsisontop2->SetVisible(false);
  btsistray = MakeButton("btsistray", "btn_tray", 150, 8, 21, 13, "Minimize to Tray");
  btsismin = MakeButton("btsismin", "btn_min", 171, 8, 21, 13, "Minimize to Taskbar");
  btsisclose = MakeButton("btsisclose", "btn_close", 192, 8, 21, 13, "Close Mavisto");
  btsisontop1->OnClick = [this](TObject*) { ToggleOnTop(); };
  btsisontop2->OnClick = [this](TObject*) { ToggleOnTop(); };
  btsistray->OnClick = [this](TObject*) { MinimizeToTray(); };
  btsismin->OnClick = [](TObject*) { Application->Minimize(); };
  btsisclose->OnClick = [](TObject*) { Application->Terminate(); };

  btopmag1 = MakeButton("btopmag1", "btn_mag_show", 142, 98, 22, 20, "Show Magnifier");
  btopmag2 = MakeButton("btopmag2", "btn_mag_hide", 142, 98, 22, 20, "Hide Magnifier");
  btopmag2->SetVisible(false);
  btoprec1 = MakeButton("btoprec1", "btn_recent_show", 163, 98, 21, 20, "Show Recent Picks");
  btoprec2 = MakeButton("btoprec2", "btn_recent_hide", 163, 98, 21, 20, "Hide Recent Picks");
  btoprec2->SetVisible(false);
  btopabout = MakeButton("btopabout", "btn_about", 183, 98, 22, 20, "Info");
  btopmag1->OnClick = [this](TObject*) { ToggleMagnifier(); };
  btopmag2->OnClick = [this](TObject*) { ToggleMagnifier(); };
  btoprec1->OnClick = [this](TObject*) {
    ToggleRecentPicks();
    SetFocus();  // the next key press still picks
  };
  btoprec2->OnClick = [this](TObject*) { ToggleRecentPicks(); };
  btopabout->OnClick = [this](TObject*) { btopaboutClick(); };
}

void Tpickerform::CreateValues() {
  const char* caps[5] = {"RGB", "HEX", "CMYK", "HSB", "Pixel"};
  const char* capNames[5] = {"lbrgbcap", "lbhexcap", "lbcmycap", "lbhsbcap", "lbpixelcap"};
  const char* colonNames[5] = {"lbtdrgb", "lbtdhex", "lbtdcmy", "lbtdhsb", "lbtdpx"};
  const char* valNames[5] = {"lbRGB", "lbHEX", "lbCMY", "lbHSB", "lbPxl"};
  const char* placeholders[5] = {"255,255,255", "#797979", "0,0,0,53", "300,0,47", "0 x 0"};
  const char* hints[5] = {"Copy RGB Value", "Copy HEX Value", "Copy CMYK Value", "Copy HSB Value",
                          "Copy Pixel Position"};
  TZoAATLabel** capFields[5] = {&lbrgbcap, &lbhexcap, &lbcmycap, &lbhsbcap, &lbpixelcap};
  TZoAATLabel** valFields[5] = {&lbRGB, &lbHEX, &lbCMY, &lbHSB, &lbPxl};
  for (int i = 0; i < 5; ++i) {
    *capFields[i] = MakeLabel(this, capNames[i], 14, kRowTops[i], 33, 13, caps[i], 0x535353, 75, 2);
    // The colon is read as punctuation of the caption, not as a label.
    MakeLabel(this, colonNames[i], 48, kRowTops[i], 4, 13, ":", 0x3C3C3C, 90, 2)->SetAccessibleRole(arNone);
    TZoAATLabel* v = MakeLabel(this, valNames[i], 58, kRowTops[i], 60, 13, placeholders[i], 0x535353, 85, 1);
    *valFields[i] = v;
    v->SetHint(hints[i]);
    v->SetAccessibleActions(aaShowMenu);
    // Told once the pointer rests; the swatch speaks for them meanwhile.
    v->SetAccessibleAnnounce(anReading);
    v->OnClick = [this, v](TObject*) { ValueLabelClick(v); };
    v->OnMouseEnter = [this, v](TObject*) {
      ResetValueLabels();
      if (!Tracking) SetLabelStyle(v, llHighlight);
    };
    v->OnMouseLeave = [this, v](TObject*) { SetLabelStyle(v, llNormal); };
  }

  pnborbascl = new TZoPanel(this);
  pnborbascl->SetName("pnborbascl");
  pnborbascl->SetParent(this);
  pnborbascl->SetBounds(145, 31, 55, 53);
  pnborbascl->SetBorderOuter(fsFlat);
  pnborbascl->SetBorderColor(0xCFCFCF);
  pnborbascl->SetColor(0xCFCFCF);
  pnborbascl->SetFlatColor(0xC5C5C5);
  pnborbascl->SetVisualStyle(vsGradient);
  // The design's frame and gradient colours, not the desktop scheme's.
  pnborbascl->SetGradientColorStyle(gcsCustom);

  pncolor = new TSwatchPanel(this);
  pncolor->SetName("pncolor");
  pncolor->SetParent(pnborbascl);
  pncolor->SetBounds(3, 3, 49, 47);
  pncolor->SetBorderOuter(fsFlatBold);
  pncolor->SetBorderColor(clSilver);
  pncolor->SetVisualStyle(vsClassic);
  pncolor->SetColor(clWhite);

  pgembok = new TImage(this);
  pgembok->SetName("pgembok");
  pgembok->SetParent(pncolor);
  pgembok->SetBounds(34, 31, 11, 11);
  pgembok->LoadPicture(Res("padlock.png"));
  pgembok->SetTransparent(true);
  pgembok->SetVisible(false);
  pncolor->SetAccessibleDescription("live");
  pncolor->SetAccessibleAnnounce(anReadingVoice);

  auto makeHint = [this](const char* name, std::vector<std::string> lines) {
    auto* t = new TZoAATFadeText(this);
    t->SetName(name);
    t->SetParent(this);
    t->SetBounds(142, 85, 65, 13);
    t->Font().Name = "Arial";
    t->Font().Height = -11;
    t->Font().Color = 0x979797;
    t->Font().Changed();
    t->Text().SetFadeDelay(300);
    t->Text().SetQuality(aqHigh);
    t->Text().SetBackColor(0xEFEFEF);
    TFont title;
    title.Name = "Arial";
    title.Height = -9;
    title.Color = 0x838383;
    TFontLabel& f = t->Fonts().Add();
    f.SetName("Title1");
    f.SetFont(title);
    f.Effect().Shadow().SetEnabled(true);
    f.Effect().Shadow().SetBlur(50);
    f.Effect().Shadow().SetAlpha(60);
    f.Effect().Shadow().SetColor(clSilver);
    f.Effect().Shadow().SetOffsetX(1);
    f.Effect().Shadow().SetOffsetY(1);
    const std::pair<const char*, TLabelStyle> styles[] = {{"Left", lsLeftJustify},
                                                          {"Center", lsCenter},
                                                          {"Right", lsRightJustify},
                                                          {"Owner", lsRegOwner},
                                                          {"Organization", lsRegOrganization},
                                                          {"AppTitle", lsAppTitle},
                                                          {"Date", lsDate},
                                                          {"Time", lsTime}};
    for (auto& [n, s] : styles) {
      TUserLabel& l = t->Labels().Add();
      l.SetName(n);
      l.SetStyle(s);
    }
    t->Text().SetLines(lines);
    return t;
  };
  lbpickhint = makeHint("lbpickhint", {"<Title1><Center>press any key", "<Title1><Center>to pick a color"});
  lbpickhint2 = makeHint("lbpickhint2", {"<Title1><Center>to release", "<Title1><Center>press any key"});
  lbpickhint2->SetVisible(false);
  lbpickhint2->SetActive(false);
}

void Tpickerform::CreateMagnifier() {
  ZoPanel1 = new TZoPanel(this);
  ZoPanel1->SetName("ZoPanel1");
  ZoPanel1->SetParent(this);
  ZoPanel1->SetBounds(7, 125, 208, 104);
  ZoPanel1->SetBorderOuter(fsGroove);
  ZoPanel1->SetBorderColor(0xCFCFCF);
  ZoPanel1->SetBorderShadow(0xEDEDED);
  ZoPanel1->SetColor(clBlack);
  ZoPanel1->SetFlatColor(0xEEEEEE);
  ZoPanel1->SetVisualStyle(vsClassic);
  ZoPanel1->SetWordWrap(false);

  pnmag = new TZoPanel(this);
  pnmag->SetName("pnmag");
  pnmag->SetParent(ZoPanel1);
  pnmag->SetBounds(1, 1, 205, 101);
  pnmag->SetBorderOuter(fsFlat);
  pnmag->SetBorderColor(0xCFCFCF);
  pnmag->SetBorderShadow(0xEDEDED);
  pnmag->SetColor(clBlack);
  pnmag->SetFlatColor(0xC5C5C5);
  pnmag->SetVisualStyle(vsClassic);
  pnmag->SetWordWrap(false);

  MagWin = new TImage(this);
  MagWin->SetName("MagWin");
  MagWin->SetParent(pnmag);
  MagWin->SetBounds(0, -19, 207, 155);

  pickblock = new TShape(this);
  pickblock->SetName("pickblock");
  pickblock->SetParent(pnmag);
  pickblock->SetBounds(102, 39, 9, 9);
  TPen pen;
  pen.Color = clSilver;
  pen.Mode = pmXor;
  pickblock->SetPen(pen);
  TBrush brush;
  brush.Style = bsClear;
  pickblock->SetBrush(brush);

  for (int i = 0; i < 7; ++i) {
    int level = kZoomLevels[i];
    std::string name = "bt" + std::to_string(level);
    TZoAATLabel* l =
        MakeLabel(this, name.c_str(), kZoomLefts[i], 236, 17, 13, std::to_string(level) + "x", 0x999999, 85, 2);
    l->SetHint("Zoom " + std::to_string(level * 100) + "%");
    l->SetShowHint(true);
    l->SetAccessibleRole(arRadioButton);  // one of seven, the current zoom checked
    l->OnClick = [this, level](TObject*) { SetZoom(level); };
    l->OnMouseEnter = [this, l](TObject*) { SetLabelStyle(l, llHighlight); };
    l->OnMouseLeave = [this, l, level](TObject*) { SetLabelStyle(l, ZoomDivisor == level + 1 ? llHighlight : llDim); };
    btZoom[std::size_t(i)] = l;
  }
}

// Relies on MakeValueMenu adding the header before anything else.
TMenuItem* Tpickerform::MenuHeader(TPopupMenu* menu) const { return menu->Items()->Items(0); }

// Lays a menu out as header (0), separator (1) and entries from 2 on. ValueLabelClick starts
// filling captions at 2, so the two must change together. The menu takes menimal, which has to
// exist before the call.
TPopupMenu* Tpickerform::MakeValueMenu(const char* name, const char* header, const std::vector<const char*>& entries) {
  auto* m = new TPopupMenu(this);
  m->SetName(name);
  m->SetImages(menimal);
  m->SetOwnerDraw(true);
  // Image 7 is the colour swatch. It is not among the seven fixed pictures 0 to 6; BuildSwatchIcon
  // adds it before a menu opens.
  TMenuItem* h = m->Items()->AddItem(header, {}, 7);
  h->SetDefault(true);
  m->Items()->AddSeparator();
  for (const char* e : entries) {
    if (std::string(e) == "-") {
      m->Items()->AddSeparator();
      continue;
    }
    TMenuItem* item = m->Items()->AddItem(e, {}, 0);
    // The entry text stays as the item's name, while ValueLabelClick overwrites the caption with a
    // formatted value.
    item->SetName(e);
    // The caption is read at the moment of the click, so the clipboard gets the value written when
    // the menu was last opened.
    item->OnClick = [item](TObject*) { CopyTextToClipboard(StripAccelerators(item->Caption())); };
  }
  return m;
}

void Tpickerform::CreateMenus() {
  menimal = new TImageList(this);
  menimal->SetName("menimal");
  AddMenimalPictures(*menimal);
  valmenurgb =
      MakeValueMenu("valmenurgb", "RGB VALUES", {"RGB0", "RGB1", "RGB2", "RGB3", "-", "RGBr1", "RGBg1", "RGBb1"});
  valmenuhex = MakeValueMenu("valmenuhex", "HEX VALUES", {"HEX0", "HEX1", "-", "HEX3", "HEX4"});
  valmenucmy =
      MakeValueMenu("valmenucmy", "CMYK VALUES", {"CMY0", "CMY1", "CMY2", "CMY3", "-", "CMYc", "CMYm", "CMYy", "CMYk"});
  valmenuhsb = MakeValueMenu("valmenuhsb", "HSB VALUES", {"HSB0", "HSB1", "HSB2", "HSB3", "-", "HSBh", "HSBs", "HSBb"});
  valmenupxl = MakeValueMenu("valmenupxl", "PIXEL POSITION", {"PXL0", "PXL1", "-", "PXLx", "PXLy"});

  mymensty = new TZoMyMenu(this);
  mymensty->SetName("mymensty");
  mymensty->SetDimLevel(30);
  mymensty->SetGrayLevel(75);
  TFont menuFont;
  menuFont.Name = "Arial";
  menuFont.Height = -10;
  menuFont.Color = clMenuText;
  mymensty->SetFont(menuFont);
  mymensty->SetColor(0xFCFCFC);
  mymensty->SetDrawMenuBar(false);
  mymensty->SetIconBackColor(0xEDEDED);
  mymensty->SetMenuBarColor(clBtnFace);
  mymensty->SetSelectColor(0xFCEEDF);
  mymensty->SetSelectBorderColor(0xC56A31);
  mymensty->SetSelectFontColor(0xC56A31);
  mymensty->SetDisabledColor(clInactiveCaption);
  mymensty->SetSeparatorColor(0xC3C3C3);
  mymensty->SetCheckedColor(clHighlight);
  mymensty->SetIconWidth(18);
  mymensty->SetDrawSelect(true);
  mymensty->SetUseSystemColors(false);
  mymensty->SetUseDimColor(false);
  mymensty->SetOverrideOwnerDraw(false);
  mymensty->SetGradient(true);
  mymensty->SetFlatMenu(false);
  mymensty->SetAutoDetect(true);
  mymensty->SetZoMyContainers(0);
  mymensty->SetZoMyControls(1 << xcPopupMenu);
  mymensty->SetActive(true);
}

void Tpickerform::CreateServices() {
  trayiml = new TZoIconList(this);
  trayiml->SetName("trayiml");
  TBitmap trayIcon;
  if (trayIcon.LoadFromFile(":/icons/tray16.png")) {
    // Its clear ground comes out white (no pure white in the picture): keyed out.
    trayIcon.Transparent = true;
    trayIcon.TransparentColor = clWhite;
    trayiml->Add(trayIcon);
  }
  trayutil = new TZoTrayIcon(this);
  trayutil->SetName("trayutil");
  trayutil->SetEnabled(false);
  trayutil->SetHint("Mavisto Color Picker");
  trayutil->SetIcons(trayiml);
  trayutil->SetInterval(10000);
  trayutil->RestoreOn = ticLeftClick;
  trayutil->OnMinimizeApp = [this](TObject*) {
    trayutil->ShowBalloonHint("Mavisto", "Your Mavisto is here.\rClick the icon to open the Picker.", 1, 10);
  };
  trayutil->OnRestoreApp = [this](TObject*) { trayutil->SetEnabled(false); };

  pickert = new TabfColorPicker(this);
  pickert->SetName("pickert");
  pickert->SetEnabled(false);
  pickert->SetInterval(20);
  pickert->OnTimer = [this](TObject* s) { SessionTick(s); };

  // NOTE: polling activation every 200 ms woke an idle program five times a
  // second; Screen->OnActiveFormChange runs the same handler at each change.
  timeforak = new TTimer(this);
  timeforak->SetName("timeforak");
  timeforak->SetInterval(200);
  timeforak->SetEnabled(false);
  timeforak->SetOnTimer([this](TObject* s) { timeforakTimer(s); });

  deformreg = new TZoCCompRegWdwState(this);
  deformreg->SetName("deformreg");
  deformreg->Options = woIgnoreSize;
  // Stored as it changes too: a display that goes away takes no close with it.
  deformreg->RecordOnChange = true;
  deformreg->SetSubKey("Software\\Korvane\\Freeware\\Mavisto 1.5\\Main Window");

  OnlyOnce = new TZoRunOnce(this);
  OnlyOnce->SetName("OnlyOnce");
  OnlyOnce->OnOtherInstance = [this](TObject* s, std::uint32_t n, const std::vector<std::string>& p) {
    OnlyOnceOtherInstance(s, n, p);
  };
}
