/*
 * Turns Qt key, modifier and button values into the numbers and flags the memo's event methods
 * take. VirtualKey tries its sources in turn: fixed ranges and a table, then the text of the
 * event, then the native code. The functions keep no state, so the order of calls does not matter.
 */
#include "platform/qt/InputBridge.h"

// Virtual key codes of the classic desktop for the keys that have them.
unsigned short VirtualKey(const QKeyEvent* e) {
  int k = e->key();
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return (unsigned short)k;
  // F5 is four past F1, giving 0x70 + 4 = 0x74.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return (unsigned short)(0x70 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: return 0x5B;
    default: break;
  }
  if (!e->text().isEmpty()) return (unsigned short)(e->text().at(0).toUpper().unicode() & 0xFF);
  return (unsigned short)(e->nativeVirtualKey() & 0xFFFF);
}

TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  // A mouse release reports the buttons still down, so ssLeft is missing from the state of the
  // left button's own release.
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  // Extra buttons such as back and forward also end up here, so a caller that needs a true left
  // press must test the Qt button.
  return mbLeft;
}
