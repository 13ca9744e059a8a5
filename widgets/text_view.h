// A multi-line text in a rounded, padded box: rows break at line feeds and,
// with wrapping, at blanks to fit the width; the view scrolls by whole rows
// and keeps a cursor that the arrow, Home/End and Page keys and a click move.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/srgb.h"
#include "widgets/style.h"

class GtkTextView {
public:
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* style_manager = nullptr;  // not owned
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string type_name = "GtkTextView";
    std::string text;
    std::string style_name;
    bool visible = true;
    bool enabled = true;
    bool focused = false;  // set by a click, never cleared by the view
    int cursor = 0;        // byte index 0..text length
    int top_row = 0;       // first row shown
    bool editable = true;
    bool wrap = true;
    bool accept_tab = true;
    bool accept_return = true;
    int inner_pad = 6;
    int max_length = 0;  // when positive, a new text is cut to this many bytes
    Srgb bg_color, disabled_bg, focus_color, disabled_text, cursor_color;
    std::function<void()> on_change;  // after every edit

    // Colours from the active theme, or the built-in light ones.
    GtkTextView();

    // A new text (cut to max_length), shown from its start.
    void set_text(std::string s);

    // Rows of the current text as (start, length); line feeds are in no row.
    void build_lines(std::vector<std::pair<int, int>>& rows);
    int visible_rows();
    int pad_px() const;
    void ensure_cursor_visible();

    bool on_button_press(int x, int y, unsigned button);
    // text is read only for insertions.
    bool on_key(KeySym keysym, const char* text);
    void draw();

private:
    SStyle style();
    int row_height(const SStyle& s) const;
    int cursor_row(const std::vector<std::pair<int, int>>& rows) const;
    bool move_line(bool down);
    bool edit(KeySym keysym, const char* typed);
};
