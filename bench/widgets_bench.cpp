// Times the report view and the text field where long texts made them slow,
// on a private Xvfb, each figure beside a peer measured in the same run:
//   - the view holding a 100,000-line report with bars: a keystroke (Down)
//     and a Page_Down, each with its repaint, against a 60 Hz frame and
//     against the card read-back floor; and the same repaint when the rows
//     must be laid out again (a new width every frame);
//   - a field holding 8,000 characters: one typed character with its
//     repaint, against the per-prefix measuring of every character position
//     that each repaint once did (timed at 2,000 characters, which is
//     already slow), and the width cache's bytes after the typing.
//   widgets_bench [REPEATS]
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/readback_floor.h"
#include "tests/support/xvfb.h"
#include "widgets/draw_cache.h"
#include "widgets/entry.h"
#include "widgets/style.h"
#include "widgets/text_view.h"

namespace {

double median_ms(int repeats, const std::function<void()>& op) {
    std::vector<double> t;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        op();
        std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        t.push_back(spent.count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

std::string report_text(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) {
        char row[128];
        std::snprintf(row, sizeof row, "%10.1fM  %7d  /data/photos/2024/album-%06d/caf\xc3\xa9", (lines - i) / 7.0,
                      i * 3, i);
        if (i) s += '\n';
        s += row;
    }
    return s;
}

template <class Widget>
void attach(Widget& w, Display* dpy, Window win, GC gc, SStyle_Manager* styles, int x0, int y0, int x1, int y1) {
    w.display = dpy;
    w.screen = DefaultScreen(dpy);
    w.window = win;
    w.gc = gc;
    w.style_manager = styles;
    w.x0 = x0;
    w.y0 = y0;
    w.x1 = x1;
    w.y1 = y1;
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = argc > 1 ? std::atoi(argv[1]) : 30;
    if (repeats <= 0) repeats = 30;
    XvfbServer server;
    std::string error;
    if (!xvfb_start(server, "800x600x24", error)) {
        std::fprintf(stderr, "widgets_bench: %s\n", error.c_str());
        return 1;
    }
    Display* dpy = XOpenDisplay(server.name().c_str());
    if (!dpy) {
        std::fprintf(stderr, "widgets_bench: cannot open %s\n", server.name().c_str());
        xvfb_stop(server);
        return 1;
    }
    const int scr = DefaultScreen(dpy);
    // The scan window's size, which the read-back floor's areas need.
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, scr), 0, 0, kBenchWidth, kBenchHeight, 0, BlackPixel(dpy, scr),
                                     WhitePixel(dpy, scr));
    XSelectInput(dpy, win, ExposureMask);
    XMapWindow(dpy, win);
    XEvent ev;
    XWindowEvent(dpy, win, ExposureMask, &ev);
    GC gc = DefaultGC(dpy, scr);
    SStyle_Manager styles;
    styles.display = dpy;
    styles.screen = scr;
    styles.add_style_ex("default", {255, 255, 255}, {200, 200, 200}, {120, 120, 120}, {20, 20, 20}, 6, 1,
                        "-misc-fixed-medium-r-normal--13-*");

    // The report view.
    const int lines = 100000;
    GtkTextView view;
    attach(view, dpy, win, gc, &styles, 20, 274, 740, 512);
    view.editable = false;
    view.focused = true;
    view.set_text(report_text(lines));
    for (int i = 0; i < lines; ++i) view.line_bars.push_back(static_cast<float>(lines - i) / lines);
    view.draw();
    XSync(dpy, False);
    double key_ms = median_ms(repeats, [&] {
        view.on_key(XK_Down, "");
        view.draw();
        XSync(dpy, False);
    });
    double page_ms = median_ms(repeats, [&] {
        view.on_key(XK_Page_Down, "");
        view.draw();
        XSync(dpy, False);
    });
    int width_step = 0;
    double relayout_ms = median_ms(std::max(3, repeats / 5), [&] {
        view.x1 = 740 - (++width_step % 2);
        view.draw();
        XSync(dpy, False);
    });
    double floor_ms = median_ms(repeats, [&] { readback_frame(dpy, win, gc); });

    // The field.
    GtkEntry entry;
    attach(entry, dpy, win, gc, &styles, 145, 20, 740, 52);
    entry.focused = true;
    std::string chars;
    for (int i = 0; i < 8000; ++i) chars += static_cast<char>('a' + i % 26);
    entry.set_text(chars);
    entry.draw();
    xf::text_width_cache().clear();
    double type_ms = median_ms(repeats, [&] {
        entry.on_key(XK_x, "x");
        entry.draw();
        XSync(dpy, False);
    });
    size_t cache_bytes = xf::text_width_cache_bytes();
    XFontStruct* font = styles.resolve("").font;
    const std::string two_thousand = chars.substr(0, 2000);
    double prefixes_ms = median_ms(3, [&] {
        // What one repaint measured before: every prefix, each a new cache key.
        xf::text_width_cache().clear();
        for (size_t i = 0; i <= two_thousand.size(); ++i) xf::text_width_cached(font, two_thousand.substr(0, i));
    });

    std::printf("view, %d lines with bars:\n", lines);
    std::printf("  keystroke + repaint: %.3f ms (%.1f%% of a 60 Hz frame; %.2f x the read-back floor %.3f ms)\n",
                key_ms, key_ms / (1000.0 / 60) * 100, key_ms / floor_ms, floor_ms);
    std::printf("  Page_Down + repaint: %.3f ms (%.1f%% of a frame)\n", page_ms, page_ms / (1000.0 / 60) * 100);
    std::printf("  repaint with the rows laid out again: %.3f ms (kept rows are %.0f x quicker)\n", relayout_ms,
                relayout_ms / key_ms);
    std::printf("field, 8,000 characters:\n");
    std::printf("  keystroke + repaint: %.3f ms (%.1f%% of a frame)\n", type_ms, type_ms / (1000.0 / 60) * 100);
    std::printf("  per-prefix measuring of 2,000 characters, once per repaint before: %.3f ms (%.0f x)\n",
                prefixes_ms, prefixes_ms / type_ms);
    std::printf("  width cache after typing: %zu bytes of keys (bound %zu)\n", cache_bytes,
                xf::kTextWidthCacheBytes);
    XCloseDisplay(dpy);
    xvfb_stop(server);
    return 0;
}
