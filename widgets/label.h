// Static text in a box, aligned by fractions and optionally word-wrapped.
// It paints no background: the window clears behind its labels.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "framework/srgb.h"
#include "widgets/style.h"

class GtkLabel {
public:
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* style_manager = nullptr;  // not owned
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string type_name = "GtkLabel";
    std::string label = "Label";
    std::string style_name;
    bool visible = true;
    bool enabled = true;
    bool focused = false;
    bool pressed = false;
    double xalign = 0.0;
    double yalign = 0.5;
    bool wrap = false;
    bool use_mnemonic = true;  // "&&" shows one ampersand, a lone "&" is dropped
    Srgb disabled_text;        // the active theme's muted text, else 140,140,140

    GtkLabel();

    // The lines draw shows: the text after ampersand processing, broken at
    // blanks to the inner width when wrap is on.
    std::vector<std::string> wrap_lines(const SStyle& style) const;
    // Draws the lines that fit the box completely, from the top; a line
    // wider than the box is shortened to end in "...".
    void draw();
};

// A label at (x, y)-(x + width, y + height) in the window.
GtkLabel* make_label(const char* text, int x, int y, int width, int height);
