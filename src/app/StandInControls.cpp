/*
 * Paints four simple controls with plain fills, frames, lines and text on the canvas passed in.
 * Each paint sets the colours and brush style it depends on before drawing. Only the button keeps
 * state of its own: the mouse handlers flip its hover flag and request a repaint, which then picks
 * the matching fill.
 */
#include "StandInControls.h"

#include "zox_wrn_utilz.h"

void TPlainLabel::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  if (!Transparent) {
    canvas.Brush.Color = Color();
    canvas.FillRect(r);
  }
  // A clear brush keeps the text from painting a box behind itself.
  canvas.Brush.Style = bsClear;
  canvas.DrawText(Caption(), r, Alignment | DT_SINGLELINE | DT_NOPREFIX);
}

void TPlainSwatch::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush.Color = Color();
  canvas.FillRect(r);
  canvas.Brush.Color = ScaleColor(ColorToRGB(Color()), 70);
  canvas.FrameRect(r);
}

void TPlainPadlock::Paint(TCanvas& canvas) {
  // An 11 x 11 lock: a shackle over a solid body with a keyhole.
  canvas.Brush.Color = 0x404040;
  // Right and bottom edges are exclusive: the body covers columns 1 to 9 and rows 5 to 10.
  canvas.FillRect({1, 5, 10, 11});
  canvas.Pen.Color = 0x404040;
  canvas.MoveTo(3, 5);
  canvas.LineTo(3, 1);
  canvas.LineTo(7, 1);
  canvas.MoveTo(7, 1);
  canvas.LineTo(7, 5);
  canvas.SetPixel(4, 0, 0x404040);
  canvas.SetPixel(5, 0, 0x404040);
  canvas.SetPixel(6, 0, 0x404040);
  canvas.Brush.Color = 0xE0E0E0;
  canvas.FillRect({5, 7, 6, 9});
}

void TPlainButton::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush.Color = hot_ ? 0xE8E8E8 : 0xF4F4F4;
  canvas.FillRect(r);
  canvas.Brush.Color = 0xB0B0B0;
  canvas.FrameRect(r);
  canvas.Brush.Style = bsClear;
  canvas.DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TPlainButton::MouseEnter() {
  // Set before the repaint is requested, so the next paint sees the new state.
  hot_ = true;
  Invalidate();
  TGraphicControl::MouseEnter();
}

void TPlainButton::MouseLeave() {
  hot_ = false;
  Invalidate();
  TGraphicControl::MouseLeave();
}
