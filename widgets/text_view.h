// A multi-line UTF-8 text in a rounded, padded box: rows break at line feeds
// and, with wrapping, at blanks to fit the width; the view scrolls by whole
// rows (keys, the mouse wheel) and shows where it is with a thin indicator,
// keeps a cursor that the arrow, Home/End and Page keys and a click move,
// and can carry a bar behind each logical line. Rows are laid out once per
// text and width, and only the rows in sight are drawn.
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
    std::string text;  // UTF-8; may be assigned directly
    std::string style_name;
    bool visible = true;
    bool enabled = true;
    bool focused = false;  // set by a click, never cleared by the view
    int cursor = 0;        // byte index 0..text length, on a character boundary
    int top_row = 0;       // first row shown
    bool editable = true;
    bool wrap = true;
    bool accept_tab = true;
    bool accept_return = true;
    int inner_pad = 6;
    int max_length = 0;  // when positive, a new text is cut to this many bytes
    // Per logical line, the share its bar shows (0..1); lines beyond the
    // vector and negative values get none.
    std::vector<float> line_bars;
    Srgb bg_color, disabled_bg, focus_color, disabled_text, cursor_color;
    Srgb accent_color;     // the bars are this blended into the face
    Srgb current_color;    // the current line of a read-only view with the focus
    Srgb indicator_color;  // the scroll indicator
    std::function<void()> on_change;              // after every edit
    std::function<void(int line)> on_activate;    // double click on a line; Return when read-only
    // Button 3 on a line (-1: below the text); the cursor moves to that line first.
    std::function<void(int line, int x, int y)> on_context;

    // Colours from the active theme, or the built-in light ones.
    GtkTextView();

    // A new text (cut to max_length, never inside a character), shown from its start.
    void set_text(std::string s);

    // Rows of the current text as (start, length); line feeds are in no row.
    void build_lines(std::vector<std::pair<int, int>>& rows);
    int visible_rows() const;
    int pad_px() const;
    void ensure_cursor_visible();

    // The logical line of the cursor (0 for the first).
    int current_line() const;
    // The logical line shown at window point (x, y); -1 outside the view or
    // below the last row.
    int line_at(int x, int y) const;
    int line_count() const;
    // Byte offset where a logical line (0 <= line < line_count()) starts.
    int line_start(int line) const;
    // Puts the cursor at the start of a logical line and scrolls it into sight.
    void set_current_line(int line);
    // The colour the bars are drawn in behind the text: the accent blended
    // into the face as far as the text stays readable. Under the text each
    // bar ends in two pixel rows of the accent itself.
    Srgb bar_color() const;

    // Button 1 places the cursor, buttons 4 and 5 scroll three rows, 3 asks
    // for the context menu. Without an event time no double click is seen.
    bool on_button_press(int x, int y, unsigned button);
    bool on_button_press(int x, int y, unsigned button, Time time);
    // text is the UTF-8 a key typed; read only for insertions.
    bool on_key(KeySym keysym, const char* text);
    void draw();

private:
    struct Layout {
        std::string text;  // what the rows were made from
        int width = -1;
        bool wrap = true;
        XFontStruct* font = nullptr;
        bool font_known = false;
        std::vector<std::pair<int, int>> rows;
        std::vector<int> row_line;    // logical line of each row
        std::vector<int> line_first;  // first row of each logical line
    };
    mutable Layout layout_;
    int last_press_line_ = -1;
    Time last_press_time_ = 0;
    bool last_press_timed_ = false;

    SStyle style() const;
    int row_height(const SStyle& s) const;
    const Layout& layout() const;
    void lay_out(Layout& l, XFontStruct* font, int width) const;
    int cursor_row() const;
    int cursor_row(const Layout& l) const;
    int max_top_row() const;
    bool scroll_by(int rows);
    bool move_line(bool down);
    bool edit(KeySym keysym, const char* typed);
    // Both take the layout draw() already has: each lookup compares the whole text.
    void draw_line_marks(const Layout& l, int p, int n, int lh);
    void draw_indicator(const Layout& l, int p, int n, int lh);
};
