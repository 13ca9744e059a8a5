// A push button: a shaded face with a centred, shortened-to-fit text, and a
// click handler run when button 1 is released over it after a press on it.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "framework/srgb.h"
#include "widgets/style.h"

class GtkButton {
public:
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* style_manager = nullptr;  // not owned
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string type_name = "GtkButton";
    std::string label = "Button";
    std::string style_name;
    bool visible = true;
    bool enabled = true;
    bool focused = false;  // set by a press, never cleared
    bool pressed = false;  // button 1 went down on it and is not yet released
    Srgb disabled_text{140, 140, 140};
    std::function<void()> on_click;

    // Each returns true when the window must redraw.
    bool on_button_press(int x, int y, unsigned button);
    bool on_button_release(int x, int y, unsigned button);
    // Return and space click a focused button; text is not read.
    bool on_key(KeySym keysym, const char* text);
    void draw();
};

// A button of the window's bottom row: (x, 202)-(x + width, 236).
GtkButton* make_button(const char* text, int x, int width);
