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
#pragma once

class QWidget;

// window: a top-level widget that is not shown yet.
void MarkSkipTaskbar(QWidget* window);
