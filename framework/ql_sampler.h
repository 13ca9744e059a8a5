// The background sampler of a window application: "sample" rows into the
// CSV log at start and every interval, the capture of the window two seconds
// after start, and an orderly end on SIGINT, SIGTERM and SIGHUP.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <string>

#include "framework/ql_options.h"

// Raised by the signal handlers; the sampler ends the process when it sees it.
extern std::atomic<int> g_ql_stop;
// The wake-up pipe (read end, write end); -1 when it could not be made.
extern int g_ql_wait[2];

// What the sampler works from, copied out of the options when it starts.
struct QlCommonSettings {
    bool logging = false;
    double interval = 5.0;
    std::string screenshot;  // empty: no capture
    int verbosity = 0;
};

// Called once, right after the top-level window exists and before it is
// named and mapped; does nothing unless opts asks for a log or a screenshot.
// Then: makes the wake-up pipe, opens g_logger on opts.logging for app_name
// with the values of ql_log_values (on failure "error: <reason>" on standard
// error and exit status 2) and registers ql_close_logger at exit, installs
// the SIGTERM, SIGINT and SIGHUP handlers, and starts the detached sampler
// thread. The same file for log and screenshot is refused first (status 2).
// The display must have been prepared with XInitThreads.
void ql_start_common(Display* display, Window window, const QlOptions& opts, const char* app_name);

// Call before closing the display given to ql_start_common: a capture still
// to come is dropped (the window is gone), one under way finishes first and
// ends the process itself.
void ql_common_display_closing();

// The capture as the thread takes it: the window's pixels read on a
// connection of the capture's own (on Windows, on display under its lock),
// then the PNG written with no display lock held. False with the reason in err.
bool ql_common_capture(Display* display, Window window, const std::string& path, std::string& err);

// The thread's routine. Never returns: it ends the process after a signal
// (status 0), after a capture (0, or 1 when it failed), always after the
// log's shutdown row and once no scratch tree of the main thread's is left
// (scratch_trees_end); or the process ends under it.
[[noreturn]] void ql_common_thread(Display* display, Window window, QlCommonSettings settings);
