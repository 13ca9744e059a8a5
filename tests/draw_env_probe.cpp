// Reports, in a fresh process, how the drawing layer read the variables it
// reads only once: QUILLET_RENDER_MODE and QUILLET_NO_CACHE.
//   draw_env_probe render-mode   the mode, then the mode after the variable changed
//   draw_env_probe caches        what repeated colour, font and width requests cost
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "widgets/draw_cache.h"
#include "framework/render_mode.h"

static int report_render_mode() {
    int first = xf::render_mode_state();
    setenv("QUILLET_RENDER_MODE", first == xf::kRenderDirty ? "immediate" : "dirty", 1);
    std::printf("mode=%d later=%d\n", first, xf::render_mode_state());
    return 0;
}

static int report_caches() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open display\n");
        return 2;
    }
    int scr = DefaultScreen(dpy);
    xf::alloc_color_cached(dpy, scr, 12, 34, 56);
    int decided = xf::no_cache();
    // The switch is decided once: flipping the variable now changes nothing.
    setenv("QUILLET_NO_CACHE", decided == 1 ? "0" : "1", 1);
    xf::alloc_color_cached(dpy, scr, 12, 34, 56);
    XFontStruct* a = xf::load_font_cached(dpy, "fixed");
    XFontStruct* b = xf::load_font_cached(dpy, "fixed");
    xf::text_width_cached(a, "abc");
    xf::text_width_cached(a, "abc");
    std::printf("switch=%d colours_stored=%zu fonts_same=%d fonts_stored=%zu widths_stored=%zu\n",
                decided, xf::colour_cache().size(), a && a == b, xf::font_cache().size(),
                xf::text_width_cache().size());
    // Fonts the caches did not keep are this probe's to free.
    if (a && a != b) XFreeFont(dpy, a);
    if (b && a != b) XFreeFont(dpy, b);
    XCloseDisplay(dpy);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "render-mode") == 0) return report_render_mode();
    if (argc == 2 && std::strcmp(argv[1], "caches") == 0) return report_caches();
    std::fprintf(stderr, "usage: draw_env_probe render-mode|caches\n");
    return 2;
}
