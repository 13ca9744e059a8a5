// The one window of the program: its display connection, top-level window,
// graphics context and style registry, which the widget factories build
// their widgets into. Set by the window's start-up, read by the factories
// and by whoever else needs to reach the window (a screenshot, a sampler).
#pragma once

#include <X11/Xlib.h>

#include "widgets/style.h"

extern Display* g_display;
extern Window g_window;
extern GC g_gc;
extern SStyle_Manager* g_styles;

// Gives a widget the window's display, screen, window, GC and style registry.
template <class Widget>
void attach_to_window(Widget& w) {
    w.display = g_display;
    w.screen = g_display ? DefaultScreen(g_display) : 0;
    w.window = g_window;
    w.gc = g_gc;
    w.style_manager = g_styles;
}
