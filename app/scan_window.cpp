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

// The form's entries and the button row, in layout order: the order in
// which they are offered events.
GtkEntry* g_entries[4];
GtkButton* g_buttons[3];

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

void create_widgets() {
    g_dir_label = make_label("Directory:", 20, 17, 115, 22);
    g_top_label = make_label("Top N:", 20, 55, 115, 22);
    g_minsize_label = make_label("Min size:", 20, 93, 115, 22);
    g_depth_label = make_label("Depth:", 20, 131, 115, 22);
    g_tree_label = make_label("Tree:", 20, 168, 115, 22);
    g_dir_entry = make_entry("directory to scan (empty = .)", 12);
    g_top_entry = make_entry("directories to list (empty = 10)", 50);
    g_minsize_entry = make_entry("skip directories smaller than SIZE, e.g. 10M (empty = 0)", 88);
    g_depth_entry = make_entry("tree depth (empty = 2)", 126);

    g_tree_check = new GtkCheckButton;
    attach_to_window(*g_tree_check);
    g_tree_check->x0 = 145;
    g_tree_check->y0 = 164;
    g_tree_check->x1 = 565;
    g_tree_check->y1 = 194;
    g_tree_check->label = "Tree view (--tree, uses Depth)";
    if (g_theme) g_tree_check->box_color = palette(kQlSurface);
    g_tree_check->checked = true;
    g_tree_check->set_checked(false);

    g_scan_button = make_button("Scan", 20, 150);
    g_selftest_button = make_button("Run selftest", 180, 180);
    g_mock_button = make_button("Show example data", 370, 210);
    g_status_label = make_label("", 20, 246, 720, 22);

    g_view = new GtkTextView;
    attach_to_window(*g_view);
    g_view->x0 = 20;
    g_view->y0 = 274;
    g_view->x1 = 740;
    g_view->y1 = 512;
    g_view->text = kSampleText;
    g_view->editable = false;
    if (g_theme) g_view->bg_color = palette(kQlSurface);

    g_summary_label = make_label("", 20, 520, 720, 22);

    GtkEntry* entries[4] = {g_dir_entry, g_top_entry, g_minsize_entry, g_depth_entry};
    std::copy(entries, entries + 4, g_entries);
    GtkButton* buttons[3] = {g_scan_button, g_selftest_button, g_mock_button};
    std::copy(buttons, buttons + 3, g_buttons);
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

bool key_press(XKeyEvent& ev) {
    char text[32] = {0};
    KeySym keysym = 0;
    int n = XLookupString(&ev, text, 31, &keysym, nullptr);
    text[n > 0 && n < 32 ? n : 0] = '\0';
    if (g_focused_entry && g_focused_entry->on_key(keysym, text)) return true;
    for (int i = 0; i < 3; ++i)
        if (g_buttons[i]->on_key(keysym, text)) return true;
    if (g_tree_check->on_key(keysym, text)) return true;
    return g_view->on_key(keysym, text);
}

// Which entry a press in its row focuses, whatever the press hits. The
// entry that had the keys loses its focus ring and cursor, so that only the
// field that takes typing shows them.
void focus_row(int x, int y) {
    if (x < 145 || x > 739) return;
    const int tops[4] = {12, 50, 88, 126};
    for (int i = 0; i < 4; ++i) {
        if (y < tops[i] || y > tops[i] + 31) continue;
        if (g_focused_entry && g_focused_entry != g_entries[i]) g_focused_entry->focused = false;
        g_focused_entry = g_entries[i];
    }
}

bool button_press(const XButtonEvent& ev) {
    int x = ev.x, y = ev.y;
    focus_row(x, y);
    for (int i = 0; i < 4; ++i)
        if (g_entries[i]->on_button_press(x, y, ev.button)) return true;
    if (g_tree_check->on_button_press(x, y, ev.button)) return true;
    for (int i = 0; i < 3; ++i)
        if (g_buttons[i]->on_button_press(x, y, ev.button)) return true;
    return g_view->on_button_press(x, y, ev.button);
}

bool button_release(const XButtonEvent& ev) {
    for (int i = 0; i < 3; ++i)
        if (g_buttons[i]->on_button_release(ev.x, ev.y, ev.button)) return true;
    if (g_tree_check->pressed) return g_tree_check->on_button_release(ev.x, ev.y, ev.button);
    if (ev.button != 1) return false;
    for (int i = 0; i < 4; ++i)
        if (g_entries[i]->on_button_release(ev.x, ev.y, ev.button)) return true;
    return false;
}

bool motion(const XMotionEvent& ev) {
    for (int i = 0; i < 4; ++i)
        if (g_entries[i]->dragging && g_entries[i]->on_motion(ev.x, ev.y)) return true;
    return false;
}

// The server painted w's box, or around it its focus ring: the cards after
// it must not take those pixels for known. A row of the window for the check
// box, whose label is not cut to its box.
template <class W>
void painted(const W& w, int ring) {
    xf::card_backdrop_forget(w.x0 - ring, w.y0 - ring, w.x1 + ring, w.y1 + ring);
}

void painted_row(const GtkCheckButton& c) {
    xf::card_backdrop_forget(0, c.y0 - 2, 1 << 30, c.y1 + 2);
}

void clear_line(const GtkLabel& l) {
    XClearArea(g_display, g_window, l.x0, l.y0, static_cast<unsigned>(l.x1 - l.x0),
               static_cast<unsigned>(l.y1 - l.y0), False);
}

}  // namespace

void draw_all() {
    XClearWindow(g_display, g_window);
    // The cards blend over a copy of the frame kept here rather than over
    // pixels read back from the server.
    xf::card_backdrop_begin(g_display, g_window, g_background);
    for (GtkLabel* l : {g_dir_label, g_top_label, g_minsize_label, g_depth_label, g_tree_label}) {
        l->draw();
        painted(*l, 1);
    }
    for (int i = 0; i < 4; ++i) {
        g_entries[i]->draw();
        painted(*g_entries[i], 2);
    }
    g_tree_check->draw();
    painted_row(*g_tree_check);
    for (int i = 0; i < 3; ++i) {
        g_buttons[i]->draw();
        painted(*g_buttons[i], 2);
    }
    clear_line(*g_status_label);
    g_status_label->draw();
    painted(*g_status_label, 1);
    g_view->draw();
    painted(*g_view, 2);
    clear_line(*g_summary_label);
    g_summary_label->draw();
    painted(*g_summary_label, 1);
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
