// Whether a bare command line opens the window, and what becomes of the
// console the program was started with when it does.
#pragma once

// Linux: only when DISPLAY names a display (set, even empty). Windows: always,
// the desktop needs no name.
bool window_available();

// Windows: a console that exists for this process alone (the one the system
// made for a double click) is given back, so none stays open empty behind the
// window; a console shared with the shell it was started from stays, and with
// it the echo of each report. Redirected output is never touched. Linux: nothing.
void leave_own_console();
