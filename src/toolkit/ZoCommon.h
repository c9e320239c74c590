// ZoCommon: what the toolkit's framed controls (gradient panel, framed
// memo) share.
//
// Colour arithmetic. Hue, saturation and lightness are bytes on a 0..240
// scale; a lightness shift may push the lightness up to 255. The conversions
// follow the classic real-number formulas but are computed exactly, in
// rational integer arithmetic, and rounded to the nearest integer with
// halves to the even neighbour, so a result never depends on the floating
// point unit. Colours are TColor: system colours are resolved through the
// class library's one table before any arithmetic.
//
// Edge primitives. Each draws on a canvas inside a rectangle (Left, Top
// inclusive; Right, Bottom exclusive; canvas coordinates), with 1-pixel pen
// lines whose end point is not drawn, only on the sides in the given set,
// and returns the rectangle that remains inside what it drew. clNone as a
// colour draws nothing but still takes the line's room. The canvas's pen
// colour and pen position are left changed.
//
// Theme colours. The desktop theme colour scheme is a byte: 0 default,
// 1 "HOMESTEAD", 2 "METALLIC"; read when the program starts and again on a
// theme change. This platform has no desktop theme services: themes are
// reported off and the colour name is empty, so the scheme is 0 and the
// scheme functions give their system-colour results.
//
// Components. TZoFrameController pushes shared frame settings to the
// controls registered with it (it does not own them); TZoRegIniFile names a
// settings location; TZoOldPropReader skips obsolete stored properties.
//
// Errors: the lightness functions raise ERangeError ("Range check error")
// for an amount outside 0..255 (ShiftLightness: -255..255).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Controls.h"
#include "platform/classlib/Filer.h"
#include "platform/classlib/Graphics.h"
#include "platform/classlib/IniFiles.h"
#include "platform/classlib/SysUtils.h"
#include "platform/classlib/Types.h"
#include "toolkit/kernels/ZoCommonTypes.h"

// ---------------------------------------------------------------- colour arithmetic

struct THsl {
  std::uint8_t Hue = 0;         // 0..240
  std::uint8_t Saturation = 0;  // 0..240
  std::uint8_t Lightness = 0;   // 0..240
  friend bool operator==(const THsl&, const THsl&) = default;
};

THsl HslFromColor(TColor colour);
// The hue is read back on a 0..239 scale (hue / 239), saturation and
// lightness on 0..240; channels above full are cut to 255. Gives an
// explicit colour.
TColor ColorFromHsl(std::uint8_t hue, std::uint8_t saturation, std::uint8_t lightness);

// amount 0..255; the lightness is capped at 255 (0 when darkening).
TColor LightenByLightness(TColor colour, int amount);
TColor DarkenByLightness(TColor colour, int amount);
// amount -255..255: positive lightens, negative darkens, 0 returns the
// colour itself (a system colour stays a system colour).
TColor ShiftLightness(TColor colour, int amount);

// ---------------------------------------------------------------- edge primitives

// Upper-left colour: left line (L,T)->(L,B), top line (L,T)->(R,T); then the
// lower-right colour: right line (R-1,T)->(R-1,B), bottom (L,B-1)->(R,B-1).
// The top-right and bottom-left corners take the lower-right colour.
TRect DrawEdgeLines(TCanvas& canvas, TRect bounds, TColor upperLeft, TColor lowerRight, TSides sides);
// count nested DrawEdgeLines, pen width 1.
TRect DrawEdgeBands(TCanvas& canvas, TRect bounds, TColor upperLeft, TColor lowerRight, int count, TSides sides);
// The style in the fixed system colours of the classic desktop.
TRect DrawStyledBorder(TCanvas& canvas, TRect bounds, TFrameStyle style, TSides sides);
// The style in colours derived from a base colour by lightness.
TRect DrawTintedBorder(TCanvas& canvas, TRect bounds, TColor base, TSides sides, TFrameStyle style);
// A 2-pixel frame with cut corners: lines stop 2 pixels short of a
// neighbouring side in the set, and the inner corner pixel is set instead.
TRect DrawRoundedFlatFrame(TCanvas& canvas, TRect bounds, TColor colour, TSides sides);
// The frame of a framed control on (0, 0, width, height): unless skipBand, a
// 2-pixel band of controlColour on all four sides; then fsFlat / fsFlatBold
// in frameColour on the given sides, any other style in system colours when
// controlColour is clWindow, else tinted from controlColour.
void DrawControlFrame(TCanvas& canvas, int width, int height, TFrameStyle style, TColor controlColour,
                      TColor frameColour, TSides sides, bool skipBand);

// ---------------------------------------------------------------- theme colours

// 1 for "HOMESTEAD", 2 for "METALLIC" (any case), otherwise 0.
std::uint8_t ThemeColorSchemeFromName(std::string_view colourName);
// The scheme of the desktop theme's colour name, read now.
std::uint8_t ReadThemeColorScheme();
// The module's current scheme (read at program start).
std::uint8_t ThemeColorScheme();
// Reads the scheme again (a gradient panel does this on a theme change).
void UpdateThemeColorScheme();
// Whether the desktop theme services report themes enabled.
bool ThemesEnabled();

struct TGradientColors {
  TColor Start = clNone;
  TColor Stop = clNone;
  friend bool operator==(const TGradientColors&, const TGradientColors&) = default;
};

// With the module's state (ThemesEnabled, ThemeColorScheme).
TGradientColors SchemeGradientColors(TZoGradientColorStyle style);
TColor SchemeFrameColor(TZoGradientColorStyle style);
// The same for a given theme state.
TGradientColors SchemeGradientColors(TZoGradientColorStyle style, bool themesEnabled, int scheme);
TColor SchemeFrameColor(TZoGradientColorStyle style, bool themesEnabled, int scheme);

// ---------------------------------------------------------------- window helpers

// Paints the control's parent (its own painting and its graphic children,
// but not the control itself) into canvas, whose origin is the control's
// top-left, clipped to the parent's client area; the canvas's origin, clip,
// pen, brush and font come back unchanged. With invalidateParent, a parent
// that is neither a custom-drawn control nor a form is invalidated too
// (unless the control is being designed). Nothing without a parent.
//
// NOTE: the form's raster already holds the parent under a control when the
// control paints, so the toolkit's own controls do not need this to look
// transparent; it is for painting a control's background anywhere else.
void PaintParentBackground(TControl* control, TCanvas& canvas, bool invalidateParent);

// A new font like `font`, turned by angle degrees (counter-clockwise);
// owned by the caller.
std::unique_ptr<TFont> CreateRotatedFont(const TFont& font, int angle);

// Invalidates every child with a published "Transparent" that is true.
void InvalidateTransparentChildren(TWinControl* container);

// When some part of the window is visible on its form, repaints its frame
// and the rectangle (window coordinates). Windowless controls have no
// separate frame area, so the frame repaint is the whole control.
void RefreshWindowFrame(TControl* window, const TRect& rect);

// ---------------------------------------------------------------- frame controller

class TZoRegIniFile;

// Implemented by controls that take a frame controller's settings
// themselves (the gradient panel): the controller calls this instead of
// setting the control's published properties one by one.
class IZoFrameControllerUpdate {
 public:
  virtual ~IZoFrameControllerUpdate() = default;
  virtual void FrameControllerUpdate(TZoFrameControllerProperty property) = 0;
};

// Shared frame settings. A registered control gets every setting at once
// and then each change; a control that implements IZoFrameControllerUpdate
// is told instead, any other gets the published property of the setting's
// name set, when its published FrameControllerNotifications (all bits when
// it has none) holds the setting's bit.
class TZoFrameController : public TComponent {
 public:
  explicit TZoFrameController(TComponent* owner);
  ~TZoFrameController() override;

  TColor Color() const { return color_; }                                      // clWindow
  bool ParentColor() const { return parentColor_; }                            // false
  TColor FlatButtonColor() const { return flatButtonColor_; }                  // clBtnFace
  bool FlatButtons() const { return flatButtons_; }                            // true
  TColor DisabledColor() const { return disabledColor_; }                      // clBtnFace
  TColor ReadOnlyColor() const { return readOnlyColor_; }                      // clInfoBk
  bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }          // false
  TColor FocusColor() const { return focusColor_; }                            // clWindow
  TColor FrameColor() const { return frameColor_; }                            // clBtnShadow
  TColor FrameHotColor() const { return frameHotColor_; }                      // clBtnShadow
  bool FrameHotTrack() const { return frameHotTrack_; }                        // false
  TFrameStyle FrameHotStyle() const { return frameHotStyle_; }                 // fsFlatBold
  TSides FrameSides() const { return frameSides_; }                            // all
  TFrameStyle FrameStyle() const { return frameStyle_; }                       // fsFlat
  bool FrameVisible() const { return frameVisible_; }                          // false
  TFramingPreference FramingPreference() const { return framingPreference_; }  // fpXPThemes
  TZoRegIniFile* RegIniFile() const { return regIniFile_; }
  TZoAboutInfo About() const { return aiZoProComponents; }

  // Moves FocusColor along when it equalled the old colour; clears ParentColor.
  void SetColor(TColor v);
  // Becoming false also pushes Color.
  void SetParentColor(bool v);
  void SetFlatButtonColor(TColor v);
  void SetFlatButtons(bool v);
  void SetDisabledColor(TColor v);
  void SetReadOnlyColor(TColor v);
  void SetReadOnlyColorOnFocus(bool v);
  void SetFocusColor(TColor v);
  void SetFrameColor(TColor v);
  void SetFrameHotColor(TColor v);
  // True also sets FrameVisible and, unless loading, all four FrameSides.
  void SetFrameHotTrack(bool v);
  void SetFrameHotStyle(TFrameStyle v);
  void SetFrameSides(TSides v);
  void SetFrameStyle(TFrameStyle v);
  void SetFrameVisible(bool v);
  void SetFramingPreference(TFramingPreference v);
  void SetRegIniFile(TZoRegIniFile* v);
  void SetAbout(TZoAboutInfo) {}

  // Adds the control once and pushes every setting to it.
  void RegisterControl(TControl* control);
  void UnregisterControl(TControl* control);
  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int i) const { return controls_[std::size_t(i)]; }

  void BeginUpdate() { ++updateCount_; }
  // Back at zero (or below), pushes every setting to every control.
  void EndUpdate();
  // Copies every setting of another controller (one push at the end).
  void Assign(const TZoFrameController& source);

  // Pushes one setting (fcpAll: all of them, in the fixed order) to every
  // registered control / to one control.
  void UpdateControls(TZoFrameControllerProperty property);
  void UpdateControl(TControl* control, TZoFrameControllerProperty property);

  // Color is stored in form data only while ParentColor is false.
  bool IsColorStored() const { return !parentColor_; }
  // "FrameFlat", "FrameFocusStyle", "FrameFlatStyle" of older stored forms.
  virtual void DefineProperties(TFiler& filer);

 protected:
  void Loaded() override;
  void Notification(TComponent* component, bool removing) override;

 private:
  void Changed(TZoFrameControllerProperty property);
  void PushOne(TControl* control, TZoFrameControllerProperty property, TZoFrameControllerNotifications flags);

  TColor color_ = clWindow;
  bool parentColor_ = false;
  TColor flatButtonColor_ = clBtnFace;
  bool flatButtons_ = true;
  TColor disabledColor_ = clBtnFace;
  TColor readOnlyColor_ = clInfoBk;
  bool readOnlyColorOnFocus_ = false;
  TColor focusColor_ = clWindow;
  TColor frameColor_ = clBtnShadow;
  TColor frameHotColor_ = clBtnShadow;
  bool frameHotTrack_ = false;
  TFrameStyle frameHotStyle_ = fsFlatBold;
  TSides frameSides_ = kAllSides;
  TFrameStyle frameStyle_ = fsFlat;
  bool frameVisible_ = false;
  TFramingPreference framingPreference_ = fpXPThemes;
  TZoRegIniFile* regIniFile_ = nullptr;
  std::vector<TControl*> controls_;
  int updateCount_ = 0;
};

// The published name of a frame controller setting ("Color", "FrameSides",
// ...); empty for fcpAll.
std::string_view FrameControllerPropertyName(TZoFrameControllerProperty property);

// ---------------------------------------------------------------- registry settings

// Names a settings location: a key path under a registry root, or an INI
// file path. Each setter stores a changed value and marks the component
// modified.
class TZoRegIniFile : public TComponent {
 public:
  explicit TZoRegIniFile(TComponent* owner) : TComponent(owner) {}

  const std::string& Path() const { return path_; }
  TZoPathType PathType() const { return pathType_; }     // ptIniFile
  TZoRegKey RegKey() const { return regKey_; }           // hkeyCurrentUser
  TZoRegAccess RegAccess() const { return regAccess_; }  // {keyAllAccess} = 512
  TZoAboutInfo About() const { return aiZoProComponents; }
  bool Modified() const { return modified_; }
  void ClearModified() { modified_ = false; }

  void SetPath(const std::string& v);
  void SetPathType(TZoPathType v);
  void SetRegKey(TZoRegKey v);
  void SetRegAccess(TZoRegAccess v);
  void SetAbout(TZoAboutInfo) {}

  // The store at that location: the per-user store for ptRegistry under
  // hkeyCurrentUser; nullptr where this platform has no such store (other
  // registry roots, INI files).
  std::unique_ptr<TCustomIniFile> CreateIniFile() const;

 private:
  std::string path_;
  TZoPathType pathType_ = ptIniFile;
  TZoRegKey regKey_ = hkeyCurrentUser;
  TZoRegAccess regAccess_ = RegAccessBit(keyAllAccess);
  bool modified_ = false;
};

// ---------------------------------------------------------------- obsolete properties

// Readers that consume and discard a stored value of an obsolete property.
class TZoOldPropReader : public TComponent {
 public:
  using TComponent::TComponent;
  static void ReadBoolean(TReader& reader);
  static void ReadIdent(TReader& reader);
  static void ReadStrings(TReader& reader);  // a list of strings or identifiers
};

// The TFrameStyle of its identifier ("fsNone".."fsFlatBold"); EReadError
// for any other text.
TFrameStyle FrameStyleFromIdent(const std::string& ident);

// The obsolete frame properties that framed controls and the frame
// controller still read from stored form data: FrameFlat (a boolean: hot
// tracking, and when true the status style with the lowered hot style),
// FrameFocusStyle (read as the hot style) and FrameFlatStyle (skipped).
// Framed is any class with SetFrameHotTrack, SetFrameStyle and
// SetFrameHotStyle.
template <class Framed>
void DefineOldFrameProperties(TFiler& filer, Framed& framed) {
  filer.DefineProperty("FrameFlat", [&framed](TReader& r) {
    bool flat = r.ReadBoolean();
    framed.SetFrameHotTrack(flat);
    if (flat) {
      framed.SetFrameStyle(fsStatus);
      framed.SetFrameHotStyle(fsLowered);
    }
  });
  filer.DefineProperty("FrameFocusStyle",
                       [&framed](TReader& r) { framed.SetFrameHotStyle(FrameStyleFromIdent(r.ReadIdent())); });
  filer.DefineProperty("FrameFlatStyle", &TZoOldPropReader::ReadIdent);
}
