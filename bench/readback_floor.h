// The floor under a frame of the scan window's shaded controls: the same
// areas read back from the window and written again unchanged, which is what
// a warm card cache cannot do without.
#pragma once

#include <X11/Xlib.h>

struct BenchRect {
    int x0, y0, x1, y1;
};

// The faces of the scan window, in a window of its size: five entries and
// the view, four buttons, the boxes of the four check buttons.
constexpr int kBenchWidth = 760, kBenchHeight = 600;
extern const BenchRect kBenchEntries[6];
extern const BenchRect kBenchButtons[4];
extern const BenchRect kBenchBoxes[4];

// Clears the window and reads back and writes every card's area (its shadow
// margin included); ends with XSync.
void readback_frame(Display* dpy, Window win, GC gc);
