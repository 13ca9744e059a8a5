// Capturing a window into a PNG file.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Reads the window's pixels (24-bit true colour) and writes them to path as a
// PNG. width and height are used only when the window's attributes cannot be
// read. An image that is solid black is taken again, up to three captures
// 300 ms apart, and refused if it stays black. False with the reason in err.
// The caller holds the display lock for the whole call when another thread
// shares the connection.
bool ql_screenshot_window(Display* display, Window window, int width, int height, const std::string& path,
                          std::string& err);
