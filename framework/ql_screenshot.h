// Capturing a window into a PNG file.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

// The capture alone: the window's pixels into rgb and its size into width and
// height (which hold the fallback size on the way in). False with the reason
// in err when the image cannot be read or stays solid black.
bool ql_capture_window_rgb(Display* display, Window window, int& width, int& height, std::vector<uint8_t>& rgb,
                           std::string& err);

// Reads the window's pixels (24-bit true colour) and writes them to path as a
// PNG. width and height are used only when the window's attributes cannot be
// read. An image that is solid black is taken again, up to three captures
// 300 ms apart, and refused if it stays black. False with the reason in err.
// The caller holds the display lock for the whole call when another thread
// shares the connection.
bool ql_screenshot_window(Display* display, Window window, int width, int height, const std::string& path,
                          std::string& err);
