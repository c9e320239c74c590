#include "platform/classlib/StdCtrls.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>

#include "platform/classlib/Backend.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/HostObservers.h"
#include "platform/classlib/IMemoEditor.h"

// ---------------------------------------------------------------- TCustomMemo

namespace {
std::optional<int>& WheelLinesOverride() {
  static std::optional<int> lines;
  return lines;
}
}  // namespace

int MouseWheelScrollLines() {
  int lines = WheelLinesOverride().value_or(QGuiApplication::styleHints()->wheelScrollLines());
  return lines < 0 ? WHEEL_PAGESCROLL : lines;
}

void OverrideMouseWheelScrollLines(std::optional<int> lines) { WheelLinesOverride() = lines; }

TCustomMemo::TCustomMemo(TComponent* owner) : TNativeChildControl(owner) {
  TControl::SetColor(clWindow);
  std::unique_ptr<IMemoEditor> editor = Backend().CreateMemoEditor(*this);
  editor_ = editor.get();
  SetChild(std::move(editor));
  SetBounds(0, 0, 185, 89);
  SetScrollBars(ssNone);
  ApplyPalette();
  FontChanged();
}

TCustomMemo::~TCustomMemo() { editor_->Detach(); }

std::string TCustomMemo::Text() const { return editor_->Text(); }

void TCustomMemo::SetText(const std::string& text) { editor_->SetText(text); }

int TCustomMemo::LineCount() const { return editor_->LineCount(); }

std::string TCustomMemo::Lines(int index) const { return editor_->Line(index); }

int TCustomMemo::LineLength(int index) const { return editor_->LineLength(index); }

void TCustomMemo::SetScrollBars(TScrollStyle s) {
  scrollBars_ = s;
  editor_->SetScrollBars(s == ssVertical || s == ssBoth, s == ssHorizontal || s == ssBoth);
}

void TCustomMemo::SetWordWrap(bool v) {
  wordWrap_ = v;
  editor_->SetWordWrap(v);
}

void TCustomMemo::SetReadOnly(bool v) {
  readOnly_ = v;
  editor_->SetReadOnly(v);
}

void TCustomMemo::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  // Stored before SyncChild because ChildRect depends on it.
  borderStyle_ = s;
  SyncChild();
  if (CanApply()) Invalidate();
}

TRect TCustomMemo::ChildRect() const {
  TRect r = ClientRect();
  // A client area of 185 by 89 gives {2, 2, 183, 87}. The lower limit of 2 keeps a tiny control
  // from producing a rectangle with negative size.
  if (borderStyle_ == bsSingle) r = {2, 2, std::max(2, r.Right - 2), std::max(2, r.Bottom - 2)};
  return r;
}

void TCustomMemo::SelectAll() { editor_->SelectAll(); }

// Counts the converted text, so a selection of "a", a line break and "b" has length 4.
int TCustomMemo::SelLength() const { return int(SelText().size()); }

std::string TCustomMemo::SelText() const { return editor_->SelText(); }

TPoint TCustomMemo::CaretPos() const { return editor_->CaretPos(); }

void TCustomMemo::SetCaretPos(TPoint p) { editor_->SetCaretPos(p); }

int TCustomMemo::TopLine() const { return editor_->TopLine(); }

void TCustomMemo::SetTopLine(int line) { editor_->SetTopLine(line); }

bool TCustomMemo::ScrollLine(bool up) { return editor_->Scroll(false, up); }

bool TCustomMemo::ScrollPage(bool up) { return editor_->Scroll(true, up); }

void TCustomMemo::SetFocus() { editor_->TakeFocus(); }

void TCustomMemo::TakeWindowedFocus() { SetFocus(); }

void TCustomMemo::PostKeyPress(unsigned short key) { editor_->PostKey(key); }

void TCustomMemo::SetColor(TColor c) {
  if (c == Color()) return;
  // The colour is stored first because ApplyPalette reads it back through Color().
  TNativeChildControl::SetColor(c);
  ApplyPalette();
  ColorChanged();
}

void TCustomMemo::SetEnabled(bool v) {
  if (v == Enabled()) return;
  TNativeChildControl::SetEnabled(v);
  EnabledChanged();
}

void TCustomMemo::SetBounds(int left, int top, int width, int height) {
  // Compared before the base class stores the new size; a plain move does not call Resize. Called
  // from the constructor, Resize reaches only the empty version of this class, not a descendant's.
  bool resized = width != Width() || height != Height();
  TNativeChildControl::SetBounds(left, top, width, height);
  if (resized) Resize();
}

void TCustomMemo::FontChanged() {
  editor_->SetFont(Font());
  ApplyPalette();
  Invalidate();
}

void TCustomMemo::ApplyPalette() {
  editor_->SetColors(Color(), Font().Color, clGrayText, clHighlight, clHighlightText);
}

void TCustomMemo::Paint(TCanvas& canvas) {
  canvas.Brush.Color = Color();
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(ClientRect());
  if (borderStyle_ == bsSingle) PaintBorder(canvas);
}

void TCustomMemo::PaintBorder(TCanvas& canvas) {
  // Draws a one-pixel frame just inside r. The lower right lines come second and so take the two
  // corners where both colours meet.
  auto edge = [&](TRect r, TColor upperLeft, TColor lowerRight) {
    canvas.Pen.Color = upperLeft;
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Left, r.Bottom);
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.Pen.Color = lowerRight;
    canvas.MoveTo(r.Right - 1, r.Top);
    canvas.LineTo(r.Right - 1, r.Bottom);
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Right, r.Bottom - 1);
  };
  canvas.Pen = TPen();
  edge(ClientRect(), clBtnShadow, clBtnHighlight);
  edge({1, 1, Width() - 1, Height() - 1}, cl3DDkShadow, cl3DLight);
}

void TCustomMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A press on the border focuses the text, as on the classic desktop.
  SetFocus();
  TNativeChildControl::MouseDown(button, shift, x, y);
}

void TCustomMemo::MouseEnter() { SetPointerPart(true, true); }
void TCustomMemo::MouseLeave() { SetPointerPart(true, false); }

// The control and the editor report the pointer separately, and only a change of the combined
// result raises an event. While overHost_ is set, entering or leaving the editor raises nothing.
void TCustomMemo::SetPointerPart(bool host, bool over) {
  (host ? overHost_ : overEditor_) = over;
  bool now = overHost_ || overEditor_;
  if (now == pointerOver_) return;
  pointerOver_ = now;
  if (now)
    PointerEnter();
  else
    PointerLeave();
}

// Calls the base class by name: this class's MouseEnter would lead back to SetPointerPart, which
// finds pointerOver_ already set and raises nothing.
void TCustomMemo::PointerEnter() { TNativeChildControl::MouseEnter(); }
void TCustomMemo::PointerLeave() { TNativeChildControl::MouseLeave(); }

void TCustomMemo::Change() {
  if (OnChange) OnChange(this);
}
void TCustomMemo::KeyDown(unsigned short& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TCustomMemo::KeyUp(unsigned short& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TCustomMemo::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
void TCustomMemo::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TCustomMemo::DoExit() {
  if (OnExit) OnExit(this);
}

bool TCustomMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  // The general event comes first and can stop the two directed ones. A delta of -120 goes to
  // OnMouseWheelDown, 120 to OnMouseWheelUp, and 0 to neither.
  if (!handled) {
    if (wheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
    if (wheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
  }
  return handled;
}

// ---------------------------------------------------------------- the editor's reports

void TMemoEditorAccess::Change(TCustomMemo& memo) {
  NotifyControlChanged(&memo, TControlChange::Value);
  memo.Change();
}
void TMemoEditorAccess::KeyDown(TCustomMemo& memo, unsigned short& key, TShiftState shift) { memo.KeyDown(key, shift); }
void TMemoEditorAccess::KeyUp(TCustomMemo& memo, unsigned short& key, TShiftState shift) { memo.KeyUp(key, shift); }
void TMemoEditorAccess::KeyPress(TCustomMemo& memo, char& key) { memo.KeyPress(key); }

void TMemoEditorAccess::FocusEntered(TCustomMemo& memo) {
  memo.focused_ = true;
  if (TForm* f = memo.ParentForm()) f->ControlFocusChanged(&memo, true);
  memo.DoEnter();
}

void TMemoEditorAccess::FocusLeft(TCustomMemo& memo) {
  memo.focused_ = false;
  if (TForm* f = memo.ParentForm()) f->ControlFocusChanged(&memo, false);
  memo.DoExit();
}

bool TMemoEditorAccess::MouseWheel(TCustomMemo& memo, TShiftState shift, int wheelDelta, TPoint mousePos) {
  return memo.DoMouseWheel(shift, wheelDelta, mousePos);
}

void TMemoEditorAccess::PointerOverEditor(TCustomMemo& memo, bool over) { memo.SetPointerPart(false, over); }
void TMemoEditorAccess::PointerOverBorder(TCustomMemo& memo, bool over) { memo.SetPointerPart(true, over); }
TRect TMemoEditorAccess::EditorRect(const TCustomMemo& memo) { return memo.ChildRect(); }
