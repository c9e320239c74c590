// recentform_u: the recent picks window, a palette of up to 36 picked
// colours ("clips", 6 by 6) kept for this run only, with a copy menu per
// clip, clearing, and the six exports.
//
// Palette: RecentColors, oldest first; slot i shows entry i, slots fill from
// 0 without gaps, duplicates allowed. The 37th pick drops the oldest. The
// hint "Color n" belongs to slot n - 1, not to its colour.
//
//   slot state                 Enabled  Transparent  Color  FlatColor                            BorderOuter
//   empty                      false    true         white  $C5C5C5                              fsFlat
//   filled with c              true     false        c      MixColors($C5C5C5, ScaleColor(c,70), 60)  fsFlat
//   filled, under the pointer  true     false        c      as filled                            fsFlatRounded
//
// Clip i sits in the frame panel phhdrclips at x = 5, 37, 69, 101, 133, 164
// (column i mod 6) and y = 4, 36, 67, 98, 130, 162 (row i div 6), 28 x 28
// pixels. The window's client area is 222 x 256 pixels.
//
// Hover (KlipSelekted, on entering the frame or a clip; entering a clip
// first tells the frame): a clip entered is the only rounded one; entering
// the frame, a gap or an empty slot (which the pointer reaches through the
// frame) leaves none rounded; leaving any other way changes nothing.
//
// Menus. The clip popup and the save popup take their images from the
// image list Menimal(): the picker window's `menimal` once it is set with
// SetMenimal, until then a list of the window's own with the seven design
// images (0 copy, 3 delete, 4..6 the save kinds). Image 7 is the swatch
// icon of the last clicked clip, rebuilt at every clip popup. The save
// popup's three kinds for other programs (GIMP palette, CSS variables,
// JSON tokens) follow the design's three, each after a separator, with
// pictures of their own (":/menu/save_gpl.png" ...), drawn as the list's.
// Popups open at the pointer (PopupHook, when set, is called instead:
// tests).
//
// Saving: BeginSave(kind) places the description dialog 15 pixels right of
// and below this window, sets SavDlg up for the kind and shows the dialog
// modally; its Save starts the writer of the kind: GaeQCS2, GaeHTM, GaeTXT
// (zoxqcs2_utilz.h), GaeGPL, GaeCSS or GaeJSON (PeerPaletteFiles.h; the GIMP
// palette gets the chosen name in UTF-8 for its stem). Each writer hides the
// dialog, runs SavDlg, and writes only when a name is chosen, through
// WriteFileSafely (a failed write keeps the earlier file). Writers raise
// EInOutError (platform/os/SafeFileWriter.h), its text naming the file in 8-bit text
// (Cannot write "<name>": <reason>); the dialog hands it to the application's
// exception box.
//
// Closing (the close button or the desktop's close) records the window's
// place through deformreg and then raises AfterClose, where the picker
// window swaps its Show/Hide Recent Picks buttons. The picker shows ficoc
// while this window is active and ficog otherwise, at every change of the
// active window.
//
// To assistive tools (Accessible.h) the clips are the items of a list, each
// named by its colour ("#FF8000") or "empty" and described by its hint;
// ShowMenu opens a filled clip's popup as a click does. The bin and the
// disk are buttons named by their hints, the status text a label.
//
// Ownership: the window owns its controls, menus, dialog and state store.
// DescForm and a list given to SetMenimal are borrowed (a freed list is
// forgotten).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/classlib/Dialogs.h"
#include "platform/classlib/ExtPictures.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/ImgList.h"
#include "platform/classlib/Menus.h"
#include "platform/classlib/PngButton.h"
#include "toolkit/ZoAATCtrls.h"
#include "desktop/ZoCCompWdwState.h"
#include "toolkit/ZoForms.h"
#include "toolkit/ZoPanel.h"
#include "colour/zox_wrn_utilz.h"
#include "recent/ExportKind.h"

class Texpdescform;

constexpr int kRecentSlots = 36;

class Trecentform : public TForm {
 public:
  explicit Trecentform(TComponent* owner);
  ~Trecentform() override;

  // ---- controls, as the window's design names them
  TZoFormShape* FrmShpHi;
  TPNGButton* btsisclose;
  TImage* ficoc;
  TImage* ficog;
  TZoPanel* phhdrclips;
  std::array<TZoPanel*, kRecentSlots> ClipPanels{};  // clip0 .. clip35
  TPNGButton* btclear;
  TZoAATLabel* lbpicked;
  TPNGButton* btsave;
  TSaveDialog* SavDlg;
  TZoCCompRegWdwState* deformreg;

  // The clip popup: header, the four value submenus, the delete item.
  TPopupMenu* popclip;
  TMenuItem* CClName;
  TMenuItem* RGBValues1;
  TMenuItem* HEXValues1;
  TMenuItem* CMYKValues1;
  TMenuItem* HSBValues1;
  std::array<TMenuItem*, 7> RGBItems{};  // RGB0..RGB3, RGBr, RGBg, RGBb
  std::array<TMenuItem*, 4> HEXItems{};  // HEX0..HEX3
  std::array<TMenuItem*, 8> CMYItems{};  // CMY0..CMY3, CMYc, CMYm, CMYy, CMYk
  std::array<TMenuItem*, 7> HSBItems{};  // HSB0..HSB3, HSBh, HSBs, HSBb
  TMenuItem* deletepop;
  // The save popup.
  TPopupMenu* popsave;
  TMenuItem* SaveasQCSColorScheme1;
  TMenuItem* SaveasHTML1;
  TMenuItem* SaveasTextFile1;
  TMenuItem* SaveasGIMPPalette1;
  TMenuItem* SaveasCSSVariables1;
  TMenuItem* SaveasJSONTokens1;

  // ---- the palette
  const std::vector<ColorRef>& RecentColors() const { return recentColors_; }
  int RecentCount() const { return int(recentColors_.size()); }
  // Stores a new pick in the first free slot, or drops the oldest when all
  // 36 are taken; no duplicate check.
  void AddRecentPick(ColorRef colour);
  // Empties the palette (no question asked; btclearClick asks).
  void ClearRecents();
  // Status text ("", "1 color", "n colors") and the clear and save buttons.
  void UpdateStatusC();

  // ---- saving
  // The description dialog, set by whoever creates it (after this window).
  Texpdescform* DescForm = nullptr;
  void BeginSave(ExportKind kind);
  // The writers: hide DescForm, run SavDlg, write. Raise EInOutError.
  void GaeQCS2();
  void GaeHTM();
  void GaeTXT();
  void GaeGPL();
  void GaeCSS();
  void GaeJSON();

  // ---- links to the picker window
  // The image list of the popups; see the top of this file.
  TImageList* Menimal();
  void SetMenimal(TImageList* list);
  // Raised at the end of every close of this window.
  std::function<void()> AfterClose;
  // Called instead of popping a menu up at screen pixel (x, y).
  std::function<void(TPopupMenu* menu, int x, int y)> PopupHook;

  // ---- handlers, as the window's design binds them
  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void phhdrclipsMouseEnter(TObject* sender);
  void KlipSelekted(TObject* sender);
  void TheClipClick(TObject* sender);
  void PopenuCopyClick(TObject* sender);
  void DeleteKlip(TObject* sender);
  void btclearClick(TObject* sender);
  void btsaveClick(TObject* sender);
  void btsiscloseClick(TObject* sender);
  void SaveasQCSColorScheme1Click(TObject* sender);
  void SaveasHTML1Click(TObject* sender);
  void SaveasTextFile1Click(TObject* sender);
  void SaveasGIMPPalette1Click(TObject* sender);
  void SaveasCSSVariables1Click(TObject* sender);
  void SaveasJSONTokens1Click(TObject* sender);

 protected:
  void Notification(TComponent* component, bool removing) override;

 private:
  void CreateClips();
  void CreateClipPopup();
  void CreateSavePopup();
  // Shows entry i of the palette in its clip, or the empty slot.
  void ShowSlot(int i);
  void PopupAtPointer(TPopupMenu* menu);
  // The description as the writers take it: the memo's 8-bit text.
  std::string Description() const;

  std::vector<ColorRef> recentColors_;
  TImageList* menimal_ = nullptr;     // borrowed, or ownMenimal_
  TImageList* ownMenimal_ = nullptr;  // owned, made on first need
};
