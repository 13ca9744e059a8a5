#include "bench/readback_floor.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "framework/ql_design.h"

const BenchRect kBenchEntries[5] = {{145, 12, 740, 44}, {145, 50, 740, 82}, {145, 88, 740, 120}, {145, 126, 740, 158},
                                    {20, 274, 740, 512}};
const BenchRect kBenchButtons[3] = {{20, 202, 170, 236}, {180, 202, 360, 236}, {370, 202, 580, 236}};
const BenchRect kBenchBox = {145, 171, 160, 186};

static void round_trip(Display* dpy, Window win, GC gc, const BenchRect& r, int margin) {
    int x = std::max(r.x0 - margin, 0), y = std::max(r.y0 - margin, 0);
    int w = std::min(r.x1 + margin, 760) - x, h = std::min(r.y1 + margin, 560) - y;
    XImage* img = XGetImage(dpy, win, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img) return;
    XPutImage(dpy, win, gc, img, 0, 0, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XDestroyImage(img);
}

void readback_frame(Display* dpy, Window win, GC gc) {
    XClearWindow(dpy, win);
    const xf::Design& d = xf::design_ref();
    int shadowed = std::abs(d.shadow_offset) + d.shadow_blur + 2;
    for (const BenchRect& r : kBenchEntries) round_trip(dpy, win, gc, r, shadowed);
    round_trip(dpy, win, gc, kBenchBox, 2);
    for (const BenchRect& r : kBenchButtons) round_trip(dpy, win, gc, r, shadowed);
    XSync(dpy, False);
}
