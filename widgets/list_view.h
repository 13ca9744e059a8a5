// A list of rows under a header row that stays in place, one row selected,
// a bar behind each row, and a scroll indicator that can be dragged and
// paged by a click in its trough. The rows come from the owner one at a time,
// so a list of any length costs only the rows in sight. The view keeps no
// state of what is selected or scrolled beyond what it draws: each input is
// handed to the owner as an intent (a move, a pick, a scroll, a sort), and the
// owner sets what is shown next.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "framework/srgb.h"
#include "widgets/style.h"

class GtkListView {
public:
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* style_manager = nullptr;  // not owned
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string type_name = "GtkListView";
    std::string style_name;
    bool visible = true;
    bool focused = false;

    std::string header;        // the header row's text
    std::vector<int> columns;  // byte offsets in header where each column starts, ascending
    size_t count = 0;          // rows in the list
    size_t selected = 0;       // meaningless when count is 0
    size_t top = 0;            // the first row in view
    std::function<std::string(size_t row)> row_text;
    std::function<double(size_t row)> row_bar;  // the share its bar shows (0..1); negative: none

    Srgb bg_color, focus_color, accent_color, current_color, indicator_color, trough_color, rule_color;

    // Arrow keys by one, Page keys by the rows in view, Home and End (with or
    // without Control) to either end.
    std::function<void(long delta)> on_move;
    std::function<void(size_t row)> on_pick;      // a click on a row
    std::function<void(size_t row)> on_activate;  // a double click on a row, Return on the selected one
    std::function<void(size_t top)> on_scroll;    // the wheel, the indicator dragged, a click in its trough
    std::function<void(int column)> on_header;    // a click on a header column (its index in columns)
    // Typed text: what was typed since the last pause or move, to select the
    // next entry starting with it.
    std::function<void(const std::string& prefix)> on_type;
    std::function<void(int x, int y)> on_context;  // button 3, after the row under it is picked

    // Colours from the active theme, or the built-in light ones.
    GtkListView();

    int row_height() const;
    // Rows of the list in view, below the header.
    int visible_rows() const;
    // The row at window point (x, y): -1 outside the rows (the header, the
    // indicator's strip, below the last row).
    long row_at(int x, int y) const;
    // The header column at x, or -1 when (x, y) is not on the header.
    int column_at(int x, int y) const;

    // Each returns true when the view must be drawn again. Without an event
    // time no double click is seen, and every key typed starts a new prefix.
    bool on_button_press(int x, int y, unsigned button, Time time);
    bool on_button_release(int x, int y, unsigned button);
    bool on_motion(int x, int y);
    bool on_key(KeySym keysym, const char* text, unsigned state, Time time);
    bool dragging() const { return drag_from_ >= 0; }
    void draw();

private:
    struct Thumb {
        int top, height, track_top, track_height;
    };
    SStyle style() const;
    int pad() const;
    int rows_top() const;  // the first row's top edge
    // Where the thumb lies; height 0 when every row is in view.
    Thumb thumb() const;
    bool on_indicator(int x, int y) const;
    void scroll_to(long t);

    long last_press_row_ = -1;
    Time last_press_time_ = 0;
    int drag_from_ = -1;  // pointer y minus the thumb's top while dragging; -1 not dragging
    std::string prefix_;
    Time last_type_time_ = 0;
};
