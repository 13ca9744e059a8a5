// The X server of one test program, started on first use and ended at exit,
// and small helpers for reading back what was drawn.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

// The display name of this program's Xvfb (24-bit TrueColor, 800x700, room for the window at its place);
// a failed start fails the calling test.
const std::string& test_display_name();

// A connection to it, opened once and kept for the whole program.
Display* test_display();

// Another connection to it, kept open for the whole program too.
Display* extra_test_display();

// A mapped top-level window at (0, 0) with the given background, after its
// first Expose has arrived.
Window map_test_window(Display* dpy, int w, int h, unsigned long background);

// The pixel at (x, y) of a drawable, as 0xRRGGBB.
uint32_t pixel_at(Display* dpy, Drawable d, int x, int y);

// A 0xRRGGBB value from a colour triple.
uint32_t rgb_word(int r, int g, int b);
