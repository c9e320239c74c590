// ZoFrameController: shared frame settings of the toolkit's framed
// controls (gradient panel, framed memo).
//
// TZoFrameController pushes its settings to the controls registered with it
// (it does not own them); a control that takes them itself implements
// IZoFrameControllerUpdate.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Controls.h"
#include "platform/classlib/Filer.h"
#include "platform/classlib/Graphics.h"
#include "toolkit/kernels/ZoCommonTypes.h"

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
