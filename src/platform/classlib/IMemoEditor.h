// IMemoEditor: the desktop's plain-text editor inside a memo (StdCtrls.h),
// as the memo asks things of it (the seam: Backend.h).
//
// Text is the memo's 8-bit text: Latin-1 with "?" for every character
// Latin-1 cannot hold and CR LF between lines; SetText takes CR LF, CR and
// LF alike as one line break. Lines and columns are 0-based and count
// characters within a line (a line of the text, not a wrapped screen row).
// The editor keeps what is typed, pasted or dropped within the memo's
// MaxLength, and reports keys, mouse, focus and changes to the memo through
// TMemoEditorAccess (below), in the memo's order (StdCtrls.h). Made by the
// backend (IBackend::CreateMemoEditor) and owned by the memo.
#pragma once

#include <string>

#include "platform/classlib/Controls.h"
#include "platform/classlib/INativeChild.h"

class IMemoEditor : public INativeChild {
 public:
  // The memo goes: from now on the editor reports nothing to it.
  virtual void Detach() = 0;

  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // Lines of the text; a last line without characters is no line.
  virtual int LineCount() const = 0;
  virtual std::string Line(int index) const = 0;  // without its break; empty outside the text
  virtual int LineLength(int index) const = 0;    // in characters

  virtual void SetScrollBars(bool vertical, bool horizontal) = 0;  // always shown, or never
  virtual void SetWordWrap(bool wrap) = 0;                         // at the editor's width
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual void SetFont(const TFont& font) = 0;
  // The ground, the text (enabled and disabled) and the selection's colours.
  virtual void SetColors(TColor ground, TColor text, TColor disabledText, TColor selection, TColor selectionText) = 0;

  virtual void SelectAll() = 0;
  virtual std::string SelText() const = 0;
  virtual TPoint CaretPos() const = 0;       // X column, Y line
  virtual void SetCaretPos(TPoint pos) = 0;  // clamped into the text; drops the selection
  virtual int TopLine() const = 0;
  virtual void SetTopLine(int line) = 0;
  // One scroll request (a line or a page); false when the view did not move.
  virtual bool Scroll(bool page, bool up) = 0;

  // Takes the keyboard, when its window is shown and the editor is shown
  // and enabled in it.
  virtual void TakeFocus() = 0;
  // Queues a key press and release of a virtual key, as if typed.
  virtual void PostKey(unsigned short virtualKey) = 0;
};

class TCustomMemo;

// What an editor reports to its memo: each raises the memo's own step
// (StdCtrls.h). Only an editor calls these.
class TMemoEditorAccess {
 public:
  static void Change(TCustomMemo& memo);
  static void KeyDown(TCustomMemo& memo, unsigned short& key, TShiftState shift);
  static void KeyUp(TCustomMemo& memo, unsigned short& key, TShiftState shift);
  static void KeyPress(TCustomMemo& memo, char& key);
  // The keyboard focus came into the editor, or left it for good.
  static void FocusEntered(TCustomMemo& memo);
  static void FocusLeft(TCustomMemo& memo);
  static bool MouseWheel(TCustomMemo& memo, TShiftState shift, int wheelDelta, TPoint mousePos);
  // The pointer came over, or left, the editor or the memo's own border.
  static void PointerOverEditor(TCustomMemo& memo, bool over);
  static void PointerOverBorder(TCustomMemo& memo, bool over);
  // Where the editor sits in the memo (control pixels).
  static TRect EditorRect(const TCustomMemo& memo);
};
