// CursorTable: the desktop cursors of the screen's cursor numbers, made for
// the device pixel ratio of the window they are shown over.
//
// A custom cursor is a PNG picture with its hot spot in the picture's
// pixels at ratio 1 (TScreen::SetCustomCursor). The desktop shows a
// cursor pixel for pixel: over a window at ratio r the cursor is the
// picture's drawing for r ("name@2x.png", "name@1.5x.png" beside it), else
// the next larger drawing scaled down smoothly, else the picture as it is,
// with the hot spot scaled by r (rounded halves to even) wherever a drawing
// was found. What is made for a ratio is kept.
//
// NOTE: an X cursor belongs to a window, not to a monitor: Qt 6.4's xcb
// plugin makes it from the pixmap's own pixels and the hot spot as given,
// whatever the pixmap's device pixel ratio (as XFixes reads it back), and
// sets it on the window under the pointer. So each window shows the cursor
// at its own screen's ratio; a window lying across two monitors shows it
// at the ratio of the screen Qt places it on.
#pragma once

#include <QCursor>

#include <string>

#include "platform/classlib/Controls.h"

// Registers picture and hot spot under number; false when the picture
// cannot be read (the number is left as it was).
bool SetCustomCursor(TCursor number, const std::string& pngPath, int hotX, int hotY);
bool HasCustomCursor(TCursor number);
// Forgets every custom cursor (the toolkit's pixmaps go before the application).
void ClearCustomCursors();

// The desktop cursor of a cursor number over a window at a device pixel
// ratio: a custom one drawn for it, else a standard shape.
QCursor CursorFor(TCursor c, qreal ratio);
