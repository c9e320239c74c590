/*
 * Implements a framed multi-line text box: a background colour chosen from its state, a flat frame
 * painted over the border, caret and clipboard reporting, and wheel scrolling. Setters and state
 * changes funnel into ApplyStateColor for the background and RequestFramePaint for the frame,
 * which PaintBorder then draws. Both depend on the focus and pointer state that NoteHotChange
 * passes on. updating_ separates the memo's own colour changes from those made outside, on which
 * the stored normal colour depends. An attached frame controller pushes its settings in when the
 * memo registers with it.
 */
#include "toolkit/ZoEdit.h"

#include <cstdlib>

#include "platform/os/Clipbrd.h"

TZoMemo::TZoMemo(TComponent* owner) : TCustomMemo(owner) {
  SetColor(clWindow);
  normalColor_ = clWindow;
}

TZoMemo::~TZoMemo() {
  if (frameController_) frameController_->UnregisterControl(this);
}

// ---------------------------------------------------------------- state colour

void TZoMemo::ApplyStateColor() {
  // While loading, the properties that decide the colour arrive one by one; Loaded calls this
  // again when they are complete.
  if (Loading()) return;
  TColor c = normalColor_;
  if (!Enabled())
    c = disabledColor_;
  else if (Focused())
    c = (ReadOnly() && readOnlyColorOnFocus_) ? readOnlyColor_ : focusColor_;
  else if (ReadOnly())
    c = readOnlyColor_;
  // ColorChanged must find updating_ set, or it would take the state colour for a new normal
  // colour and the memo could not return to the old one after losing the focus.
  updating_ = true;
  SetColor(c);
  updating_ = false;
}

void TZoMemo::ColorChanged() {
  TCustomMemo::ColorChanged();
  if (!updating_) {
    // Compare before normalColor_ is overwritten. With both at clWindow, a change to clAqua moves
    // both; a focusColor_ of clYellow stays as it is.
    if (focusColor_ == normalColor_) focusColor_ = Color();
    normalColor_ = Color();
  }
  if (frameVisible_ && !FrameLeftToTheme()) RequestFramePaint();
}

// There is no equality check, so passing true again takes the parent's present colour. SetColor
// runs with updating_ clear, so a changed colour also becomes the normal one.
void TZoMemo::SetParentColor(bool v) {
  parentColor_ = v;
  // Taking the parent's colour is a colour change from outside.
  if (v && Parent()) SetColor(Parent()->Color());
}

void TZoMemo::EnabledChanged() {
  TCustomMemo::EnabledChanged();
  ApplyStateColor();
}

void TZoMemo::SetReadOnly(bool v) {
  if (v == ReadOnly()) return;
  TCustomMemo::SetReadOnly(v);
  ApplyStateColor();
}

void TZoMemo::SetDisabledColor(TColor v) {
  if (v == disabledColor_) return;
  disabledColor_ = v;
  if (!Enabled()) ApplyStateColor();
}

void TZoMemo::SetFocusColor(TColor v) {
  if (v == focusColor_) return;
  focusColor_ = v;
  if (Focused()) ApplyStateColor();
}

void TZoMemo::SetReadOnlyColor(TColor v) {
  if (v == readOnlyColor_) return;
  readOnlyColor_ = v;
  if (ReadOnly()) ApplyStateColor();
}

void TZoMemo::SetReadOnlyColorOnFocus(bool v) {
  if (v == readOnlyColorOnFocus_) return;
  readOnlyColorOnFocus_ = v;
  if (ReadOnly() && Focused()) ApplyStateColor();
}

// ---------------------------------------------------------------- frame

bool TZoMemo::FrameLeftToTheme() const { return framingPreference_ == fpXPThemes && ThemesEnabled(); }

void TZoMemo::RequestFramePaint() {
  if (CanApply()) RefreshWindowFrame(this, TRect{});
}

void TZoMemo::PaintBorder(TCanvas& canvas) {
  TCustomMemo::PaintBorder(canvas);
  if (!frameVisible_ || FrameLeftToTheme()) return;
  bool hot = frameHotTrack_ && (Focused() || pointerOver_);
  DrawControlFrame(canvas, Width(), Height(), hot ? frameHotStyle_ : frameStyle_, Color(),
                   hot ? frameHotColor_ : frameColor_, frameSides_, false);
}

void TZoMemo::SetFrameColor(TColor v) {
  if (v == frameColor_) return;
  frameColor_ = v;
  RequestFramePaint();
}

void TZoMemo::SetFrameHotColor(TColor v) {
  if (v == frameHotColor_) return;
  frameHotColor_ = v;
  RequestFramePaint();
}

void TZoMemo::SetFrameHotStyle(TFrameStyle v) {
  if (v == frameHotStyle_) return;
  frameHotStyle_ = v;
  RequestFramePaint();
}

void TZoMemo::SetFrameSides(TSides v) {
  // Stray bits are dropped before the comparison, so a value that differs just in them counts as
  // unchanged.
  v &= kAllSides;
  if (v == frameSides_) return;
  frameSides_ = v;
  RequestFramePaint();
}

void TZoMemo::SetFrameStyle(TFrameStyle v) {
  if (v == frameStyle_) return;
  frameStyle_ = v;
  RequestFramePaint();
}

void TZoMemo::SetFrameHotTrack(bool v) {
  if (v == frameHotTrack_) return;
  frameHotTrack_ = v;
  if (v) {
    SetFrameVisible(true);
    // While loading, FrameSides may already have been read from the form and must not be reset to
    // all four.
    if (!Loading()) SetFrameSides(kAllSides);
  }
  RequestFramePaint();
  if (CanApply()) Invalidate();
}

void TZoMemo::SetFrameVisible(bool v) {
  if (v == frameVisible_) return;
  frameVisible_ = v;
  // The frame is painted over the 2-pixel border, so the border must exist.
  if (v) SetBorderStyle(bsSingle);
  if (CanApply()) Invalidate();
}

void TZoMemo::SetFramingPreference(TFramingPreference v) {
  if (v == framingPreference_) return;
  framingPreference_ = v;
  if (v == fpCustomFraming) RequestFramePaint();
}

void TZoMemo::SetFrameController(TZoFrameController* v) {
  if (v == frameController_) return;
  if (frameController_) {
    frameController_->UnregisterControl(this);
    frameController_->RemoveFreeNotification(this);
  }
  frameController_ = v;
  if (v) {
    // RegisterControl pushes the controller's settings at once, so the memo's own frame and colour
    // values are overwritten here, except those whose bit is cleared in notifications_.
    v->RegisterControl(this);
    v->FreeNotification(this);
  }
}

void TZoMemo::Notification(TComponent* component, bool removing) {
  TCustomMemo::Notification(component, removing);
  // Without this the destructor would call UnregisterControl on a freed controller.
  if (removing && component == frameController_) frameController_ = nullptr;
}

void TZoMemo::Resize() {
  TCustomMemo::Resize();
  if (frameVisible_ && !FrameLeftToTheme()) RequestFramePaint();
}

// ---------------------------------------------------------------- hot state

void TZoMemo::NoteHotChange(bool pointer, bool over) {
  // With pointer false the call comes from a focus change or from Loaded, and over is ignored.
  if (pointer) pointerOver_ = over;
  if (frameHotTrack_) RequestFramePaint();
  ApplyStateColor();
}

void TZoMemo::DoEnter() {
  NoteHotChange(false, true);
  TCustomMemo::DoEnter();
}

void TZoMemo::DoExit() {
  TCustomMemo::DoExit();
  NoteHotChange(false, false);
}

void TZoMemo::PointerEnter() {
  TCustomMemo::PointerEnter();
  if (!(ComponentState() & csDesigning)) NoteHotChange(true, true);
}

void TZoMemo::PointerLeave() {
  TCustomMemo::PointerLeave();
  NoteHotChange(true, false);
}

void TZoMemo::Loaded() {
  TCustomMemo::Loaded();
  ApplyStateColor();
  NoteHotChange(false, false);
}

// ---------------------------------------------------------------- line and column

std::int32_t TZoMemo::CurrentLine() { return CaretPos().Y + 1; }

std::int32_t TZoMemo::CurrentColumn() { return CaretPos().X + 1; }

std::int32_t TZoMemo::MoveToColumn(std::int32_t column) {
  TPoint caret = CaretPos();
  std::int32_t end = LineLength(caret.Y) + 1;
  if (column > end) return end;
  column = std::max<std::int32_t>(1, column);
  SetCaretPos({column - 1, caret.Y});
  if (OnLineColChange) OnLineColChange(this, CurrentLine(), CurrentColumn());
  return column;
}

std::int32_t TZoMemo::MoveToLine(std::int32_t line) {
  SetCaretPos({0, line - 1});
  std::int32_t now = CurrentLine();
  if (now != line) return now;
  SetTopLine(line - 1);
  if (OnLineColChange) OnLineColChange(this, CurrentLine(), CurrentColumn());
  return line;
}

// ---------------------------------------------------------------- reporting

void TZoMemo::ReportClipboard() {
  if (OnClipboardChange) OnClipboardChange(this, SelLength() != 0, !ClipboardText().empty());
}

void TZoMemo::Report() {
  if (OnLineColChange) OnLineColChange(this, CurrentLine(), CurrentColumn());
  ReportClipboard();
}

void TZoMemo::CreateWnd() {
  TCustomMemo::CreateWnd();
  Report();
}

void TZoMemo::Change() {
  TCustomMemo::Change();
  Report();
}

void TZoMemo::Click() {
  TCustomMemo::Click();
  Report();
}

void TZoMemo::KeyDown(unsigned short& key, TShiftState shift) {
  TCustomMemo::KeyDown(key, shift);
  Report();
}

void TZoMemo::KeyUp(unsigned short& key, TShiftState shift) {
  TCustomMemo::KeyUp(key, shift);
  Report();
}

void TZoMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomMemo::MouseUp(button, shift, x, y);
  ReportClipboard();
}

void TZoMemo::KeyPress(char& key) {
  TCustomMemo::KeyPress(key);
  // Tested after the inherited handling, so a key changed there is respected. Zeroing key keeps
  // the line break out of the text.
  if (tabOnEnter_ && key == '\r') {
    key = 0;
    PostKeyPress(VK_TAB);
  }
}

bool TZoMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (OnMouseWheel) return TCustomMemo::DoMouseWheel(shift, wheelDelta, mousePos);
  // Fine-grained wheels send parts of a notch: they add up to whole ones.
  if ((wheelRest_ < 0) != (wheelDelta < 0)) wheelRest_ = 0;
  // Three steps of 40 scroll one notch at the third. A sum of -150 gives -1 notch and keeps -30,
  // since the division truncates toward zero. A leftover of the opposite sign has been dropped
  // above, so 80 units upward do not delay scrolling down.
  wheelRest_ += wheelDelta;
  int notches = wheelRest_ / 120;
  wheelRest_ -= notches * 120;
  bool up = notches > 0;
  int lines = MouseWheelScrollLines();
  if (lines == WHEEL_PAGESCROLL) {
    for (int i = 0; i < std::abs(notches); ++i)
      if (!ScrollPage(up)) break;
  } else {
    for (int i = 0; i < std::abs(notches) * lines; ++i)
      if (!ScrollLine(up)) break;
  }
  return true;
}

// ---------------------------------------------------------------- stored form data

bool TZoMemo::Governed(TZoFrameControllerProperty p) const {
  // Both parts are needed: a controller does not push a setting whose bit is cleared, so the
  // memo's own value still counts.
  return frameController_ && (notifications_ & NotificationBit(p));
}

void TZoMemo::DefineProperties(TFiler& filer) { DefineOldFrameProperties(filer, *this); }
