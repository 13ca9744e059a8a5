// A one-line UTF-8 text field: a cursor and a selection anchor as byte
// indexes that move a character at a time, horizontal scrolling that keeps
// the cursor in view, a greyed placeholder while empty, selection by press
// and drag or from the keyboard, editing from the keyboard, the chords of
// the clipboard and an activation handler on Return. Any character but the
// controls can be typed; a chord with Control or Alt never types. The x of
// every character boundary is kept until the text changes, so long texts
// stay quick. Nothing of the editing needs a display: only draw() does.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/srgb.h"
#include "widgets/style.h"

class GtkEntry {
public:
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* style_manager = nullptr;  // not owned
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string type_name = "GtkEntry";
    std::string text = "Sample text";
    std::string style_name;
    bool visible = true;
    bool enabled = true;
    bool focused = false;  // set by a press, never cleared by the entry
    bool pressed = false;
    std::string placeholder = "Type here...";
    int cursor = 0;  // insertion point, 0..text length, on a character boundary
    int anchor = 0;  // other end of the selection; == cursor: none
    int scroll = 0;  // pixels of text scrolled off to the left
    bool dragging = false;  // a mouse selection is in progress
    Srgb bg_color, disabled_bg, focus_color, selection_color, placeholder_color, disabled_text, cursor_color;
    std::function<void()> on_change;    // after every edit made by a key
    std::function<void()> on_activate;  // Return
    // The clipboard belongs to the window: the entry says what goes there
    // and asks for what comes from there, which arrives through paste().
    std::function<void(const std::string&)> on_copy;       // Ctrl+C, Ctrl+X: for CLIPBOARD
    std::function<void(bool primary)> on_paste;            // Ctrl+V, Shift+Insert; primary: a middle click
    std::function<void(const std::string&)> on_selection;  // a selection made: for PRIMARY
    // When positive, the most bytes the text may take: typing and pasting
    // stop there; set_text does not cut.
    int max_length = 0;

    // Colours from the active theme, or the built-in light ones.
    GtkEntry();

    // Replaces the text and puts the cursor at its end.
    void set_text(std::string s);
    // Pixel width of the text up to the character boundary at or before byte i.
    int char_x(int i) const;
    int text_x() const;
    void ensure_cursor_visible();

    // Each returns true when the window must redraw.
    bool on_button_press(int x, int y, unsigned button);
    bool on_motion(int x, int y);
    bool on_button_release(int x, int y, unsigned button);
    // text is the UTF-8 the key typed (xf::keysym_utf8); may be null.
    // state is the event's modifier mask: with Control or Mod1 the key is
    // a command, never a character (AltGr is Mod5 and types).
    bool on_key(KeySym keysym, const char* text, unsigned state = 0);
    // Inserts the first line of what was pasted in place of the selection,
    // without its control characters and cut at max_length; true when the
    // text changed.
    bool paste(const std::string& pasted);
    bool has_selection() const { return anchor != cursor; }
    std::string selected_text() const;
    void select_all();
    void draw();

private:
    // Character boundaries of the text as laid out: byte offset and x.
    struct Layout {
        std::string text;
        XFontStruct* font = nullptr;
        bool known = false;
        std::vector<int> bytes, xs;
    };
    mutable Layout layout_;
    const Layout& layout() const;
    // Index of the boundary at or before byte i.
    size_t boundary_at(const Layout& l, int i) const;
    int pad() const;
    int inner_width() const;
    int position_from(int x) const;
    void delete_selection();
    bool finish_edit();
    // Puts the cursor at to; with extend the anchor stays (a selection grows).
    bool move_to(int to, bool extend);
    bool chord(KeySym keysym, unsigned state);
    // Inserts what may be typed of add in place of the selection, as much as max_length leaves room for.
    bool insert(const std::string& add);
    void selection_made();
};

// An entry of the window's form: (145, y)-(740, y + 32), empty.
GtkEntry* make_entry(const char* placeholder, int y);
