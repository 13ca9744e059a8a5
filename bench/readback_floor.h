// The floor under a frame of the scan window's shaded controls: the same
// areas read back from the window and written again unchanged, which is what
// a warm card cache cannot do without.
#pragma once

#include <X11/Xlib.h>

struct BenchRect {
    int x0, y0, x1, y1;
};

// The faces of the scan window: four entries and the view, three buttons, the check box.
extern const BenchRect kBenchEntries[5];
extern const BenchRect kBenchButtons[3];
extern const BenchRect kBenchBox;

// Clears the window and reads back and writes every card's area (its shadow
// margin included); ends with XSync.
void readback_frame(Display* dpy, Window win, GC gc);
