/*
 * Turns mouse events into two flags, pointer over and left button held, and works out the state
 * from them and Enabled each time it is asked for. The mouse handlers change the flags through
 * SetPointer, which repaints only when the resulting state differs, and then pass the event to the
 * base class. Paint picks its picture from the same state.
 */
#include "platform/classlib/PngButton.h"

TPNGButton::TPNGButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetShowHint(true);
}

void TPNGButton::SetImageNormal(const TPngImage& p) {
  normal_ = p;
  if (CanApply()) Invalidate();
}
void TPNGButton::SetImageOver(const TPngImage& p) {
  over_ = p;
  if (CanApply()) Invalidate();
}
void TPNGButton::SetImageDown(const TPngImage& p) {
  down_ = p;
  if (CanApply()) Invalidate();
}
void TPNGButton::SetImageDisabled(const TPngImage& p) {
  disabled_ = p;
  if (CanApply()) Invalidate();
}

TPNGButtonState TPNGButton::State() const {
  if (!Enabled()) return pbsDisabled;
  if (held_) return pointerOver_ ? pbsDown : pbsNormal;
  return pointerOver_ ? pbsOver : pbsNormal;
}

void TPNGButton::SetPointer(bool over, bool held) {
  if (over == pointerOver_ && held == held_) return;
  // Taken before the flags change: going from held off the button to released off it is pbsNormal
  // both times, so nothing is repainted.
  TPNGButtonState before = State();
  pointerOver_ = over;
  held_ = held;
  if (State() != before && CanApply()) Invalidate();
}

void TPNGButton::SetEnabled(bool v) {
  if (!v) {
    pointerOver_ = false;
    held_ = false;
  }
  TGraphicControl::SetEnabled(v);
}

void TPNGButton::VisibleChanging() {
  pointerOver_ = false;
  held_ = false;
}

void TPNGButton::Paint(TCanvas& canvas) {
  const TPngImage* pic = &normal_;
  // Declared outside the switch because pic may point to it until Draw has run.
  TPngImage grey;
  switch (State()) {
    case pbsOver:
      if (!over_.Empty()) pic = &over_;
      break;
    case pbsDown:
      if (!down_.Empty()) pic = &down_;
      break;
    case pbsDisabled:
      if (!disabled_.Empty()) {
        pic = &disabled_;
      } else {
        grey = normal_.Disabled();
        pic = &grey;
      }
      break;
    case pbsNormal: break;
  }
  if (pic->Empty()) return;
  // A 20 pixel wide picture on a 75 pixel wide button starts at (75 - 20) / 2 = 27; one of 95
  // starts at -10 and overhangs both sides.
  pic->Draw(canvas, (Width() - pic->Width()) / 2, (Height() - pic->Height()) / 2);
}

void TPNGButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) SetPointer(true, true);
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TPNGButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) SetPointer(HitTest(x, y), false);
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TPNGButton::MouseMove(TShiftState shift, int x, int y) {
  // While held the host keeps sending moves here, also off the button.
  if (held_) SetPointer(HitTest(x, y), true);
  TGraphicControl::MouseMove(shift, x, y);
}

void TPNGButton::MouseEnter() {
  SetPointer(true, held_);
  TGraphicControl::MouseEnter();
}

void TPNGButton::MouseLeave() {
  SetPointer(false, held_);
  TGraphicControl::MouseLeave();
}
