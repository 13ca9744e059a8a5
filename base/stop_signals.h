// The signals that ask a process to end (SIGINT, SIGTERM, SIGHUP), held back
// in the calling thread for a short stretch that must not be cut in half.
#pragma once

#ifdef _WIN32
struct StopSignalsSaved {
    int unused = 0;
};
#else
#include <signal.h>
struct StopSignalsSaved {
    sigset_t mask;
};
#endif

// Threads started meanwhile hold them back too. One that arrives waits, and
// takes effect when they are released.
void stop_signals_hold(StopSignalsSaved& saved);
void stop_signals_release(const StopSignalsSaved& saved);
// True when one of them arrived while held back and waits (never on Windows,
// where nothing is held back).
bool stop_signals_pending();
