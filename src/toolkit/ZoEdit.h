// ZoEdit: the framed memo.
//
// TZoMemo is the class library's multi-line text box (StdCtrls.h: a real
// editor inside a 2-pixel border, MaxLength, scroll bars, word wrap,
// read-only) that paints its own flat frame over that border, takes its
// background colour from its state and reports caret line and column and
// what the clipboard commands could do.
//
// Frame (when FrameVisible and not FrameLeftToTheme), painted over the
// border with DrawControlFrame (ZoCommon.h) on (0, 0, Width, Height): first
// a 2-pixel band of the current Color on all four sides, then on FrameSides
// the hot style and FrameHotColor while FrameHotTrack is on and the memo is
// focused or under the pointer, otherwise FrameStyle and FrameColor. fsFlat
// is one line of the frame colour, fsFlatBold two, other styles come in
// system colours when Color is clWindow and tinted from Color otherwise.
// FrameLeftToTheme: FramingPreference fpXPThemes while the desktop reports
// themes enabled (never on this platform).
//
// Background colour by state (ApplyStateColor, not while loading):
//   disabled                                 DisabledColor
//   focused, read-only, ReadOnlyColorOnFocus ReadOnlyColor
//   focused otherwise                        FocusColor
//   not focused, read-only                   ReadOnlyColor
//   otherwise                                the normal colour
// The normal colour is the Color last set from outside; setting it moves
// FocusColor along when FocusColor equalled the old normal colour.
//
// Events: after Change, Click, KeyDown, KeyUp and window creation,
// OnLineColChange (Sender, line, column: 1-based, the caret's) and then
// OnClipboardChange (Sender, a selection exists, the clipboard holds text);
// after MouseUp only OnClipboardChange. OnMouseEnter / OnMouseLeave once
// per visit of the pointer anywhere over the memo.
//
// Keys: with TabOnEnter a typed Enter is swallowed and a Tab press is
// queued instead, which moves the focus on. Wheel: with OnMouseWheel set
// the class library's handling runs (OnMouseWheel, then Up/Down); without,
// the memo scrolls itself: wheel notches (120 units each; smaller steps of
// fine-grained wheels add up until they make one) times the desktop's
// lines per notch, one line at a time, or one page per notch when the
// desktop scrolls by pages; it stops at the first step that does not move.
//
// Lines and columns: a line is a line of the text (CR LF separated), the
// column counts characters from 1. MoveToColumn / MoveToLine return where
// the caret ended up.
//
// The frame and colour properties are published by name (TypInfo.h), so a
// TZoFrameController can push its settings; the memo registers with the
// controller it is given and unregisters when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/classlib/Filer.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/TypInfo.h"
#include "toolkit/ZoCommon.h"

using TLineColChangeEvent = std::function<void(TObject* sender, std::int32_t line, std::int32_t column)>;
using TClipboardChangeEvent = std::function<void(TObject* sender, bool hasSelection, bool hasText)>;

class TZoMemo : public TCustomMemo, public IPublishedProperties {
 public:
  explicit TZoMemo(TComponent* owner);
  ~TZoMemo() override;

  TColor FocusColor() const { return focusColor_; }                            // clWindow
  TColor DisabledColor() const { return disabledColor_; }                      // clBtnFace
  TColor ReadOnlyColor() const { return readOnlyColor_; }                      // clInfoBk
  bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }          // false
  bool ParentColor() const { return parentColor_; }                            // false
  bool FrameVisible() const { return frameVisible_; }                          // false
  TFrameStyle FrameStyle() const { return frameStyle_; }                       // fsFlat
  TColor FrameColor() const { return frameColor_; }                            // clBtnShadow
  bool FrameHotTrack() const { return frameHotTrack_; }                        // false
  TFrameStyle FrameHotStyle() const { return frameHotStyle_; }                 // fsFlatBold
  TColor FrameHotColor() const { return frameHotColor_; }                      // clBtnShadow
  TSides FrameSides() const { return frameSides_; }                            // all four
  TFramingPreference FramingPreference() const { return framingPreference_; }  // fpXPThemes
  TZoFrameController* FrameController() const { return frameController_; }
  TZoFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }  // all
  bool TabOnEnter() const { return tabOnEnter_; }                                                  // false
  TZoAboutInfo About() const { return aiZoProComponents; }
  // The colour of the normal state (Color as last set from outside).
  TColor NormalColor() const { return normalColor_; }
  // True while the pointer is over the memo.
  bool PointerOver() const { return pointerOver_; }

  virtual void SetDisabledColor(TColor v);
  virtual void SetFocusColor(TColor v);
  virtual void SetFrameColor(TColor v);
  virtual void SetFrameController(TZoFrameController* v);
  virtual void SetFrameHotColor(TColor v);
  virtual void SetFrameHotTrack(bool v);
  virtual void SetFrameHotStyle(TFrameStyle v);
  virtual void SetFrameSides(TSides v);
  virtual void SetFrameStyle(TFrameStyle v);
  virtual void SetFrameVisible(bool v);
  virtual void SetFramingPreference(TFramingPreference v);
  virtual void SetReadOnlyColor(TColor v);
  void SetReadOnlyColorOnFocus(bool v);
  void SetReadOnly(bool v) override;
  // True takes the parent's colour now.
  void SetParentColor(bool v);
  void SetFrameControllerNotifications(TZoFrameControllerNotifications v) { notifications_ = v; }
  void SetTabOnEnter(bool v) { tabOnEnter_ = v; }
  void SetAbout(TZoAboutInfo) {}

  virtual std::int32_t CurrentLine();
  virtual std::int32_t CurrentColumn();
  virtual std::int32_t MoveToLine(std::int32_t line);
  virtual std::int32_t MoveToColumn(std::int32_t column);
  virtual bool FrameLeftToTheme() const;

  // Whether a property is written with the form: frame and colour
  // properties only when no assigned controller governs them, Color not
  // while disabled, FocusColor only when it differs from Color.
  bool IsPropertyStored(std::string_view name) const;
  // "FrameFlat", "FrameFocusStyle", "FrameFlatStyle" of older stored forms.
  virtual void DefineProperties(TFiler& filer);

  bool GetPublishedOrd(std::string_view name, std::int64_t& value) const override;
  bool SetPublishedOrd(std::string_view name, std::int64_t value) override;

  void Click() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  TLineColChangeEvent OnLineColChange;
  TClipboardChangeEvent OnClipboardChange;

 protected:
  virtual void ApplyStateColor();
  virtual void NoteHotChange(bool pointer, bool over);
  virtual void RequestFramePaint();

  void Loaded() override;
  void Notification(TComponent* component, bool removing) override;
  void CreateWnd() override;
  void Change() override;
  void KeyDown(unsigned short& key, TShiftState shift) override;
  void KeyUp(unsigned short& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void DoEnter() override;
  void DoExit() override;
  void PointerEnter() override;
  void PointerLeave() override;
  void ColorChanged() override;
  void EnabledChanged() override;
  void Resize() override;
  void PaintBorder(TCanvas& canvas) override;

 private:
  void Report();
  void ReportClipboard();
  bool Governed(TZoFrameControllerProperty p) const;
  TColor normalColor_ = clWindow;
  TColor focusColor_ = clWindow;
  TColor disabledColor_ = clBtnFace;
  TColor readOnlyColor_ = clInfoBk;
  bool readOnlyColorOnFocus_ = false;
  bool parentColor_ = false;
  bool frameVisible_ = false;
  TFrameStyle frameStyle_ = fsFlat;
  TColor frameColor_ = clBtnShadow;
  bool frameHotTrack_ = false;
  TFrameStyle frameHotStyle_ = fsFlatBold;
  TColor frameHotColor_ = clBtnShadow;
  TSides frameSides_ = kAllSides;
  TFramingPreference framingPreference_ = fpXPThemes;
  TZoFrameController* frameController_ = nullptr;
  TZoFrameControllerNotifications notifications_ = kAllFrameControllerNotifications;
  bool tabOnEnter_ = false;
  bool pointerOver_ = false;
  bool updating_ = false;
  int wheelRest_ = 0;
};
