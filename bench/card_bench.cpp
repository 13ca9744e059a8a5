// Paints frames of the scan window's shaded controls into a private Xvfb
// window, first with the card cache emptied before every frame (cold: each
// card is rendered and blended) and then with it filled (warm: only the
// read-back and blend are left), and prints both times and their ratio,
// beside the bare read-back and write of the same areas as the floor.
//   card_bench [FRAMES]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/readback_floor.h"
#include "framework/ql_design.h"
#include "tests/support/xvfb.h"
#include "widgets/card_cache.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_draw.h"
#include "widgets/style.h"

namespace {

const int kCardsPerFrame = 14;

struct Scene {
    Display* dpy;
    Window win;
    GC gc;
    SStyle style;
};

void paint_frame(Scene& s) {
    XClearWindow(s.dpy, s.win);
    for (const BenchRect& r : kBenchEntries) {
        xf::fill_rounded_rect(s.dpy, s.win, s.gc, s.style, r.x0, r.y0, r.x1, r.y1);
        xf::draw_rounded_outline(s.dpy, s.win, s.gc, s.style, r.x0, r.y0, r.x1, r.y1);
    }
    XSetForeground(s.dpy, s.gc, s.style.bg_pixel);
    for (const BenchRect& r : kBenchBoxes)
        xf::draw_shell(s.dpy, s.win, s.gc, s.style, Srgb{255, 255, 255}, true, 0.0, r.x0, r.y0, r.x1, r.y1, true);
    for (const BenchRect& r : kBenchButtons)
        xf::draw_polished_control(s.dpy, s.win, s.gc, s.style, r.x0, r.y0, r.x1, r.y1);
    XSync(s.dpy, False);
}

// Seconds per frame over `frames` frames; cold empties the card cache first.
enum Pass { kCold, kWarm, kCopyOnly };

double time_frames(Scene& s, int frames, Pass pass) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (pass == kCold) xf::card_cache().clear();
        if (pass == kCopyOnly)
            readback_frame(s.dpy, s.win, s.gc);
        else
            paint_frame(s);
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

bool open_scene(const XvfbServer& server, Scene& s) {
    s.dpy = XOpenDisplay(server.name().c_str());
    if (!s.dpy) return false;
    int scr = DefaultScreen(s.dpy);
    s.win = XCreateSimpleWindow(s.dpy, RootWindow(s.dpy, scr), 0, 0, kBenchWidth, kBenchHeight, 0, BlackPixel(s.dpy, scr),
                                xf::alloc_color_cached(s.dpy, scr, 13, 17, 23));
    XSelectInput(s.dpy, s.win, ExposureMask);
    XMapWindow(s.dpy, s.win);
    XEvent ev;
    XWindowEvent(s.dpy, s.win, ExposureMask, &ev);
    s.gc = DefaultGC(s.dpy, scr);
    SStyle_Manager styles;
    styles.display = s.dpy;
    styles.screen = scr;
    styles.add_style_ex("default", {48, 54, 61}, {110, 118, 129}, {201, 209, 217}, {201, 209, 217}, 6, 1,
                        "-misc-fixed-medium-r-normal--13-*");
    s.style = styles.resolve("default");
    return s.style.valid;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 40;
    if (frames <= 0) frames = 40;
    XvfbServer server;
    std::string error;
    if (!xvfb_start(server, "800x600x24", error)) {
        std::fprintf(stderr, "card_bench: %s\n", error.c_str());
        return 1;
    }
    xf::design_ref().rounded = true;  // the polished look, as a dark theme sets it
    Scene s;
    if (!open_scene(server, s)) {
        std::fprintf(stderr, "card_bench: cannot set up the window on %s\n", server.name().c_str());
        xvfb_stop(server);
        return 1;
    }
    paint_frame(s);  // let the server and the caches settle
    double cold = time_frames(s, frames, kCold);
    double warm = time_frames(s, frames, kWarm);
    double copy = time_frames(s, frames, kCopyOnly);
    std::printf("frames: %d of %d cards each\n", frames, kCardsPerFrame);
    std::printf("cold: %.3f ms per frame, %.1f us per card\n", cold * 1e3, cold * 1e6 / kCardsPerFrame);
    std::printf("warm: %.3f ms per frame, %.1f us per card\n", warm * 1e3, warm * 1e6 / kCardsPerFrame);
    std::printf("read-back and write only: %.3f ms per frame\n", copy * 1e3);
    std::printf("warm/cold ratio: %.3f\n", warm / cold);
    std::printf("warm/read-back ratio: %.3f\n", warm / copy);
    XCloseDisplay(s.dpy);
    xvfb_stop(server);
    return 0;
}
