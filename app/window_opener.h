// Shows a directory in the desktop's file manager: `xdg-open DIR` on Linux,
// the shell's folder view (explorer.exe DIR) on Windows, run without a shell
// with the path as one argument. The opener runs on a thread of its own, so
// the window never waits for it; its status comes back to the window as a
// client message.
#pragma once

#include <X11/Xlib.h>

#include <string>

void opener_start(Display* display, Window window, const std::string& dir);
// True when ev is the message of an opener that ended; status is its exit
// status (127: no opener could be started).
bool opener_ended(const XClientMessageEvent& ev, int& status);
// The display closes: an opener still running sends nothing after this.
void opener_display_closing();
