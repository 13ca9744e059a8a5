// A private X server for tests and benchmarks: Xvfb on a display number it
// picks itself, so parallel test programs never meet on one display.
#pragma once

#include <sys/types.h>

#include <string>

struct XvfbServer {
    pid_t pid = -1;
    int number = -1;
    std::string name() const { return ":" + std::to_string(number); }
};

// Starts Xvfb with one screen of the given geometry ("640x480x24") and
// waits until it accepts connections. False with a reason in error.
bool xvfb_start(XvfbServer& server, const std::string& screen, std::string& error);

// Ends the server and waits for it.
void xvfb_stop(XvfbServer& server);
