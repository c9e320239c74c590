// X11Mapping: a window the program shows gets onto the screen, also when the
// window manager that was asked to show it ends before it does.
//
// NOTE: while a window manager runs, the X server hands a client's request to
// map a window to it (the redirect on the root window), and the window shows
// only once the window manager maps it. A window manager that is ending has
// stopped reading requests but holds the redirect until its connection
// closes: a request that reaches it in between is lost. The toolkit believes
// the window shown; the X server has it unmapped, and a window manager that
// starts later leaves an unmapped window alone. A tray that goes away with
// its window manager (jwm, ended by SIGTERM) brings the program back at just
// that moment.
//
// EnsureMapped watches the form's window for watchMs: while the program
// shows it and the X server has it unmapped, it asks for the window again
// whenever the window manager that was asked last (the owner of WM_S<screen>
// then) has gone, or when none was there. It stops once the window is
// mapped, hidden by the program, or the time is up. Nothing off X.
#pragma once

class TForm;

constexpr int kMapWatchMs = 10000;

void EnsureMapped(TForm* form, int watchMs = kMapWatchMs);
