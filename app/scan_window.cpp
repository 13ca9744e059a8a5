#include "app/scan_window.h"
#include "app/window_widgets.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstdio>

#include "app/app_state.h"
#include "app/gui_actions.h"
#include "app/selection_paste.h"
#include "app/window_listing.h"
#include "app/window_treemap.h"
#include "app/selftest.h"
#include "app/window_clipboard.h"
#include "app/window_opener.h"
#include "base/exit_status.h"
#include "framework/ql_sampler.h"
#include "framework/ql_theme.h"
#include "widgets/card_backdrop.h"
#include "widgets/control_metrics.h"
#include "widgets/draw_cache.h"
#include "widgets/painted_area.h"
#include "widgets/popup_menu.h"
#include "widgets/utf8_text.h"
#include "widgets/retained_scene.h"

GtkLabel *g_dir_label, *g_top_label, *g_minsize_label, *g_depth_label, *g_tree_label;
GtkLabel *g_status_label, *g_summary_label;
GtkEntry *g_dir_entry, *g_top_entry, *g_minsize_entry, *g_depth_entry;
GtkCheckButton* g_tree_check;
GtkLabel* g_exclude_label;
GtkEntry* g_exclude_entry;
GtkCheckButton *g_disk_usage_check, *g_no_follow_check, *g_one_fs_check;
GtkButton *g_scan_button, *g_selftest_button, *g_mock_button, *g_up_button;
GtkTextView* g_view;
GtkListView* g_list;
GtkEntry* g_focused_entry;

namespace {

// Key press, button press and release, pointer motion, exposure, structure.
const long kEventMask = 0x2804D;
// Named whole up to its charset: Xlib reads the locale files to fill in a
// name that ends in "-*", which costs the first frame most of a millisecond.
const char* const kFont = "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1";

WindowSession g_session;  // what the actions remember, handed to each
Atom g_wm_delete = 0;
Atom g_wm_ping = 0;
bool g_close_asked = false;  // the window was closed while work ran
GtkMenu* g_menu = nullptr;   // the view's context menu: Copy path, Open
GtkMenu* g_confirm = nullptr;  // a removal's confirmation: what goes, No (the default) and Yes
Time g_last_time = CurrentTime;  // of the last key or button event, for the selections
// The example shown at launch is scanned on a thread of its own while the
// first frame draws the form above the status line, which needs nothing of
// it. Its tree (and the stop signals with it) waits until that frame is out:
// removing it takes longer than scanning it.
struct LaunchExample {
    std::unique_ptr<ExampleData> data;  // until its tree is removed
    std::thread scan;
    bool shown = false;
    ~LaunchExample() {
        if (scan.joinable()) scan.join();  // a caller that never drew
    }
};
LaunchExample g_launch;
// How often the window looks at its events while work runs.
const std::chrono::milliseconds kBusyPoll(10);
unsigned long g_background = 0;  // what XClearWindow paints

const char* const kSampleText =
    "The quick brown fox jumps over the lazy dog.\nPack my box with five dozen liquor jugs.\n\n"
    "Type here: lines wrap at the window edge,\nthe arrow keys walk the cursor, and the\n"
    "view scrolls to keep the cursor in sight.";

Srgb palette(int slot) {
    const QlRgb8& c = g_theme->palette[slot];
    return Srgb{c.r, c.g, c.b};
}

unsigned long background_pixel(int scr) {
    if (!g_theme) return WhitePixel(g_display, scr);
    Srgb bg = palette(kQlBackground);
    return xf::alloc_color_cached(g_display, scr, bg.r, bg.g, bg.b);
}

void register_styles(SStyle_Manager& styles) {
    if (g_theme)
        styles.add_style_ex("default", palette(kQlSurface), palette(kQlBorder), palette(kQlText), palette(kQlText),
                            6, 1, kFont);
    else
        styles.add_style_ex("default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20}, 6, 1, kFont);
    styles.add_style_ex("dark", {45, 45, 48}, {20, 20, 22}, {200, 200, 200}, {240, 240, 240}, 6, 1, kFont);
    styles.set_current("default");
}

// The form, row by row in drawing order: the order in which the controls
// are created, drawn and offered events. Rectangles as corners.
enum class Kind { kLabel, kEntry, kCheck, kButton, kView, kList };

// How a row follows a window larger than the form: its right edge with the
// width, its bottom edge with the height, the whole row down with it, or
// the whole row right (what sits right of a field that widens).
enum Stretch : unsigned { kFixed = 0, kWide = 1, kTall = 2, kDown = 4, kRight = 8 };

struct Control {
    Kind kind;
    void* global;      // the named global (a pointer to the widget's type) this row fills
    const char* text;  // a label's or button's text, an entry's placeholder
    int x0, y0, x1, y1;  // at the form's size, kFormWidth x kFormHeight
    bool cleared;      // a line whose old text the redraw wipes first
    unsigned stretch = kFixed;
};

// The form's size: the default window size and the smallest the window may get.
const int kFormWidth = 760, kFormHeight = 600;
// The switches' row lies below the Tree box; everything under it is this much lower.
const int kSwitchesY = 202, kBelow = 40;

Control label_row(GtkLabel** g, const char* text, int x0, int y0, int x1, int y1) {
    return Control{Kind::kLabel, g, text, x0, y0, x1, y1, false, kFixed};
}
// A status or summary line, as wide as the window.
Control line_row(GtkLabel** g, int y0, unsigned stretch) {
    return Control{Kind::kLabel, g, "", 20, y0, 740, y0 + 22, true, kWide | stretch};
}
Control entry_row(GtkEntry** g, const char* placeholder, int y0) {
    return Control{Kind::kEntry, g, placeholder, 145, y0, 740, y0 + 32, false, kWide};
}
Control button_row(GtkButton** g, const char* text, int x0, int x1) {
    return Control{Kind::kButton, g, text, x0, 202 + kBelow, x1, 236 + kBelow, false, kFixed};
}
Control switch_row(GtkCheckButton** g, const char* text, int x0, int x1) {
    return Control{Kind::kCheck, g, text, x0, kSwitchesY + 1, x1, kSwitchesY + 31, false, kRight};
}

const Control kForm[] = {
    label_row(&g_dir_label, "Directory:", 20, 17, 135, 39),
    label_row(&g_top_label, "Top N:", 20, 55, 135, 77),
    label_row(&g_minsize_label, "Min size:", 20, 93, 135, 115),
    label_row(&g_depth_label, "Depth:", 20, 131, 135, 153),
    label_row(&g_tree_label, "Tree:", 20, 168, 135, 190),
    entry_row(&g_dir_entry, "directory to scan (empty = .)", 12),
    entry_row(&g_top_entry, "directories to list (empty = 10)", 50),
    entry_row(&g_minsize_entry, "skip directories smaller than SIZE, e.g. 10M (empty = 0)", 88),
    entry_row(&g_depth_entry, "tree depth (empty = 2)", 126),
    Control{Kind::kCheck, &g_tree_check, "Tree view (--tree, uses Depth)", 145, 164, 565, 194, false, kFixed},
    label_row(&g_exclude_label, "Exclude:", 20, kSwitchesY + 5, 135, kSwitchesY + 27),
    Control{Kind::kEntry, &g_exclude_entry, "e.g. .git *.o (empty = none)", 145, kSwitchesY, 382, kSwitchesY + 32,
            false, kWide},
    switch_row(&g_disk_usage_check, "Disk usage", 392, 492),
    switch_row(&g_no_follow_check, "No follow", 502, 595),
    switch_row(&g_one_fs_check, "One file system", 605, 740),
    button_row(&g_scan_button, "Scan", 20, 170),
    button_row(&g_selftest_button, "Run selftest", 180, 360),
    button_row(&g_mock_button, "Show example data", 370, 580),
    button_row(&g_up_button, "Up", 590, 740),
    line_row(&g_status_label, 246 + kBelow, kFixed),
    Control{Kind::kView, &g_view, kSampleText, 20, 274 + kBelow, 740, 512 + kBelow, false, kWide | kTall},
    Control{Kind::kList, &g_list, "", 20, 274 + kBelow, 740, 512 + kBelow, false, kWide | kTall},
    line_row(&g_summary_label, 520 + kBelow, kDown),
};

// Calls f with the widget of row c, as its own type.
template <class F>
auto visit(const Control& c, F&& f) {
    switch (c.kind) {
    case Kind::kLabel:
        return f(**static_cast<GtkLabel**>(c.global));
    case Kind::kEntry:
        return f(**static_cast<GtkEntry**>(c.global));
    case Kind::kCheck:
        return f(**static_cast<GtkCheckButton**>(c.global));
    case Kind::kButton:
        return f(**static_cast<GtkButton**>(c.global));
    case Kind::kView:
        break;
    case Kind::kList:
        return f(**static_cast<GtkListView**>(c.global));
    }
    return f(**static_cast<GtkTextView**>(c.global));
}

int g_width = kFormWidth, g_height = kFormHeight;  // the window's size as last seen

// Where row c lies in the window as it is now: never smaller than the form.
template <class W>
void place(W& w, const Control& c) {
    const int dx = std::max(0, g_width - kFormWidth), dy = std::max(0, g_height - kFormHeight);
    w.x0 = c.x0 + (c.stretch & kRight ? dx : 0);
    w.y0 = c.y0 + (c.stretch & kDown ? dy : 0);
    w.x1 = c.x1 + (c.stretch & (kWide | kRight) ? dx : 0);
    w.y1 = c.y1 + (c.stretch & (kTall | kDown) ? dy : 0);
}

void lay_out(int width, int height) {
    g_width = width;
    g_height = height;
    for (const Control& c : kForm) visit(c, [&](auto& w) { place(w, c); });
}

void set_up(GtkLabel& l, const Control& c) { l.label = c.text; }

// The field a paste was asked for, which the answer goes to.
GtkEntry* g_paste_entry = nullptr;
// Longer than any path or list of patterns a user types.
const int kFieldBytes = 4096;

// A field copies to CLIPBOARD, offers its selection as PRIMARY and pastes
// either through the window's selections.
void connect_selections(GtkEntry& e) {
    e.max_length = kFieldBytes;
    e.on_copy = [](const std::string& s) {
        selection_offer(g_display, g_window, XInternAtom(g_display, "CLIPBOARD", False), s, g_last_time);
    };
    e.on_selection = [](const std::string& s) { selection_offer(g_display, g_window, XA_PRIMARY, s, g_last_time); };
    e.on_paste = [&e](bool primary) {
        g_paste_entry = &e;
        paste_request(g_display, g_window, primary ? XA_PRIMARY : XInternAtom(g_display, "CLIPBOARD", False),
                      g_last_time);
    };
}

void set_up(GtkEntry& e, const Control& c) {
    e.placeholder = c.text;
    e.set_text("");
    connect_selections(e);
}
void set_up(GtkButton& b, const Control& c) { b.label = c.text; }
void set_up(GtkCheckButton& b, const Control& c) {
    b.label = c.text;
    if (g_theme) b.box_color = palette(kQlSurface);
    b.checked = true;
    b.set_checked(false);
}
void set_up(GtkListView& l, const Control&) { l.visible = false; }
void set_up(GtkTextView& v, const Control& c) {
    v.text = c.text;
    v.editable = false;
    if (g_theme) v.bg_color = palette(kQlSurface);
}

void create_widgets() {
    for (const Control& c : kForm) {
        switch (c.kind) {
        case Kind::kLabel:
            *static_cast<GtkLabel**>(c.global) = new GtkLabel;
            break;
        case Kind::kEntry:
            *static_cast<GtkEntry**>(c.global) = new GtkEntry;
            break;
        case Kind::kCheck:
            *static_cast<GtkCheckButton**>(c.global) = new GtkCheckButton;
            break;
        case Kind::kButton:
            *static_cast<GtkButton**>(c.global) = new GtkButton;
            break;
        case Kind::kView:
            *static_cast<GtkTextView**>(c.global) = new GtkTextView;
            break;
        case Kind::kList:
            *static_cast<GtkListView**>(c.global) = new GtkListView;
            break;
        }
        visit(c, [&](auto& w) {
            attach_to_window(w);
            place(w, c);
            set_up(w, c);
        });
    }
}

template <class W>
void set_focused(W& w, bool on) {
    w.focused = on;
}
void set_focused(GtkLabel&, bool) {}

// The context menu's items over a report; a listing adds the removals.
const size_t kReportItems = 6;

RemovalPlan g_pending_removal;  // what the confirmation open asks about

// Opens the confirmation over the window's middle, No chosen: Return or
// Escape answers No, Down and Return or a click on the last item Yes.
void ask_removal(const RemovalPlan& p, const std::string& before) {
    g_pending_removal = p;
    g_confirm->items = removal_question_lines(p);
    g_confirm->items[0] = before + g_confirm->items[0];
    const int no = static_cast<int>(g_confirm->items.size());
    g_confirm->items.push_back("No");
    g_confirm->items.push_back(p.action == RemovalAction::trash ? "Yes, move to the trash" : "Yes, delete permanently");
    g_confirm->popup(g_width / 5, g_height / 3, g_width, g_height);
    g_confirm->hover = no;
}

void start_removal(RemovalAction action) {
    RemovalPlan p;
    if (!treemap_pick_for_removal(g_session)) return;
    if (plan_listing_removal(g_session, action, p)) ask_removal(p, std::string());
}

void install_actions() {
    g_scan_button->on_click = [] {
        run_gui_action(g_session);
        draw_all();
    };
    g_selftest_button->on_click = [] {
        run_selftest_action(g_session);
        draw_all();
    };
    g_mock_button->on_click = [] {
        show_mock(g_session, "mock data");
        draw_all();
    };
    g_up_button->on_click = [] {
        go_up(g_session);
        draw_all();
    };
    g_dir_entry->on_activate = g_scan_button->on_click;
    g_exclude_entry->on_activate = g_scan_button->on_click;
    for (GtkCheckButton* b : {g_disk_usage_check, g_no_follow_check, g_one_fs_check})
        b->on_click = [] {
            switches_changed(g_session);
            draw_all();
        };
    g_view->on_activate = [](int line) { open_line(g_session, line); };
    g_list->on_activate = [](size_t entry) { open_entry(g_session, g_session.rows[entry]); };
    connect_listing(g_session);
    for (GtkEntry* e : {g_top_entry, g_minsize_entry, g_depth_entry})
        e->on_activate = [] {
            report_choices_changed(g_session);
            draw_all();
        };
    g_tree_check->on_click = [] {
        report_choices_changed(g_session);
        draw_all();
    };
    g_menu = new GtkMenu;
    attach_to_window(*g_menu);
    g_menu->items = {"Copy path", "Open", "Listing or report (Ctrl+L)", "Treemap or listing (Ctrl+T)", "By type",
                     "Treemap colours: by type or entry"};
    g_menu->on_choose = [](int item) {
        if (listing_face_menu(g_session, item, g_last_time)) return;
        if (item == 0) copy_current_directory(g_session, g_last_time);
        if (item == 1) open_current_directory(g_session);
        if (item == 2) toggle_listing(g_session);
        if (item == 6) start_removal(RemovalAction::trash);
        if (item == 7) start_removal(RemovalAction::erase);
    };
    g_view->on_context = [](int, int x, int y) {
        g_menu->items.resize(kReportItems);
        g_menu->popup(x, y, g_width, g_height);
    };
    g_list->on_context = [](int x, int y) {
        g_menu->items.resize(kReportItems);
        g_menu->items.insert(g_menu->items.end(), {"Move to the trash (Delete)", "Delete permanently (Shift+Delete)"});
        g_menu->popup(x, y, g_width, g_height);
    };
    g_treemap->on_context = g_list->on_context;  // the removals take the rectangle picked
    g_confirm = new GtkMenu;
    attach_to_window(*g_confirm);
    g_confirm->on_choose = [](int item) {
        if (item != static_cast<int>(g_confirm->items.size()) - 1) {
            g_status_label->label = "nothing removed";
            return;
        }
        RemovalPlan instead = carry_out_listing_removal(g_session, g_pending_removal);
        if (instead.offered) ask_removal(instead, "No trash can take it. ");
    };
    g_confirm->on_close = [] { g_status_label->label = "nothing removed"; };
}

int row_of(const void* global) {
    for (int i = 0; i < static_cast<int>(sizeof kForm / sizeof kForm[0]); ++i)
        if (kForm[i].global == global) return i;
    return -1;
}

// The control that has the keys: an index into kForm, or -1.
int g_focus = -1;

// The report view and the listing share a place and the focus: the one shown takes it.
bool is_view(const Control& c) { return c.kind == Kind::kView || c.kind == Kind::kList; }
bool shown(const Control& c) {
    if (c.kind == Kind::kView) return g_view->visible;
    return c.kind != Kind::kList || g_list->visible;
}
bool focusable(const Control& c) { return c.kind != Kind::kLabel; }
// The row that has the keys now: the shown one of the two views.
int focus_row() {
    if (g_focus < 0 || !is_view(kForm[g_focus]) || shown(kForm[g_focus])) return g_focus;
    return row_of(kForm[g_focus].kind == Kind::kView ? static_cast<const void*>(&g_list)
                                                     : static_cast<const void*>(&g_view));
}

// Gives row i the keys: only it shows a focus ring (and a field its cursor).
void set_focus(int i) {
    g_focus = i;
    g_focused_entry = nullptr;
    for (int k = 0; k < static_cast<int>(sizeof kForm / sizeof kForm[0]); ++k) {
        const Control& c = kForm[k];
        if (!focusable(c)) continue;
        visit(c, [&](auto& w) { set_focused(w, k == i || (i >= 0 && is_view(c) && is_view(kForm[i]))); });
        if (k == i && c.kind == Kind::kEntry) g_focused_entry = *static_cast<GtkEntry**>(c.global);
    }
}

// Tab and Shift+Tab: the next or previous control in the table's order.
void cycle_focus(int step) {
    const int n = static_cast<int>(sizeof kForm / sizeof kForm[0]);
    int i = g_focus;
    for (int tries = 0; tries < n; ++tries) {
        i = ((i < 0 ? (step > 0 ? -1 : 0) : i) + step + n) % n;
        if (focusable(kForm[i]) && shown(kForm[i])) break;
    }
    set_focus(i);
}

// What a row's widget does with an event; labels take none.
bool offer_key(GtkLabel&, KeySym, const char*, unsigned) { return false; }
bool offer_key(GtkEntry& e, KeySym keysym, const char* text, unsigned state) { return e.on_key(keysym, text, state); }
template <class W>
bool offer_key(W& w, KeySym keysym, const char* text, unsigned) {
    return w.on_key(keysym, text);
}
bool offer_key(GtkListView& l, KeySym keysym, const char* text, unsigned state) {
    return l.on_key(keysym, text, state, g_last_time);
}
bool offer_press(GtkLabel&, const XButtonEvent&) { return false; }
bool offer_press(GtkListView& l, const XButtonEvent& ev) { return l.on_button_press(ev.x, ev.y, ev.button, ev.time); }
bool offer_press(GtkTextView& v, const XButtonEvent& ev) { return v.on_button_press(ev.x, ev.y, ev.button, ev.time); }
template <class W>
bool offer_press(W& w, const XButtonEvent& ev) {
    return w.on_button_press(ev.x, ev.y, ev.button);
}
bool offer_release(GtkLabel&, const XButtonEvent&) { return false; }
bool offer_release(GtkListView& l, const XButtonEvent& ev) { return l.on_button_release(ev.x, ev.y, ev.button); }
bool offer_release(GtkTextView&, const XButtonEvent&) { return false; }
bool offer_release(GtkButton& b, const XButtonEvent& ev) { return b.on_button_release(ev.x, ev.y, ev.button); }
bool offer_release(GtkCheckButton& b, const XButtonEvent& ev) {
    return b.pressed && b.on_button_release(ev.x, ev.y, ev.button);
}
bool offer_release(GtkEntry& e, const XButtonEvent& ev) {
    return ev.button == 1 && e.on_button_release(ev.x, ev.y, ev.button);
}

// Keys that act on the report whichever control has the focus.
bool window_key(KeySym keysym, unsigned state) {
    const bool alt = state & Mod1Mask;
    const bool ctrl = state & ControlMask;
    // Latin-1 keysyms are their characters.
    if (ctrl && (keysym == 'c' || keysym == 'C')) {
        copy_current_directory(g_session, g_last_time);
        return true;
    }
    if (ctrl && (keysym == 'l' || keysym == 'L')) {
        toggle_listing(g_session);
        return true;
    }
    if (ctrl && (keysym == 't' || keysym == 'T')) {
        toggle_treemap(g_session);
        return true;
    }
    if (ctrl && (keysym == 'o' || keysym == 'O')) {
        open_current_directory(g_session);
        return true;
    }
    if (keysym == XK_Tab || keysym == XK_ISO_Left_Tab) {
        cycle_focus(keysym == XK_ISO_Left_Tab || (state & ShiftMask) ? -1 : 1);
        return true;
    }
    if (alt && (keysym == XK_Left)) {
        go_back(g_session);
        return true;
    }
    if (alt && (keysym == XK_Right)) {
        go_forward(g_session);
        return true;
    }
    if (alt && (keysym == XK_Up)) {
        go_up(g_session);
        return true;
    }
    return false;
}

bool key_press(XKeyEvent& ev) {
    char lookup[32] = {0};
    KeySym keysym = 0;
    int n = XLookupString(&ev, lookup, 31, &keysym, nullptr);
    lookup[n > 0 && n < 32 ? n : 0] = '\0';
    g_last_time = ev.time;
    if (g_menu->open) return g_menu->on_key(keysym, lookup);
    if (g_confirm->open) return g_confirm->on_key(keysym, lookup);
    // A field's own Control chords come first: Ctrl+C copies its selection
    // when it has one, and the line's path otherwise.
    if (g_focused_entry && (ev.state & ControlMask) && g_focused_entry->on_key(keysym, "", ev.state)) return true;
    if (window_key(keysym, ev.state)) return true;
    if (g_focus < 0) return false;
    const Control& c = kForm[focus_row()];
    if (is_view(c) && keysym == XK_BackSpace) {
        go_up(g_session);
        return true;
    }
    if (is_view(c) && (g_list->visible || treemap_shown(g_session)) && (keysym == XK_Delete || keysym == XK_KP_Delete)) {
        start_removal(ev.state & ShiftMask ? RemovalAction::erase : RemovalAction::trash);
        return true;
    }
    // Space marks the selected entry and moves on, as in the terminal browser.
    if (is_view(c) && g_list->visible && keysym == XK_space && g_list->count > 0) {
        toggle_listing_mark(g_session, g_session.rows[g_list->selected]);
        if (g_list->on_move) g_list->on_move(1);
        return true;
    }
    const std::string text = xf::keysym_utf8(keysym, lookup);
    if (is_view(c) && listing_face_key(g_session, keysym, text.c_str(), ev.state, ev.time)) return true;
    return visit(c, [&](auto& w) { return offer_key(w, keysym, text.c_str(), ev.state); });
}

template <class W>
bool within(const W& w, int x, int y) {
    return x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1;
}

// A press anywhere on a field, its edges included, gives it the keys; a
// press taken by another control gives that one the keys.
bool button_press(const XButtonEvent& ev) {
    g_last_time = ev.time;
    if (g_menu->open) return g_menu->on_button_press(ev.x, ev.y, ev.button);
    if (g_confirm->open) return g_confirm->on_button_press(ev.x, ev.y, ev.button);
    if (listing_face_press(g_session, ev)) {
        if (g_focus < 0 || !is_view(kForm[g_focus])) set_focus(row_of(&g_list));
        return true;
    }
    // Ctrl+click marks the entry under the pointer, the selection staying where it is.
    if (g_list->visible && ev.button == 1 && (ev.state & ControlMask)) {
        const long row = g_list->row_at(ev.x, ev.y);
        if (row >= 0) {
            set_focus(row_of(&g_list));
            toggle_listing_mark(g_session, g_session.rows[static_cast<size_t>(row)]);
            return true;
        }
    }
    for (int i = 0; i < static_cast<int>(sizeof kForm / sizeof kForm[0]); ++i) {
        const Control& c = kForm[i];
        const bool on_field =
            c.kind == Kind::kEntry && within(**static_cast<GtkEntry**>(c.global), ev.x, ev.y);
        const int before = g_focus;
        // The middle button pastes into a field, which then has the keys.
        const bool takes_focus = ev.button == 1 || (on_field && ev.button == 2);
        if (on_field && takes_focus) set_focus(i);
        if (visit(c, [&](auto& w) { return offer_press(w, ev); })) {
            // A handler may have moved the focus on (a double click opening a directory).
            if (takes_focus && g_focus == before) set_focus(i);
            return true;
        }
        if (on_field && takes_focus) return true;
    }
    return false;
}

// A press on the check box ends at the box: the release goes nowhere else.
bool button_release(const XButtonEvent& ev) {
    if (listing_face_release(g_session, ev)) return true;
    for (const Control& c : kForm) {
        if (c.kind == Kind::kCheck && (*static_cast<GtkCheckButton**>(c.global))->pressed)
            return (*static_cast<GtkCheckButton**>(c.global))->on_button_release(ev.x, ev.y, ev.button);
        if (visit(c, [&](auto& w) { return offer_release(w, ev); })) return true;
    }
    return false;
}

bool motion(const XMotionEvent& ev) {
    if (g_menu->open) return g_menu->on_motion(ev.x, ev.y);
    if (g_confirm->open) return g_confirm->on_motion(ev.x, ev.y);
    if (g_list->dragging()) return g_list->on_motion(ev.x, ev.y);
    if (listing_face_motion(g_session, ev)) return true;
    for (const Control& c : kForm) {
        if (c.kind != Kind::kEntry) continue;
        GtkEntry* e = *static_cast<GtkEntry**>(c.global);
        if (e->dragging && e->on_motion(ev.x, ev.y)) return true;
    }
    return false;
}

// The window got another size: the rows that stretch follow it.
bool resized(const XConfigureEvent& e) {
    if (e.window != g_window || (e.width == g_width && e.height == g_height)) return false;
    lay_out(e.width, e.height);
    return true;
}

bool is_close(const XEvent& ev) {
    return ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == g_wm_delete;
}

// A window manager's _NET_WM_PING goes back to the root window: the window
// still takes its events, during a scan too. An answer from the event loop
// also says that every event sent before the ping has been handled.
void answer_ping(const XEvent& ev) {
    if (ev.type != ClientMessage || static_cast<Atom>(ev.xclient.data.l[0]) != g_wm_ping) return;
    XEvent pong = ev;
    pong.xclient.window = DefaultRootWindow(g_display);
    XSendEvent(g_display, pong.xclient.window, False, SubstructureNotifyMask | SubstructureRedirectMask, &pong);
    XFlush(g_display);
}

void answer_expose(const XExposeEvent& e) {
    if (!xf::retained_present(g_display, g_window, e.x, e.y, e.width, e.height)) draw_all();
}

// While work runs: what a user may still do with the window.
void busy_event(const XEvent& ev, std::atomic<bool>& stop) {
    if (ev.type == Expose) answer_expose(ev.xexpose);
    if (ev.type == ConfigureNotify && resized(ev.xconfigure)) draw_all();
    if (ev.type == SelectionRequest) clipboard_answer(g_display, ev.xselectionrequest);
    answer_ping(ev);
    if (is_close(ev)) {
        g_close_asked = true;
        stop = true;
    }
    if (ev.type == KeyPress) {
        XKeyEvent key = ev.xkey;
        KeySym keysym = 0;
        char text[32];
        XLookupString(&key, text, sizeof text - 1, &keysym, nullptr);
        if (keysym == XK_Escape) stop = true;
    }
    if (ev.type == ButtonPress && ev.xbutton.button == 1) {
        const GtkButton& b = *g_scan_button;
        if (xf::control_hit(ev.xbutton.x, ev.xbutton.y, b.x0, b.y0, b.x1, b.y1)) stop = true;
    }
}

// Shows the launch example once its scan is over; nothing else may show a
// report before it.
void show_launch_example() {
    if (g_launch.shown || !g_launch.data) return;
    if (g_launch.scan.joinable()) g_launch.scan.join();
    show_example(g_session, "mock data (launch)", g_launch.data->take_report());
    g_launch.shown = true;
}

void remove_launch_example() {
    show_launch_example();
    g_launch.data.reset();
}

int close_window() {
    remove_launch_example();
    print_echo(g_session);  // an action that ended with the window keeps its echo
    opener_display_closing();
    ql_common_display_closing();  // a capture still due must not meet a closed display
    XCloseDisplay(g_display);
    delete g_styles;
    g_styles = nullptr;
    return kExitOk;
}

template <class W>
void clear_box(const W& w) {
    XClearArea(g_display, g_window, w.x0, w.y0, static_cast<unsigned>(w.x1 - w.x0), static_cast<unsigned>(w.y1 - w.y0),
               False);
}

}  // namespace

void draw_all() {
    XClearWindow(g_display, g_window);
    // The cards blend over a copy of the frame kept here rather than over
    // pixels read back from the server; what else a widget paints is forgotten.
    xf::card_backdrop_begin(g_display, g_window, g_background);
    for (const Control& c : kForm) {
        if (c.global == &g_status_label) show_launch_example();
        visit(c, [&](auto& w) {
            if (c.cleared) clear_box(w);
            w.draw();
            xf::PaintedArea a = xf::painted_area(w);
            xf::card_backdrop_forget(a.x0, a.y0, a.x1, a.y1);
        });
    }
    draw_listing_faces();
    if (g_menu && g_menu->open) g_menu->draw();
    if (g_confirm && g_confirm->open) g_confirm->draw();
    xf::card_backdrop_end();
    XFlush(g_display);
    remove_launch_example();  // the first frame is on its way
    print_echo(g_session);
    xf::retained_capture(g_display, g_window);
}

bool gui_open(const RunOptions& preset) {
    g_display = XOpenDisplay(nullptr);
    if (!g_display) {
        std::fputs("hoardix: cannot open display\n", stderr);
        return false;
    }
    int scr = DefaultScreen(g_display);
    int x = 20, y = 20;
    unsigned width = g_opts.width ? static_cast<unsigned>(g_opts.width) : kFormWidth;
    unsigned height = g_opts.height ? static_cast<unsigned>(g_opts.height) : kFormHeight;
    if (g_opts.fullscreen) {
        x = y = 0;
        width = static_cast<unsigned>(DisplayWidth(g_display, scr) - 2);
        height = static_cast<unsigned>(DisplayHeight(g_display, scr) - 2);
    }
    g_background = background_pixel(scr);
    g_window = XCreateSimpleWindow(g_display, RootWindow(g_display, scr), x, y, width, height, 1,
                                   BlackPixel(g_display, scr), g_background);

    // Before the window is named and mapped: with a log or a screenshot asked
    // for, the CSV log opens (or the process ends with status 2), the signal
    // handlers go in and the sampler thread starts.
    ql_start_common(g_display, g_window, g_opts, "hoardix");

    XStoreName(g_display, g_window, "hoardix - util_formdeck");
    XSelectInput(g_display, g_window, kEventMask);
    // One round trip for all three: XSetWMProtocols finds WM_PROTOCOLS known.
    char delete_name[] = "WM_DELETE_WINDOW", ping_name[] = "_NET_WM_PING", protocols_name[] = "WM_PROTOCOLS";
    char* names[] = {delete_name, ping_name, protocols_name};
    Atom atoms[3];
    XInternAtoms(g_display, names, 3, False, atoms);
    g_wm_delete = atoms[0];
    g_wm_ping = atoms[1];
    Atom protocols[] = {g_wm_delete, g_wm_ping};  // the Windows frame closes with the first
    XSetWMProtocols(g_display, g_window, protocols, 2);
    XMapWindow(g_display, g_window);

    g_gc = DefaultGC(g_display, scr);
    g_styles = new SStyle_Manager;
    g_styles->display = g_display;
    g_styles->window = g_window;
    g_styles->screen = scr;
    g_styles->gc = g_gc;
    register_styles(*g_styles);

    // The form is the smallest the window may get; a larger one stretches it.
    XSizeHints hints = {};
    hints.flags = PMinSize;
    hints.min_width = kFormWidth;
    hints.min_height = kFormHeight;
    XSetWMNormalHints(g_display, g_window, &hints);
    g_width = static_cast<int>(width);
    g_height = static_cast<int>(height);
    create_widgets();
    create_listing_faces(g_session);
    install_actions();
    preset_form(preset);
    g_session.change = take_preset_change();
    g_launch.data.reset(new ExampleData);  // the stop signals wait here and in the scan's thread
    try {
        g_launch.scan = std::thread([] { g_launch.data->make_and_scan(); });
    } catch (const std::system_error&) {
        g_launch.data->make_and_scan();  // out of threads: scanned here
    }
    set_focus(row_of(&g_dir_entry));  // typing goes to Directory from the start
    // Drawn when the window is first exposed: until then nothing drawn is
    // kept, and that Expose would draw it all again.
    return true;
}

void gui_run_busy(const std::function<void()>& work, std::atomic<bool>& stop, const std::function<void()>& tick) {
    // The wait between looks at the window ends as soon as the work does: a
    // scan ending just after a look would otherwise wait out the poll too.
    std::mutex mu;
    std::condition_variable ended;
    bool done = false;
    std::thread worker([&] {
        work();
        std::lock_guard<std::mutex> lock(mu);
        done = true;
        ended.notify_one();
    });
    for (;;) {
        while (XPending(g_display)) {
            XEvent ev;
            XNextEvent(g_display, &ev);
            busy_event(ev, stop);
        }
        tick();
        std::unique_lock<std::mutex> lock(mu);
        if (ended.wait_for(lock, kBusyPoll, [&] { return done; })) break;
    }
    worker.join();
}

int gui_event_loop() {
    XEvent ev;
    while (true) {
        if (g_close_asked) return close_window();
        // Nothing to draw (a window off the screen is never exposed, a window
        // manager may take its time): the example's tree need not wait. A
        // window shown at once has its Expose queued by now, since the font
        // was asked for after the map and the answer comes after it.
        if (g_launch.data && !XPending(g_display)) remove_launch_example();
        XNextEvent(g_display, &ev);
        // Input meets the form as launched, and may make another scratch
        // tree (the example, the self-test): the launch example's goes first.
        if (ev.type == KeyPress || ev.type == ButtonPress || ev.type == ButtonRelease || ev.type == MotionNotify)
            remove_launch_example();
        bool changed = false;
        switch (ev.type) {
        case KeyPress:
            changed = key_press(ev.xkey);
            break;
        case ButtonPress:
            changed = button_press(ev.xbutton);
            break;
        case ButtonRelease:
            changed = button_release(ev.xbutton);
            break;
        case MotionNotify:
            changed = motion(ev.xmotion);
            break;
        case Expose:
            answer_expose(ev.xexpose);
            break;
        case ClientMessage: {
            int status = 0;
            if (is_close(ev)) return close_window();
            answer_ping(ev);
            if (opener_ended(ev.xclient, status)) {
                show_opener_status(status);
                changed = true;
            }
            break;
        }
        case SelectionRequest:
            clipboard_answer(g_display, ev.xselectionrequest);
            break;
        case SelectionNotify: {
            std::string pasted;
            changed = paste_arrived(g_display, ev.xselection, pasted) && g_paste_entry && g_paste_entry->paste(pasted);
            break;
        }
        case ConfigureNotify:
            changed = resized(ev.xconfigure);
            break;
        default:
            break;
        }
        if (changed) draw_all();
    }
}

WindowSession& gui_session() { return g_session; }

int gui_main(const RunOptions& preset) {
    if (!gui_open(preset)) return kExitNoDisplay;
    return gui_event_loop();
}
