// EndSignals: SIGTERM, SIGINT and SIGHUP (`kill`, Ctrl+C in the terminal the
// program was started from, that terminal closing, a session that stops its
// programs) end the program the way its close button does, so the window
// positions are saved and the clipboard is handed over on the way out.
//
// The signal handler only writes the signal's number into a pipe of its own
// (all it may safely do); the read end wakes the event loop, which runs end
// after the current event. The SIGTERM and SIGINT handlers are one-shots:
// the same signal a second time ends the process at once, as if no handler
// were there, so a program whose event loop no longer answers can still be
// ended. SIGHUP keeps its handler: a terminal that closes sends it twice
// (the emulator's own, then the kernel's as the pty goes), and the second
// must not cut short the end the first began.
//
// A signal the program was started with ignored (nohup) stays ignored.
// Nothing on platforms without these signals.
#pragma once

#include <functional>

// Call once, after the application object exists; end runs on its thread.
void EndOnSignals(std::function<void(int signal)> end);
