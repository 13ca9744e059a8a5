/*
 * One call clears the window, then fetches each listed rectangle from the X server and puts the
 * same pixels back, waiting for a reply per rectangle.
 */
#include "bench/readback_floor.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "framework/ql_design.h"

const BenchRect kBenchEntries[6] = {{145, 12, 740, 44},   {145, 50, 740, 82},  {145, 88, 740, 120},
                                    {145, 126, 740, 158}, {145, 202, 382, 234}, {20, 314, 740, 552}};
const BenchRect kBenchButtons[4] = {{20, 242, 170, 276}, {180, 242, 360, 276}, {370, 242, 580, 276},
                                    {590, 242, 740, 276}};
const BenchRect kBenchBoxes[4] = {{147, 171, 162, 186}, {394, 210, 409, 225}, {504, 210, 519, 225},
                                  {607, 210, 622, 225}};

static void round_trip(Display* dpy, Window win, GC gc, const BenchRect& r, int margin) {
    // Clipped to the bench window's size, since XGetImage fails with BadMatch on an area reaching
    // outside the window. Box 147,171 to 162,186 with margin 2 gives 19x19 at 145,169.
    int x = std::max(r.x0 - margin, 0), y = std::max(r.y0 - margin, 0);
    int w = std::min(r.x1 + margin, kBenchWidth) - x, h = std::min(r.y1 + margin, kBenchHeight) - y;
    XImage* img = XGetImage(dpy, win, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img) return;
    XPutImage(dpy, win, gc, img, 0, 0, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XDestroyImage(img);
}

void readback_frame(Display* dpy, Window win, GC gc) {
    XClearWindow(dpy, win);
    const xf::Design& d = xf::design_ref();
    // The offset may be negative, hence abs; the same reach is added on all four sides.
    int shadowed = std::abs(d.shadow_offset) + d.shadow_blur + 2;
    for (const BenchRect& r : kBenchEntries) round_trip(dpy, win, gc, r, shadowed);
    for (const BenchRect& r : kBenchBoxes) round_trip(dpy, win, gc, r, 2);
    for (const BenchRect& r : kBenchButtons) round_trip(dpy, win, gc, r, shadowed);
    // XPutImage only queues its request; waiting here puts the last writes inside the caller's
    // timing.
    XSync(dpy, False);
}
