// InputBridge: Qt's input events in the class library's terms (virtual key
// codes of the classic desktop, shift states, mouse buttons).
// Only files of src/platform include this.
#pragma once

#include <QKeyEvent>

#include "platform/classlib/Controls.h"

unsigned short VirtualKey(const QKeyEvent* e);
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
TMouseButton ButtonOf(Qt::MouseButton b);
