// The display connection a capture on the sampler thread runs on.
#pragma once

#include <X11/Xlib.h>

// With Xlib, a capture on the connection the main thread waits on in
// XNextEvent can lose its error reply to that thread, and Xlib then ends the
// process; so the capture opens a connection of its own to the same server.
// The emulation on Windows has no such race: its lock serialises every call,
// and the capture holds it on the shared connection.
struct QlCaptureLink {
    Display* display = nullptr;  // null when no connection could be had
    Display* shared = nullptr;
};

QlCaptureLink ql_capture_link_open(Display* shared);
void ql_capture_link_close(QlCaptureLink& link);
