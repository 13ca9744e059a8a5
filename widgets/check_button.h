// A 15-pixel check box followed by its text; a click on it or Return or
// space while focused flips `checked`.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "framework/srgb.h"
#include "widgets/style.h"

class GtkCheckButton {
public:
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* style_manager = nullptr;  // not owned
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string type_name = "GtkCheckButton";
    std::string label = "Check me";
    std::string style_name;
    bool visible = true;
    bool enabled = true;
    bool focused = false;
    bool pressed = false;
    bool checked = false;
    Srgb disabled_text{140, 140, 140};
    Srgb box_color;  // white, or the active theme's surface colour
    std::function<void()> on_click;
    std::function<void(bool)> on_toggled;

    GtkCheckButton();

    bool on_button_press(int x, int y, unsigned button);
    bool on_button_release(int x, int y, unsigned button);
    bool on_key(KeySym keysym, const char* text);
    // A toggle by the user: flips, then on_toggled and on_click.
    void toggle();
    // Where the text starts, right of the box.
    int text_x() const { return x0 + 23; }
    // A change by the program: sets the state and tells on_toggled only.
    void set_checked(bool state);
    void draw();
};
