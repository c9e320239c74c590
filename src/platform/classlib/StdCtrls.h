// StdCtrls: the multi-line text box of the class library.
//
// TCustomMemo is a windowed control (NativeChild.h) whose editor is the
// desktop's own plain-text editor widget. With BorderStyle bsSingle (the
// default) the editor sits 2 pixels inside the control's bounds and the
// control paints that 2-pixel border itself through PaintBorder (a sunken
// edge: outer line clBtnShadow above and left, clBtnHighlight below and
// right; inner line cl3DDkShadow and cl3DLight); with bsNone the editor
// covers the whole control.
//
// Text is 8-bit, as everywhere in the program: Text() is Latin-1 with "?"
// for every character Latin-1 cannot hold and CR LF between lines; SetText
// takes Latin-1 and treats CR LF, CR and LF alike as one line break.
// Lengths, MaxLength and SelLength count characters of that 8-bit text, so
// a line break counts 2. MaxLength (0: no limit) refuses what the user adds
// beyond it: a typed character or line break that does not fit is refused
// whole, pasted text is cut to the part that fits, a drop that does not fit
// is refused whole (so a dragged text is never lost). Text set by the
// program is not limited.
//
// Lines and columns are 0-based here and count characters within a line
// (a line is one line of Text, not a wrapped screen row). The caret is the
// moving end of the selection.
//
// Input reaches the control in the class library's order: KeyDown (a key of
// 0 swallows the key), then KeyPress for a key that types a character (0
// swallows it, another character is typed instead), then the editor acts,
// and KeyUp on release; Change after every change of the text; MouseDown,
// MouseUp and, after a left release, Click, for presses in the editor too
// (coordinates in control pixels). PointerEnter/PointerLeave bracket the
// pointer being anywhere over the control, border or editor, once each.
// DoEnter/DoExit follow the keyboard focus moving into and out of the
// editor; the window losing activation does not count, and a click on the
// form's windowless controls leaves the focus in the editor, as those
// controls cannot take it. DoMouseWheel (delta in 120ths of a notch, pointer
// in screen pixels) raises OnMouseWheel, then OnMouseWheelUp or Down unless
// handled; when it returns false the editor scrolls as the desktop does.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/classlib/NativeChild.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };

using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;

// Virtual key codes the memo deals in.
constexpr unsigned short VK_BACK = 0x08;
constexpr unsigned short VK_TAB = 0x09;
constexpr unsigned short VK_RETURN = 0x0D;
constexpr unsigned short VK_ESCAPE = 0x1B;

// The desktop's wheel setting: lines to scroll per notch, or WHEEL_PAGESCROLL
// for a page per notch. NOTE: Qt reports lines only, so here the page
// setting comes only from the override, which tests use to stand in for
// the desktop (nullopt: the desktop's own setting again).
constexpr int WHEEL_PAGESCROLL = -1;
int MouseWheelScrollLines();
void OverrideMouseWheelScrollLines(std::optional<int> lines);

class IMemoEditor;

class TCustomMemo : public TNativeChildControl {
 public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  std::string Text() const;
  void SetText(const std::string& text);
  void Clear() { SetText(std::string()); }
  int LineCount() const;
  std::string Lines(int index) const;  // one line, 8-bit, without its break
  int LineLength(int index) const;     // its length in characters

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool ReadOnly() const { return readOnly_; }
  virtual void SetReadOnly(bool v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);

  void SelectAll();
  int SelLength() const;
  std::string SelText() const;
  TPoint CaretPos() const;     // X column, Y line
  void SetCaretPos(TPoint p);  // clamped into the text; drops the selection
  int TopLine() const;         // first line in view
  void SetTopLine(int line);
  // One scroll request each; false when the view did not move.
  bool ScrollLine(bool up);
  bool ScrollPage(bool up);

  bool Focused() const { return focused_; }
  void SetFocus();
  // It holds the desktop's focus itself and tells its form when the focus
  // comes and goes (a tab stop once TabStop is set).
  bool WindowedFocus() const override { return true; }
  void TakeWindowedFocus() override;
  // Queues a key press for the editor, as if typed (VK_TAB moves the focus on).
  void PostKeyPress(unsigned short key);

  void SetColor(TColor c) override;
  void SetEnabled(bool v) override;
  void SetBounds(int left, int top, int width, int height) override;
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() final;
  void MouseLeave() final;

  TNotifyEvent OnChange;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TMouseWheelUpDownEvent OnMouseWheelDown;

 protected:
  virtual void Change();
  virtual void KeyDown(unsigned short& key, TShiftState shift);
  virtual void KeyUp(unsigned short& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void DoEnter();
  virtual void DoExit();
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual void PointerEnter();  // raises OnMouseEnter
  virtual void PointerLeave();  // raises OnMouseLeave
  virtual void ColorChanged() {}
  TAccessibleRole DefaultAccessibleRole() const override { return arEditableText; }
  virtual void EnabledChanged() {}
  virtual void Resize() {}
  // Paints the 2-pixel border (bsSingle only); the canvas covers the whole control.
  virtual void PaintBorder(TCanvas& canvas);
  void FontChanged() override;
  TRect ChildRect() const override;

 private:
  friend class TMemoEditorAccess;
  void ApplyPalette();
  IMemoEditor* editor_;  // the child (NativeChild.h), owned there
  void SetPointerPart(bool host, bool over);
  int maxLength_ = 0;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  bool readOnly_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  bool focused_ = false;
  bool overHost_ = false;
  bool overEditor_ = false;
  bool pointerOver_ = false;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
};
