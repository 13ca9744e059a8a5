// Widget styles and the per-window registry of named styles.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "framework/srgb.h"

// One widget style; every pixel is the allocation of the colour beside it,
// so a copy that changes a colour must change its pixel too.
struct SStyle {
    unsigned long bg_pixel = 0;
    unsigned long active_pixel = 0;
    unsigned long border_pixel = 0;
    unsigned long text_pixel = 0;
    Srgb bg, active, border, text;
    bool valid = false;  // registered through add_style_ex; only such styles get cards
    int radius = 0;
    int border_width = 1;
    XFontStruct* font = nullptr;  // not owned: fonts live in the font cache
    std::string name;
};

// The styles of one window, in registration order; names need not be unique.
struct SStyle_Manager {
    std::vector<SStyle> styles;
    Display* display = nullptr;
    Window window = 0;  // for the owner
    int screen = 0;
    GC gc = nullptr;    // for the owner
    int current = 0;

    // Registers a style, or prints why not when no font at all loads.
    void add_style_ex(std::string name, Srgb bg, Srgb active, Srgb border, Srgb text, int radius,
                      int border_width, std::string font);
    // The first style of that name, else the current one, else a default.
    SStyle resolve(const std::string& name);
    void set_current(const std::string& name);
};

// Font height of a style: ascent plus descent, 0 without a font.
int style_font_height(const SStyle& style);
