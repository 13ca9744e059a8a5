// A small context menu drawn as an overlay box inside the window: a column
// of item labels at a given point, the item under the pointer highlighted;
// a click on an item chooses it, a click elsewhere or Escape closes it. The
// window draws it last, over everything else, while it is open.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/srgb.h"
#include "widgets/style.h"

class GtkMenu {
public:
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* style_manager = nullptr;  // not owned
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;       // the box, set by popup
    std::string type_name = "GtkMenu";
    std::string style_name;
    std::vector<std::string> items;  // UTF-8 labels
    bool open = false;
    int hover = -1;  // item under the pointer or chosen by the arrows; -1 none
    Srgb bg_color, text_color, border_color, hover_color;
    std::function<void(int item)> on_choose;  // after the menu has closed
    std::function<void()> on_close;           // closed without a choice

    // Colours from the active theme, or the built-in light ones.
    GtkMenu();

    // Opens the box with its top-left corner at (x, y), moved left and up as
    // far as needed to lie inside a window of width x height.
    void popup(int x, int y, int width, int height);
    void close();
    // The item at window point (x, y), or -1.
    int item_at(int x, int y) const;

    // Each returns true when the window must redraw; while the menu is open
    // it takes every press and key, so nothing under it sees them.
    bool on_button_press(int x, int y, unsigned button);
    bool on_motion(int x, int y);
    bool on_key(KeySym keysym, const char* text);
    void draw();

private:
    SStyle style() const;
    int row_height() const;
    void choose(int item);
};
