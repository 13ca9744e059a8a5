#include "app/scan_window.h"
#include "app/window_widgets.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>

#include "app/app_state.h"
#include "app/gui_actions.h"
#include "base/exit_status.h"
#include "framework/ql_sampler.h"
#include "framework/ql_theme.h"
#include "widgets/card_backdrop.h"
#include "widgets/painted_area.h"
#include "widgets/retained_scene.h"

GtkLabel *g_dir_label, *g_top_label, *g_minsize_label, *g_depth_label, *g_tree_label;
GtkLabel *g_status_label, *g_summary_label;
GtkEntry *g_dir_entry, *g_top_entry, *g_minsize_entry, *g_depth_entry;
GtkCheckButton* g_tree_check;
GtkButton *g_scan_button, *g_selftest_button, *g_mock_button;
GtkTextView* g_view;
GtkEntry* g_focused_entry;

namespace {

// Key press, button press and release, pointer motion, exposure, structure.
const long kEventMask = 0x2804D;
const char* const kFont = "-misc-fixed-medium-r-normal--13-*";

Atom g_wm_delete = 0;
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
    if (g_theme) {
        Srgb bg = palette(kQlBackground);
        XColor c;
        c.red = static_cast<unsigned short>(bg.r * 257);
        c.green = static_cast<unsigned short>(bg.g * 257);
        c.blue = static_cast<unsigned short>(bg.b * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        if (XAllocColor(g_display, DefaultColormap(g_display, scr), &c)) return c.pixel;
    }
    return WhitePixel(g_display, scr);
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
enum class Kind { kLabel, kEntry, kCheck, kButton, kView };

struct Control {
    Kind kind;
    void* global;      // the named global (a pointer to the widget's type) this row fills
    const char* text;  // a label's or button's text, an entry's placeholder
    int x0, y0, x1, y1;
    bool cleared;      // a line whose old text the redraw wipes first
};

Control label_row(GtkLabel** g, const char* text, int x0, int y0, int x1, int y1, bool cleared = false) {
    return Control{Kind::kLabel, g, text, x0, y0, x1, y1, cleared};
}
Control entry_row(GtkEntry** g, const char* placeholder, int y0) {
    return Control{Kind::kEntry, g, placeholder, 145, y0, 740, y0 + 32, false};
}
Control button_row(GtkButton** g, const char* text, int x0, int x1) {
    return Control{Kind::kButton, g, text, x0, 202, x1, 236, false};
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
    Control{Kind::kCheck, &g_tree_check, "Tree view (--tree, uses Depth)", 145, 164, 565, 194, false},
    button_row(&g_scan_button, "Scan", 20, 170),
    button_row(&g_selftest_button, "Run selftest", 180, 360),
    button_row(&g_mock_button, "Show example data", 370, 580),
    label_row(&g_status_label, "", 20, 246, 740, 268, true),
    Control{Kind::kView, &g_view, kSampleText, 20, 274, 740, 512, false},
    label_row(&g_summary_label, "", 20, 520, 740, 542, true),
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
    }
    return f(**static_cast<GtkTextView**>(c.global));
}

template <class W>
void place(W& w, const Control& c) {
    attach_to_window(w);
    w.x0 = c.x0;
    w.y0 = c.y0;
    w.x1 = c.x1;
    w.y1 = c.y1;
}

void set_up(GtkLabel& l, const Control& c) { l.label = c.text; }
void set_up(GtkEntry& e, const Control& c) {
    e.placeholder = c.text;
    e.set_text("");
}
void set_up(GtkButton& b, const Control& c) { b.label = c.text; }
void set_up(GtkCheckButton& b, const Control& c) {
    b.label = c.text;
    if (g_theme) b.box_color = palette(kQlSurface);
    b.checked = true;
    b.set_checked(false);
}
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
        }
        visit(c, [&](auto& w) {
            place(w, c);
            set_up(w, c);
        });
    }
}

void install_actions() {
    g_scan_button->on_click = [] {
        run_gui_action();
        draw_all();
    };
    g_selftest_button->on_click = [] {
        run_selftest_action();
        draw_all();
    };
    g_mock_button->on_click = [] {
        show_mock("mock data");
        draw_all();
    };
    g_dir_entry->on_activate = g_scan_button->on_click;
}

// What a row's widget does with an event; labels take none.
bool offer_key(GtkLabel&, KeySym, const char*) { return false; }
template <class W>
bool offer_key(W& w, KeySym keysym, const char* text) {
    return w.on_key(keysym, text);
}
bool offer_press(GtkLabel&, const XButtonEvent&) { return false; }
template <class W>
bool offer_press(W& w, const XButtonEvent& ev) {
    return w.on_button_press(ev.x, ev.y, ev.button);
}
bool offer_release(GtkLabel&, const XButtonEvent&) { return false; }
bool offer_release(GtkTextView&, const XButtonEvent&) { return false; }
bool offer_release(GtkButton& b, const XButtonEvent& ev) { return b.on_button_release(ev.x, ev.y, ev.button); }
bool offer_release(GtkCheckButton& b, const XButtonEvent& ev) {
    return b.pressed && b.on_button_release(ev.x, ev.y, ev.button);
}
bool offer_release(GtkEntry& e, const XButtonEvent& ev) {
    return ev.button == 1 && e.on_button_release(ev.x, ev.y, ev.button);
}

bool key_press(XKeyEvent& ev) {
    char text[32] = {0};
    KeySym keysym = 0;
    int n = XLookupString(&ev, text, 31, &keysym, nullptr);
    text[n > 0 && n < 32 ? n : 0] = '\0';
    if (g_focused_entry && g_focused_entry->on_key(keysym, text)) return true;
    for (Kind k : {Kind::kButton, Kind::kCheck, Kind::kView})
        for (const Control& c : kForm)
            if (c.kind == k && visit(c, [&](auto& w) { return offer_key(w, keysym, text); })) return true;
    return false;
}

// Which entry a press in its row focuses, whatever the press hits. The
// entry that had the keys loses its focus ring and cursor, so that only the
// field that takes typing shows them.
void focus_row(int x, int y) {
    for (const Control& c : kForm) {
        if (c.kind != Kind::kEntry || x < c.x0 || x >= c.x1 || y < c.y0 || y >= c.y1) continue;
        GtkEntry* e = *static_cast<GtkEntry**>(c.global);
        if (g_focused_entry && g_focused_entry != e) g_focused_entry->focused = false;
        g_focused_entry = e;
    }
}

bool button_press(const XButtonEvent& ev) {
    focus_row(ev.x, ev.y);
    for (const Control& c : kForm)
        if (visit(c, [&](auto& w) { return offer_press(w, ev); })) return true;
    return false;
}

// A press on the check box ends at the box: the release goes nowhere else.
bool button_release(const XButtonEvent& ev) {
    for (const Control& c : kForm) {
        if (c.kind == Kind::kCheck && (*static_cast<GtkCheckButton**>(c.global))->pressed)
            return (*static_cast<GtkCheckButton**>(c.global))->on_button_release(ev.x, ev.y, ev.button);
        if (visit(c, [&](auto& w) { return offer_release(w, ev); })) return true;
    }
    return false;
}

bool motion(const XMotionEvent& ev) {
    for (const Control& c : kForm) {
        if (c.kind != Kind::kEntry) continue;
        GtkEntry* e = *static_cast<GtkEntry**>(c.global);
        if (e->dragging && e->on_motion(ev.x, ev.y)) return true;
    }
    return false;
}

void clear_box(const Control& c) {
    XClearArea(g_display, g_window, c.x0, c.y0, static_cast<unsigned>(c.x1 - c.x0), static_cast<unsigned>(c.y1 - c.y0),
               False);
}

}  // namespace

void draw_all() {
    XClearWindow(g_display, g_window);
    // The cards blend over a copy of the frame kept here rather than over
    // pixels read back from the server; what else a widget paints is forgotten.
    xf::card_backdrop_begin(g_display, g_window, g_background);
    for (const Control& c : kForm) {
        if (c.cleared) clear_box(c);
        visit(c, [](auto& w) {
            w.draw();
            xf::PaintedArea a = xf::painted_area(w);
            xf::card_backdrop_forget(a.x0, a.y0, a.x1, a.y1);
        });
    }
    xf::card_backdrop_end();
    XFlush(g_display);
    xf::retained_capture(g_display, g_window);
}

bool gui_open() {
    g_display = XOpenDisplay(nullptr);
    if (!g_display) {
        std::fputs("hoardix: cannot open display\n", stderr);
        return false;
    }
    int scr = DefaultScreen(g_display);
    int x = 20, y = 20;
    unsigned width = g_opts.width ? static_cast<unsigned>(g_opts.width) : 760;
    unsigned height = g_opts.height ? static_cast<unsigned>(g_opts.height) : 560;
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
    g_wm_delete = XInternAtom(g_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(g_display, g_window, &g_wm_delete, 1);
    XMapWindow(g_display, g_window);

    g_gc = DefaultGC(g_display, scr);
    g_styles = new SStyle_Manager;
    g_styles->display = g_display;
    g_styles->window = g_window;
    g_styles->screen = scr;
    g_styles->gc = g_gc;
    register_styles(*g_styles);

    create_widgets();
    install_actions();
    show_mock("mock data (launch)");
    draw_all();
    return true;
}

int gui_event_loop() {
    XEvent ev;
    while (true) {
        XNextEvent(g_display, &ev);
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
            changed = !xf::retained_present(g_display, g_window, ev.xexpose.x, ev.xexpose.y, ev.xexpose.width,
                                            ev.xexpose.height);
            break;
        case ClientMessage:
            if (static_cast<Atom>(ev.xclient.data.l[0]) == g_wm_delete) {
                ql_common_display_closing();  // a capture still due must not meet a closed display
                XCloseDisplay(g_display);
                delete g_styles;
                g_styles = nullptr;
                return kExitOk;
            }
            break;
        default:
            break;
        }
        if (changed) draw_all();
    }
}

int gui_main() {
    if (!gui_open()) return kExitNoDisplay;
    return gui_event_loop();
}
