// A treemap as its owner lays it out: rectangles filled in the order given
// (a directory before what lies inside it), names where they fit, the
// rectangle under the pointer and the one selected outlined, and a legend
// strip below. The view keeps no model: each input is handed to the owner
// as a point, and the owner says what is shown next.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/srgb.h"
#include "widgets/style.h"

class GtkTreemapView {
public:
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* style_manager = nullptr;  // not owned
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string type_name = "GtkTreemapView";
    std::string style_name;
    bool visible = false;
    bool focused = false;

    // Rectangles of one colour, in window pixels; the batches paint in order.
    struct Fill {
        Srgb colour;
        std::vector<XRectangle> rects;
    };
    std::vector<Fill> fills;
    // A name to draw at the top left of box, when it fits there whole.
    struct Name {
        XRectangle box;
        std::string text;
        Srgb ink;
    };
    std::vector<Name> names;
    struct Key {
        Srgb colour;
        std::string text;
    };
    std::vector<Key> legend;
    // Outlined over the fills; width 0 for none.
    XRectangle hovered{0, 0, 0, 0}, selected{0, 0, 0, 0};

    Srgb bg_color, focus_color, selected_color;

    std::function<void(int x, int y)> on_hover;     // the pointer moved over the map
    std::function<void(int x, int y)> on_pick;      // a click
    std::function<void(int x, int y)> on_activate;  // a double click
    std::function<void(int x, int y)> on_context;   // button 3

    // Colours from the active theme, or the built-in light ones.
    GtkTreemapView();

    // Where the map is laid out: inside the face, above the legend.
    XRectangle map_area() const;

    // Each returns true when the view must be drawn again. Without an event
    // time no double click is seen.
    bool on_button_press(int x, int y, unsigned button, Time time);
    bool on_motion(int x, int y);
    void draw();

private:
    SStyle style() const;
    int pad() const;
    int legend_height() const;

    int last_x_ = -1, last_y_ = -1;
    Time last_press_time_ = 0;
};
