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
