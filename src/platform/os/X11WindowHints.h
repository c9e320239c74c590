// X11WindowHints: what a window tells an X window manager beyond what the
// toolkit sets by itself.
//
// MarkSkipTaskbar asks the window manager and its taskbar and pager to leave
// the window out of their lists (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER). It is written into the window's _NET_WM_STATE
// before the window is mapped: the toolkit merges its own states into what
// it finds there when it maps the window, and a window manager drops the
// property when the window is withdrawn, so it is written before every
// showing. Nothing happens off X (the offscreen platform, Wayland).
//
// MarkAbove does the same for the always-on-top state (_NET_WM_STATE_ABOVE):
// NOTE: the toolkit maps a hidden window that it still takes for minimised
// as soon as it is told it is normal again, before it writes its states for
// the showing, so a window manager quick to take it on finds no "above"
// there, and keeps the window among the normal ones for good.
//
// StartWindowManagerMove asks the window manager to move the window with
// the pointer (_NET_WM_MOVERESIZE), from the place where the button went
// down (PressPoint, read as it went down); false where the window manager
// offers no such move (or off X). A move asked for as the button goes down
// ends when the window manager sees the button come up, and a quick click or
// a tap lets it up before the window manager has the pointer: the window
// then hangs on the pointer until the next click, which it eats (openbox,
// xfwm4, icewm, metacity). So the move is asked for at the first motion
// with the button down, and a window that still gets the button's release
// after asking cancels it (CancelWindowManagerMove,
// _NET_WM_MOVERESIZE_CANCEL), as the desktop standard advises for what
// remains of that race.
#pragma once

#include <cstdint>

class QWidget;

// The X window of a top-level widget now.
// NOTE: the toolkit gives a window a new native window when its
// always-on-top state changed while it was hidden; only the QWindow knows the
// new id, QWidget::winId keeps the first one.
std::uint32_t X11WindowId(QWidget* window);

// window: a top-level widget that is not shown yet.
void MarkSkipTaskbar(QWidget* window);
void MarkAbove(QWidget* window);

// The pointer's place on the X screen (its pixels); false off X.
bool PressPoint(QWidget* window, int& rootX, int& rootY);
bool StartWindowManagerMove(QWidget* window, int rootX, int rootY);
void CancelWindowManagerMove(QWidget* window);
