// The shared state of the Xlib emulation, for its own source files only.
//
// Every drawable draws into its own 32-bit top-down DIB section through a
// memory device context; nothing is ever drawn on a window's screen DC. The
// buffer reaches the screen in one BitBlt (WM_PAINT, mapping, XFlush), so
// frames never tear and Expose can be answered from memory.
//
// All state is guarded by g_mu, one recursive mutex: every public entry point
// takes it (the few that need no state say so), and helpers declared here run
// only under it.
#pragma once

// <windows.h> first: it uses Xlib's macro names (Status, None) as plain identifiers.
#include <windows.h>

#include "win32/x11_win32.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

static_assert(sizeof(long) == 4, "the Xlib types of this build assume a 32-bit long");
static_assert(sizeof(XEvent) == 96, "XEvent must keep Xlib's size");
static_assert(sizeof(XFontStruct) == 112, "XFontStruct keeps its layout without the extension pointer");

// ---- Records ---------------------------------------------------------------

struct _XDisplay {
    Visual visual;  // first, so that the record's address is also the visual's
    GC default_gc = nullptr;
    unsigned long request = 0;
    std::deque<XEvent> events;
};

struct _XGC {
    unsigned long foreground = 0x000000;
    unsigned long background = 0xffffff;
    int line_width = 1;
    int line_style = LineSolid;
    int cap_style = CapButt;
    int join_style = JoinMiter;
    int function = GXcopy;
    int arc_mode = ArcPieSlice;
    Font font = 0;
    Pixmap clip_mask = 0;
    int clip_x_origin = 0, clip_y_origin = 0;
    std::vector<XRectangle> clip_rects;
    bool has_clip_rects = false;
};

// A window property: format 8, 16 or 32 (the last in longs, 4 bytes here).
struct Property {
    Atom type = 0;
    int format = 8;
    std::vector<unsigned char> data;
};

// The Win32 backing of the root, a window or a pixmap.
struct DrawableImpl {
    bool is_window = false;
    bool is_root = false;
    HWND hwnd = nullptr;      // null for the root, pixmaps and destroyed windows
    HDC hdc = nullptr;        // memory DC holding bitmap; null without a buffer
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;  // top row first, width words per row
    int width = 0, height = 0;
    unsigned depth = 0;
    unsigned long background = 0;
    unsigned long event_mask = 0;
    Atom wm_protocol = 0;
    bool mapped = false;
    SIZE min_size = {0, 0};  // client size hints (XSetWMNormalHints); 0: none
    SIZE max_size = {0, 0};
    std::map<Atom, Property> properties;
};

struct FontImpl {
    HFONT hfont = nullptr;
    XFontStruct* info = nullptr;  // owned here, handed to the caller
};

// ---- Module state (defined, in this order, in x11_display_win32.cpp) ---------

extern std::recursive_mutex g_mu;
extern Display* g_connection;
extern std::vector<std::unique_ptr<DrawableImpl>> g_drawables;  // X identifier = index + 1
extern std::vector<std::unique_ptr<_XGC>> g_gcs;
extern std::map<Font, FontImpl> g_fonts;
extern Font g_next_font;
extern std::map<std::string, Atom> g_atoms;
extern std::map<Atom, std::string> g_atom_names;
extern Atom g_next_atom;
extern unsigned long g_serial;
extern std::unordered_map<uint32_t, std::string> g_key_text;  // by event serial, see x11_keyboard_win32.cpp
extern std::map<int, HANDLE> g_children;
extern std::map<Atom, Window> g_selection_owners;  // selections held by this process's windows
extern Window g_clipboard_requestor;  // the emulation's own window for CLIPBOARD text, 0 until needed

using Lock = std::lock_guard<std::recursive_mutex>;

const wchar_t kWindowClass[] = L"QuilletXWin32";
const Window kRootWindow = 1;

// ---- Helpers shared between the files (all run under g_mu) -------------------

// The drawable of an identifier, or null for 0, one beyond the table or a freed entry.
DrawableImpl* drawable_at(XID id);
// The drawable of an identifier when it has a back buffer.
DrawableImpl* buffered_at(XID id);

// A new back buffer (pixels not initialised); false leaves d unchanged.
bool make_dib(DrawableImpl* d, int width, int height);
// A back buffer of a new size, background-filled, old content kept top-left.
void resize_dib(DrawableImpl* d, int width, int height);
void release_dib(DrawableImpl* d);
void fill_words(uint32_t* p, size_t n, uint32_t value);
// One full-size BitBlt of the buffer onto the window.
void present(DrawableImpl* d);
// The outer window size for a client area of width x height.
SIZE outer_size(int width, int height);

// UTF-8 to UTF-16; null gives an empty string.
std::wstring widen(const char* utf8);
// The first n bytes, cut at a zero byte.
std::wstring widen_n(const char* utf8, int n);

Atom intern_atom(const char* name, bool only_if_exists);

// Events (x11_events_win32.cpp).
LRESULT CALLBACK wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void enqueue(XEvent& e);
void pump_messages();

// Keyboard (x11_keyboard_win32.cpp). The keysym of a virtual key, 0 for none.
KeySym keysym_for_key(WPARAM vk, LPARAM lparam);
// The UTF-8 text a key press types with the thread's keyboard state.
std::string typed_text(WPARAM vk, LPARAM lparam);
// Records the typed text (presses) and the keysym of the event with this serial.
void record_key(unsigned long serial, bool press, const std::string& text, KeySym keysym);
// The keysym of a typed character beyond ASCII.
KeySym keysym_for_char(uint32_t code_point);

// Selections (x11_selections_win32.cpp): the window the emulation asks for
// CLIPBOARD text on (an answer sent there needs no event), and the owner's
// loss of the Windows clipboard to another program.
bool is_clipboard_requestor(Window w);
void clipboard_taken_away();

// Fonts (x11_fonts_win32.cpp).
void release_fonts();
HFONT gdi_font(Font fid);

// Drawing (x11_draw_win32.cpp): text at the baseline start (x, y) under gc,
// with XDrawString's results; fill_background paints the glyph cells first.
int draw_text(Drawable d, GC gc, int x, int y, const std::wstring& text, bool fill_background);

// COLORREF of a 0x00RRGGBB pixel.
inline COLORREF colorref(unsigned long pixel) {
    return RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}
