// The recent picks window: its design, the palette and the clip popup.
// Saving lives in recentform_save.cpp.
#include "recent/recentform_u.h"

#include <cctype>
#include <charconv>
#include <string>

#include "platform/os/Clipbrd.h"
#include "colour/CopyCaptions.h"
#include "recent/RecentFormParts.h"
#include "recent/Menimal.h"
#include "recent/SwatchPanel.h"
#include "platform/os/ScreenReader.h"
#include "recent/zox_txfl_utilz.h"

namespace {

constexpr int kClipSize = 28;
// Places of the clips inside phhdrclips, taken by i % 6 for the column and i / 6 for the row. The
// steps vary between 31 and 32 pixels, so they are listed instead of calculated. The tables cover
// slots 0 to 35; kRecentSlots must not go beyond 36 without another row here.
constexpr int kClipLefts[6] = {5, 37, 69, 101, 133, 164};
constexpr int kClipTops[6] = {4, 36, 67, 98, 130, 162};
constexpr TColor kEmptyFlat = 0xC5C5C5;
// FormCreate writes the hints with this prefix and SlotOfHint splits them by it, so both must go
// on using the same constant.
constexpr const char* kHintPrefix = "Color ";

std::string Res(const char* name) { return std::string(":/recent/") + name; }

// Component names count from 0 but hints count from 1: clip0 carries the hint "Color 1".
std::string ClipName(int i) { return "clip" + std::to_string(i); }

// Ties a filled slot's flat colour to its pick; ShowSlot puts plain kEmptyFlat back when the slot
// empties.
TColor FilledFlatColor(ColorRef c) { return MixColors(kEmptyFlat, ScaleColor(c, 70), 60); }

std::string UpperCase(std::string text) {
  // The cast matters: std::toupper is undefined for a negative value, which a plain char above 127
  // can be.
  for (char& ch : text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// The slot number a clip hint names, counting from 0; -1 when it names none.
int SlotOfHint(const std::string& hint) {
  // The number is expected in the second part, after the prefix, so fewer than two parts means the
  // hint names no slot.
  TZoStringArray parts = SplitToArray(kHintPrefix, hint, 0);
  if (parts.size() < 2) return -1;
  int n = 0;
  const std::string& digits = parts[1];
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole rest must be digits: "Color 12" gives 11, while "Color 12x" stops early and gives
  // -1. "Color 0" also ends up as -1, which DeleteKlip rejects.
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return n - 1;
}

}  // namespace

// Creates the components and connects their events only. The palette, the ClipPanels table and the
// look of empty slots are set up in FormCreate, which finds the clips by the names given here.
Trecentform::Trecentform(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetName("recentform");
  SetCaption("Recent Picks");
  // A palette beside the picker: no taskbar entry of its own.
  SetWindowKind(wkUtility);
  SetColor(clWhite);
  Font().Name = "Arial";
  Font().Height = -11;
  // Beside the picker's designed place; the picker moves it at its first showing.
  SetBounds(432, 148, 222, 256);

  FrmShpHi = MakeSkin(this, Res("skin.png"));
  btsisclose = MakeImageButton(this, "btsisclose", Res("btn_close"), 192, 8, 21, 13, "Hide");
  btsisclose->OnClick = [this](TObject* s) { btsiscloseClick(s); };
  ficoc = MakeTitleIcon(this, "ficoc", Res("title_colour.png"));
  ficog = MakeTitleIcon(this, "ficog", Res("title_grey.png"));
  ficog->SetVisible(false);

  CreateClips();

  btclear = MakeImageButton(this, "btclear", Res("btn_clear"), 100, 232, 20, 20, "Clear Recent Picks");
  btclear->OnClick = [this](TObject* s) { btclearClick(s); };
  // Starts empty; UpdateStatusC writes the number of picks into it.
  lbpicked = MakeSkinLabel(this, "lbpicked", 14, 237, "");
  btsave = MakeImageButton(this, "btsave", Res("btn_save"), 191, 232, 20, 20, "Save as ...");
  btsave->OnClick = [this](TObject* s) { btsaveClick(s); };

  CreateClipPopup();
  CreateSavePopup();

  SavDlg = new TSaveDialog(this);
  SavDlg->SetName("SavDlg");
  SavDlg->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;

  // FormClose records the window's placement through this component.
  deformreg = new TZoCCompRegWdwState(this);
  deformreg->SetName("deformreg");
  deformreg->Options = woIgnoreSize;
  deformreg->SetSubKey("Software\\Korvane\\Freeware\\Mavisto 1.5\\Recent Picks Window");

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

Trecentform::~Trecentform() = default;

void Trecentform::CreateClips() {
  phhdrclips = new TZoPanel(this);
  phhdrclips->SetName("phhdrclips");
  phhdrclips->SetParent(this);
  phhdrclips->SetBounds(12, 34, 197, 195);
  phhdrclips->SetBorderOuter(fsFlatRounded);
  phhdrclips->SetBorderColor(clSilver);
  phhdrclips->SetColor(0xF7F7F7);
  phhdrclips->SetVisualStyle(vsGradient);
  phhdrclips->SetGradientColorStyle(gcsCustom);  // the design's gradient colours, not the desktop scheme's
  phhdrclips->SetGradientColorStart(0xF7F7F7);
  phhdrclips->SetGradientColorStop(0xEBEBEB);
  phhdrclips->OnMouseEnter = [this](TObject* s) { phhdrclipsMouseEnter(s); };
  // The 36 slots, each named by its colour or "empty", are a list.
  phhdrclips->SetAccessibleRole(arList);
  phhdrclips->SetAccessibleName(Caption());

  for (int i = 0; i < kRecentSlots; ++i) {
    auto* clip = new TSwatchPanel(this);
    clip->SetName(ClipName(i));
    clip->SetParent(phhdrclips);
    clip->SetBounds(kClipLefts[i % 6], kClipTops[i / 6], kClipSize, kClipSize);
    clip->SetBorderOuter(fsFlatBold);  // as designed; FormCreate makes every slot flat
    clip->SetBorderColor(i == 26 ? TColor(0xC5C5C5) : clSilver);
    clip->SetColor(clWhite);
    clip->SetVisualStyle(vsClassic);
    clip->SetGradientColorStyle(gcsCustom);
    clip->SetGradientColorStart(0xFBFBFB);
    clip->SetGradientColorStop(0xF4F4F4);
    clip->SetBorderHighlight(0xFBFBFB);
    clip->SetBorderShadow(0xFBFBFB);
    clip->SetCtl3D(false);
    clip->SetFlatColor(kEmptyFlat);
    clip->SetGridColor(0xCFCFCF);
    clip->OnMouseEnter = [this](TObject* s) { phhdrclipsMouseEnter(s); };
    clip->OnClick = [this](TObject* s) { TheClipClick(s); };
    clip->SetAccessibleRole(arListItem);
    clip->SetAccessibleActions(aaShowMenu);
  }
}

// The captions of the value items are only their names at this point; TheClipClick replaces them
// with the clicked colour's values before the menu opens. The order of the items in each array
// must match the order of the captions in TClipCaptions, since they are paired by index.
void Trecentform::CreateClipPopup() {
  popclip = new TPopupMenu(this);
  popclip->SetName("popclip");
  popclip->SetOwnerDraw(true);
  TMenuItem* root = popclip->Items();
  auto named = [](TMenuItem* item, const std::string& name) {
    item->SetName(name);
    return item;
  };
  // The click handler captures only this, as it lives on in the menu item after the local helpers
  // are gone.
  auto copyItem = [this, &named](TMenuItem* parent, const std::string& name) {
    return named(parent->AddItem(
                     name, [this](TObject* s) { PopenuCopyClick(s); }, 0),
                 name);
  };

  CClName = named(root->AddItem("CClName"), "CClName");
  CClName->SetDefault(true);
  named(root->AddSeparator(), "N1");

  RGBValues1 = named(root->AddItem("&RGB Values", {}, 0), "RGBValues1");
  const char* rgb[7] = {"RGB0", "RGB1", "RGB2", "RGB3", "RGBr", "RGBg", "RGBb"};
  for (int i = 0; i < 7; ++i) {
    // The separator goes in before the fifth entry but is not stored in RGBItems, so the array's
    // indexes still match the captions. The CMYK and HSB menus work the same way.
    if (i == 4) named(RGBValues1->AddSeparator(), "N2");
    RGBItems[std::size_t(i)] = copyItem(RGBValues1, rgb[i]);
  }
  HEXValues1 = named(root->AddItem("&HEX Values", {}, 0), "HEXValues1");
  const char* hex[4] = {"HEX0", "HEX1", "HEX2", "HEX3"};
  for (int i = 0; i < 4; ++i) HEXItems[std::size_t(i)] = copyItem(HEXValues1, hex[i]);
  CMYKValues1 = named(root->AddItem("&CMYK Values", {}, 0), "CMYKValues1");
  const char* cmy[8] = {"CMY0", "CMY1", "CMY2", "CMY3", "CMYc", "CMYm", "CMYy", "CMYk"};
  for (int i = 0; i < 8; ++i) {
    if (i == 4) named(CMYKValues1->AddSeparator(), "N3");
    CMYItems[std::size_t(i)] = copyItem(CMYKValues1, cmy[i]);
  }
  HSBValues1 = named(root->AddItem("HS&B Values", {}, 0), "HSBValues1");
  const char* hsb[7] = {"HSB0", "HSB1", "HSB2", "HSB3", "HSBh", "HSBs", "HSBb"};
  for (int i = 0; i < 7; ++i) {
    if (i == 4) named(HSBValues1->AddSeparator(), "N4");
    HSBItems[std::size_t(i)] = copyItem(HSBValues1, hsb[i]);
  }
  named(root->AddSeparator(), "N5");
  // Image 3 is "3_delete" in the list Menimal builds. The slot to delete travels in this item's
  // Tag, set by TheClipClick.
  deletepop = named(root->AddItem(
                        "deletepop", [this](TObject* s) { DeleteKlip(s); }, 3),
                    "deletepop");
}

void Trecentform::CreateSavePopup() {
  popsave = new TPopupMenu(this);
  popsave->SetName("popsave");
  popsave->SetOwnerDraw(true);
  TMenuItem* root = popsave->Items();
  SaveasQCSColorScheme1 = root->AddItem(
      "Save as &QCS Color Scheme", [this](TObject* s) { SaveasQCSColorScheme1Click(s); }, 4);
  SaveasQCSColorScheme1->SetName("SaveasQCSColorScheme1");
  root->AddSeparator()->SetName("N6");
  SaveasHTML1 = root->AddItem(
      "Save as &HTML Page", [this](TObject* s) { SaveasHTML1Click(s); }, 5);
  SaveasHTML1->SetName("SaveasHTML1");
  root->AddSeparator()->SetName("N7");
  SaveasTextFile1 = root->AddItem(
      "Save as &Text File", [this](TObject* s) { SaveasTextFile1Click(s); }, 6);
  SaveasTextFile1->SetName("SaveasTextFile1");
  // The kinds for other programs carry pictures of their own: menimal's
  // images end at 7, the swatch slot rebuilt for every clip popup.
  auto peerItem = [&](const char* separator, const char* caption, const char* name, const char* picture,
                      void (Trecentform::*click)(TObject*)) {
    root->AddSeparator()->SetName(separator);
    TMenuItem* item = root->AddItem(caption, [this, click](TObject* s) { (this->*click)(s); });
    item->SetName(name);
    item->Bitmap().LoadFromFile(std::string(":/menu/") + picture + ".png");
    return item;
  };
  SaveasGIMPPalette1 =
      peerItem("N8", "Save as &GIMP Palette", "SaveasGIMPPalette1", "save_gpl", &Trecentform::SaveasGIMPPalette1Click);
  SaveasCSSVariables1 = peerItem("N9", "Save as &CSS Variables", "SaveasCSSVariables1", "save_css",
                                 &Trecentform::SaveasCSSVariables1Click);
  SaveasJSONTokens1 =
      peerItem("N10", "Save as &JSON Tokens", "SaveasJSONTokens1", "save_json", &Trecentform::SaveasJSONTokens1Click);
}

// ---------------------------------------------------------------- image list

TImageList* Trecentform::Menimal() {
  if (menimal_) return menimal_;
  if (!ownMenimal_) {
    ownMenimal_ = new TImageList(this);
    ownMenimal_->SetName("ownmenimal");
    AddMenimalPictures(*ownMenimal_);
  }
  return ownMenimal_;
}

// The list is borrowed, so the form asks to be told when it is freed and withdraws that request
// from the list it lets go. Must run after the constructor has made both popups.
void Trecentform::SetMenimal(TImageList* list) {
  if (list == menimal_) return;
  if (menimal_) menimal_->RemoveFreeNotification(this);
  menimal_ = list;
  if (menimal_) menimal_->FreeNotification(this);
  // Asks Menimal() rather than using list, so passing nullptr falls back to the form's own images.
  popclip->SetImages(Menimal());
  popsave->SetImages(Menimal());
}

void Trecentform::Notification(TComponent* component, bool removing) {
  TForm::Notification(component, removing);
  if (!removing) return;
  // Forgetting a freed list keeps Menimal() from returning a dead pointer; its next call falls
  // back to the form's own list, rebuilding it if need be. TheClipClick and btsaveClick hand the
  // menus a current list before opening them.
  if (component == menimal_) menimal_ = nullptr;
  if (component == ownMenimal_) ownMenimal_ = nullptr;
}

// ---------------------------------------------------------------- palette

void Trecentform::FormCreate(TObject*) {
  recentColors_.clear();
  RegisterHandCursor();
  for (int i = 0; i < kRecentSlots; ++i) {
    auto* clip = dynamic_cast<TZoPanel*>(FindComponent(ClipName(i)));
    ClipPanels[std::size_t(i)] = clip;
    if (!clip) continue;
    clip->SetHint(kHintPrefix + std::to_string(i + 1));
    clip->SetShowHint(true);
    clip->SetCursor(crZoHand);
    clip->SetBorderOuter(fsFlat);
    clip->SetTransparent(true);
    clip->SetEnabled(false);
  }
  UpdateStatusC();
}

// Redraws one slot from recentColors_, so the palette must be changed first. A slot at or past the
// count is drawn as empty. The index must lie within ClipPanels.
void Trecentform::ShowSlot(int i) {
  TZoPanel* clip = ClipPanels[std::size_t(i)];
  if (!clip) return;
  if (i < RecentCount()) {
    ColorRef c = recentColors_[std::size_t(i)];
    clip->SetEnabled(true);
    clip->SetTransparent(false);
    clip->SetColor(c);
    clip->SetFlatColor(FilledFlatColor(c));
  } else {
    clip->SetColor(clWhite);
    clip->SetFlatColor(kEmptyFlat);
    clip->SetTransparent(true);
    clip->SetEnabled(false);
  }
}

// Picks are kept oldest first, and a colour picked twice takes two slots. While there is room only
// the new slot needs drawing; once full, the oldest pick is dropped and the others move down one
// slot, so all are redrawn.
void Trecentform::AddRecentPick(ColorRef colour) {
  if (RecentCount() < kRecentSlots) {
    recentColors_.push_back(colour);
    ShowSlot(RecentCount() - 1);
  } else {
    recentColors_.erase(recentColors_.begin());
    recentColors_.push_back(colour);
    for (int i = 0; i < kRecentSlots; ++i) ShowSlot(i);
  }
  UpdateStatusC();
}

void Trecentform::ClearRecents() {
  // Must come before the loop, as ShowSlot decides by the count whether a slot is empty.
  recentColors_.clear();
  for (int i = 0; i < kRecentSlots; ++i) {
    auto* clip = dynamic_cast<TZoPanel*>(FindComponent(ClipName(i)));
    ClipPanels[std::size_t(i)] = clip;
    if (!clip) continue;
    ShowSlot(i);
    // Takes away a hover border that would otherwise stay on an emptied clip.
    clip->SetBorderOuter(fsFlat);
  }
  UpdateStatusC();
}

// Has to follow each change of the palette: the count text and the Clear and Save buttons are
// brought up to date only here.
void Trecentform::UpdateStatusC() {
  const int n = RecentCount();
  if (n == 0) {
    lbpicked->SetCaption("");
  } else {
    lbpicked->SetCaption(n == 1 ? std::string("1 color") : std::to_string(n) + " colors");
  }
  btclear->SetEnabled(n > 0);
  btsave->SetEnabled(n > 0);
}

// ---------------------------------------------------------------- hover

void Trecentform::phhdrclipsMouseEnter(TObject* sender) { KlipSelekted(sender); }

void Trecentform::KlipSelekted(TObject* sender) {
  auto* panel = dynamic_cast<TZoPanel*>(sender);
  // Leaves before any border is reset, so passing over an empty slot keeps the mark on the clip
  // last hovered.
  if (panel && !panel->Enabled()) return;
  for (TZoPanel* clip : ClipPanels)
    if (clip) clip->SetBorderOuter(fsFlat);
  // At most one clip carries the rounded border, as the loop has just reset them all. The
  // background panel gets that far too but is left out here, so entering it only clears the mark.
  if (panel && panel->Name() != phhdrclips->Name()) panel->SetBorderOuter(fsFlatRounded);
}

// ---------------------------------------------------------------- clip popup

void Trecentform::TheClipClick(TObject* sender) {
  auto* clip = dynamic_cast<TZoPanel*>(sender);
  if (!clip || !clip->Enabled()) return;
  const ColorRef c = ColorToRGB(clip->Color());

  TImageList* images = Menimal();
  CClName->SetImageIndex(PutSwatchIcon(*images, c));
  CClName->SetCaption(UpperCase(clip->Hint()));

  const TClipCaptions captions = ClipPopupCaptions(c);
  for (std::size_t i = 0; i < RGBItems.size(); ++i) RGBItems[i]->SetCaption(captions.RGB[i]);
  for (std::size_t i = 0; i < HEXItems.size(); ++i) HEXItems[i]->SetCaption(captions.HEX[i]);
  for (std::size_t i = 0; i < CMYItems.size(); ++i) CMYItems[i]->SetCaption(captions.CMY[i]);
  for (std::size_t i = 0; i < HSBItems.size(); ++i) HSBItems[i]->SetCaption(captions.HSB[i]);

  deletepop->SetCaption("&Delete " + clip->Hint());
  deletepop->Tag = SlotOfHint(clip->Hint());

  popclip->SetImages(images);
  PopupAtPointer(popclip);
}

void Trecentform::PopupAtPointer(TPopupMenu* menu) {
  TPoint p = GetCursorPos();
  // A hook, when set, receives the menu and the pointer's place instead, and the menu is not
  // opened here.
  if (PopupHook)
    PopupHook(menu, p.X, p.Y);
  else
    menu->Popup(p.X, p.Y);
}

void Trecentform::PopenuCopyClick(TObject* sender) {
  // The caption itself is the text to copy, without its accelerator marks, so one handler serves
  // all the value items and a change to a caption changes what reaches the clipboard.
  if (auto* item = dynamic_cast<TMenuItem*>(sender)) CopyTextToClipboard(StripAccelerators(item->Caption()));
}

void Trecentform::DeleteKlip(TObject*) {
  const int i = deletepop->Tag;
  // Taken before the erase on purpose, so that the redraw reaches the slot that becomes empty.
  // With 5 picks and slot 2 deleted, slots 2 and 3 take over the later colours and slot 4 is
  // cleared.
  const int n = RecentCount();
  // A stale or foreign slot number deletes nothing.
  if (i < 0 || i >= n) return;
  recentColors_.erase(recentColors_.begin() + i);
  for (int k = i; k < n; ++k) ShowSlot(k);
  UpdateStatusC();
}

void Trecentform::btclearClick(TObject*) {
  // Any answer other than Yes leaves the palette alone.
  if (MessageDlg("Clear the recent picks?", mtConfirmation, mbYesNo) == mrYes) ClearRecents();
}

void Trecentform::btsaveClick(TObject*) {
  popsave->SetImages(Menimal());
  PopupAtPointer(popsave);
}

void Trecentform::btsiscloseClick(TObject*) { Close(); }

void Trecentform::FormClose(TObject*, TCloseAction&) {
  // The placement is recorded before AfterClose runs, so the callback cannot affect what is
  // stored.
  deformreg->RecordPlacement();
  if (AfterClose) AfterClose();
}
