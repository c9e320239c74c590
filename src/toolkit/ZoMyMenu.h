// ZoMyMenu: the menu styler, a non-visual component that draws the popup
// menus of its form (and, as the master styler, of every other form of the
// program) in a flat office look, item by item, through our raster code.
//
// While Active, every item of the form's popup menus gets the styler's
// measure and draw handlers and the menus are set to OwnerDraw; switching
// Active off (or freeing the styler) sets OwnerDraw off again and takes
// back only the handlers that are the styler's own. Items that already had
// handlers keep them unless OverrideOwnerDraw is set. A form, or a menu
// item, whose Tag is 999 is left alone (the item's sub-items are still
// styled).
//
// Item layout in pixels, for an item rectangle of width W and height H
// (x = 0 is the item's left edge; right-to-left menus mirror it):
//
//   0            IconWidth                               W-10   W
//   +-----------+---------------------------------------------+
//   | icon col. |  " " + caption                shortcut + " " |
//   +-----------+---------------------------------------------+
//
// - the background is the icon column gradient (Gradient on a display of
//   at least 16 bits per pixel): column x is IconBack whitened by
//   min(96, 1 + 3 * min(x, IconWidth + 4) + max(0, x - IconWidth - 4))
//   percent; otherwise Color with the icon column in IconBackColor;
// - the selection box of an enabled selected item covers rows 1 .. H-1
//   (fill SelectFill, 1-pixel border SelectBorder);
// - the icon (16 x 16 from the menu's image list) sits at x = (IconWidth -
//   16) div 2 - 1, y = 3, lifted by one pixel up and left over a shadow
//   when selected, whitened by DimLevel percent when not, grey and pale
//   when disabled; its bottom-left pixel's colour is transparent;
// - the text starts at IconWidth + 3 and is vertically centred on the
//   height of "W"; default items are bold and, when enabled, embossed;
// - separators are 4 pixels high with a line at y = 2 from IconWidth + 7
//   to the right edge.
// An item measures text width + 5 (less the width of one "&") + max(image
// width, IconWidth) (+ 6 with sub-items), and text height + round(0.75 x
// text height), at least image height + 6.
//
// Colours are TColor: system colours are resolved through the class
// library's table before any arithmetic. Channel arithmetic is integer,
// rounding halves to the even neighbour.
//
// Manager: one TZoMyMenuManager per process, made with the first styler
// and freed with the last. The first styler that is Active, loaded and
// without DisableSubclassing becomes the master; when it does, and again
// just before any popup menu shows, the master takes over every form that
// is loaded, not yet served, has no styler of its own and no Tag 999. A
// served form whose own styler comes on goes back to that styler. When the
// master goes (freed, or DisableSubclassing set), the forms it served are
// handed back to the standard look and then to the next active styler
// without DisableSubclassing, if there is one. Switching the master off
// switches the styling of its served forms off too.
//
// AutoDetect: a popup menu that came to a styled form after the styling
// (or had no items then) is styled when it first pops up.
//
// Not built, as the program never uses them: the main menu bar (no form
// has one; DrawMenuBar and MenuBarColor are kept as settings only), the
// control subclassing (ZoMyContainers and the control kinds other than
// xcPopupMenu have no effect) and the flat menu frame (FlatMenu is kept as
// a setting only).
//
// Errors: nothing is raised. An exception while drawing an item is
// swallowed (the item shows what was drawn before it).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/Graphics.h"
#include "platform/classlib/Menus.h"

enum TZoMyContainer {
  xccForm,
  xccFrame,
  xccToolbar,
  xccCoolbar,
  xccControlbar,
  xccPanel,
  xccScrollBox,
  xccGroupBox,
  xccTabSheet,
  xccPageScroller
};
using TZoMyContainers = std::uint32_t;  // bit n = value n
constexpr TZoMyContainers kAllZoMyContainers = 1023;

enum TZoMyControl {
  xcMainMenu,
  xcPopupMenu,
  xcToolbar,
  xcControlbar,
  xcCombo,
  xcListBox,
  xcEdit,
  xcMaskEdit,
  xcMemo,
  xcRichEdit,
  xcMiscEdit,
  xcCheckBox,
  xcRadioButton,
  xcButton,
  xcBitBtn,
  xcSpeedButton,
  xcUpDown,
  xcPanel,
  xcGroupBox,
  xcTreeView,
  xcListView,
  xcProgressBar,
  xcHotKey
};
using TZoMyControls = std::uint32_t;  // bit n = value n
constexpr TZoMyControls kAllZoMyControls = 8388607;

constexpr std::uint32_t ZoMySet(int value) { return std::uint32_t(1) << value; }

// The opt-out mark of forms and menu items.
constexpr int kZoMyMenuOptOutTag = 999;

// Colour functions. Each resolves system colours first and returns an
// explicit colour.
// Each channel ch becomes ch + round((255 - ch) * min(p, 100) / 100).
TColor WhitenByPercent(TColor c, int percent);
// Red and blue darkened by a, green by a - 2, each clamped to 0..255.
TColor DarkenChannels(TColor c, int amount);
// Grey (v, v, v) with v = min(240, (R + G + B) div 3 + a).
TColor GreyLevelOf(TColor c, int amount);

// The colours all drawing uses, as ResolveMenuColors leaves them.
struct TZoMyMenuColors {
  TColor MenuBack = clBtnFace;
  TColor IconBack = clBtnFace;
  TColor SelectFill = clHighlight;
  TColor SelectBorder = clHighlight;
  TColor SelectText = clMenuText;
  TColor CheckFill = clHighlight;
  TColor CheckSelectedFill = clHighlight;
  TColor CheckPen = clHighlight;
  TColor MenuBarBack = clBtnFace;
  TColor DisabledText = clInactiveCaption;
  TColor SeparatorPen = clBtnFace;
  TColor FrameDark = clBtnShadow;
  TColor FrameShadow = clBtnShadow;
};

class TZoMyMenuManager;

class TZoMyMenu : public TComponent {
 public:
  explicit TZoMyMenu(TComponent* owner);
  ~TZoMyMenu() override;

  // Published settings (defaults in brackets).
  int DimLevel() const { return dimLevel_; }  // [30] percent, 0..255
  void SetDimLevel(int v) { dimLevel_ = std::clamp(v, 0, 255); }
  int GrayLevel() const { return grayLevel_; }  // [10] 0..255
  void SetGrayLevel(int v) { grayLevel_ = std::clamp(v, 0, 255); }
  TFont& Font() { return font_; }  // [the system menu font]
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f) { font_.Assign(f); }
  TColor Color() const { return color_; }  // [clBtnFace]
  void SetColor(TColor c) { SetColour(color_, c); }
  bool DrawMenuBar() const { return drawMenuBar_; }  // [false] kept only
  void SetDrawMenuBar(bool v) { drawMenuBar_ = v; }
  TColor IconBackColor() const { return iconBackColor_; }  // [clBtnFace]
  void SetIconBackColor(TColor c) { SetColour(iconBackColor_, c); }
  TColor MenuBarColor() const { return menuBarColor_; }  // [clBtnFace]
  void SetMenuBarColor(TColor c) { SetColour(menuBarColor_, c); }
  TColor SelectColor() const { return selectColor_; }  // [clHighlight]
  void SetSelectColor(TColor c) { SetColour(selectColor_, c); }
  TColor SelectBorderColor() const { return selectBorderColor_; }  // [clHighlight]
  void SetSelectBorderColor(TColor c) { SetColour(selectBorderColor_, c); }
  TColor SelectFontColor() const { return selectFontColor_; }  // [the font's colour]
  void SetSelectFontColor(TColor c) { SetColour(selectFontColor_, c); }
  TColor DisabledColor() const { return disabledColor_; }  // [clInactiveCaption]
  void SetDisabledColor(TColor c) { SetColour(disabledColor_, c); }
  TColor SeparatorColor() const { return separatorColor_; }  // [clBtnFace]
  void SetSeparatorColor(TColor c) { SetColour(separatorColor_, c); }
  TColor CheckedColor() const { return checkedColor_; }  // [clHighlight]
  void SetCheckedColor(TColor c) { SetColour(checkedColor_, c); }
  int IconWidth() const { return iconWidth_; }  // [24] pixels
  void SetIconWidth(int v) { iconWidth_ = v; }
  bool DrawSelect() const { return drawSelect_; }  // [true]
  void SetDrawSelect(bool v) { drawSelect_ = v; }
  bool UseSystemColors() const { return useSystemColors_; }  // [true]
  void SetUseSystemColors(bool v);
  bool UseDimColor() const { return useDimColor_; }  // [false]
  void SetUseDimColor(bool v);
  bool OverrideOwnerDraw() const { return overrideOwnerDraw_; }  // [false]
  void SetOverrideOwnerDraw(bool v);
  bool Gradient() const { return gradient_; }  // [false]
  void SetGradient(bool v) { gradient_ = v; }
  bool FlatMenu() const { return flatMenu_; }  // [false] kept only
  void SetFlatMenu(bool v) { flatMenu_ = v; }
  bool AutoDetect() const { return autoDetect_; }  // [false]
  void SetAutoDetect(bool v) { autoDetect_ = v; }
  TZoMyContainers ZoMyContainers() const { return containers_; }  // [all] kept only
  void SetZoMyContainers(TZoMyContainers v) { containers_ = v & kAllZoMyContainers; }
  TZoMyControls ZoMyControls() const { return controls_; }  // [all]
  void SetZoMyControls(TZoMyControls v);
  bool Active() const { return active_; }  // [false]
  void SetActive(bool v);
  bool DisableSubclassing() const { return disableSubclassing_; }  // [false]
  void SetDisableSubclassing(bool v);

  // Resolves the colour set from the settings; the canvas tells whether
  // the display has at least 16 bits per pixel (an 8-bit canvas does not).
  void ResolveMenuColors(TCanvas& canvas);
  const TZoMyMenuColors& Colors() const { return colors_; }
  bool HighColor() const { return highColor_; }

  // The item handlers (what the styler installs on the items). Nothing
  // happens while the styler is not Active.
  void MeasureItem(TMenuItem* item, TCanvas& canvas, int& width, int& height);
  void DrawItem(TMenuItem* item, TCanvas& canvas, const TRect& rect, bool selected);

  // Whether an item carries this styler's handlers.
  bool Hooks(const TMenuItem* item) const;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, bool removing) override;

 private:
  friend class TZoMyMenuManager;
  void SetColour(TColor& field, TColor c) {
    field = c;
    colorsDirty_ = true;
  }
  // Activation and deactivation on one form (and the forms it owns).
  void StyleForm(TComponent* form, bool on);
  void StyleMenu(TPopupMenu* menu, bool on);
  void StyleItem(TMenuItem* item, bool on);
  // The menus this styler answers for: its own form's and, as master, the
  // served forms'.
  void StyleAll(bool on);
  void DrawIcon(TCanvas& canvas, TBitmap& icon, const TRect& column, bool selected, bool enabled, bool checked,
                bool rtl);
  void DrawCheck(TCanvas& canvas, const TRect& box, bool radio, bool hasIcon, bool selected, bool enabled);
  void DrawItemText(TCanvas& canvas, TMenuItem* item, const std::string& text, TRect rect, unsigned format,
                    bool selected);

  int dimLevel_ = 30;
  int grayLevel_ = 10;
  TFont font_;
  TColor color_ = clBtnFace;
  bool drawMenuBar_ = false;
  TColor iconBackColor_ = clBtnFace;
  TColor menuBarColor_ = clBtnFace;
  TColor selectColor_ = clHighlight;
  TColor selectBorderColor_ = clHighlight;
  TColor selectFontColor_;
  TColor disabledColor_ = clInactiveCaption;
  TColor separatorColor_ = clBtnFace;
  TColor checkedColor_ = clHighlight;
  int iconWidth_ = 24;
  bool drawSelect_ = true;
  bool useSystemColors_ = true;
  bool useDimColor_ = false;
  bool overrideOwnerDraw_ = false;
  bool gradient_ = false;
  bool flatMenu_ = false;
  bool autoDetect_ = false;
  TZoMyContainers containers_ = kAllZoMyContainers;
  TZoMyControls controls_ = kAllZoMyControls;
  bool active_ = false;
  bool disableSubclassing_ = false;

  TZoMyMenuColors colors_;
  bool colorsDirty_ = true;
  bool highColor_ = true;
};

// The process's styler registry (read-only view for the program and tests).
class TZoMyMenuManager {
 public:
  // nullptr while no styler exists.
  static TZoMyMenuManager* Instance();
  TZoMyMenu* Master() const { return master_; }
  const std::vector<TZoMyMenu*>& Stylers() const { return stylers_; }
  const std::vector<TForm*>& ServedForms() const { return served_; }
  bool Serves(const TComponent* form) const;

 private:
  friend class TZoMyMenu;
  TZoMyMenuManager();
  ~TZoMyMenuManager();
  void Register(TZoMyMenu* styler);
  void Unregister(TZoMyMenu* styler);
  // Makes `candidate` master when there is none and it qualifies.
  void Elect(TZoMyMenu* candidate);
  // The master leaves its role: its served forms go back to the standard
  // look and to the next master.
  void HandOver(TZoMyMenu* leaving);
  // Takes over the forms not served yet (only while the master is active).
  void ServeWaitingForms();
  void MenuAboutToPopup(TPopupMenu& menu);
  void FormRemoved(TComponent* form);
  // A served form whose own styler comes on goes back to that styler.
  void Release(TComponent* form);
  bool HasOwnStyler(const TComponent* form) const;

  std::vector<TZoMyMenu*> stylers_;
  std::vector<TForm*> served_;
  TZoMyMenu* master_ = nullptr;
  int observer_ = 0;
  bool serving_ = false;
};
