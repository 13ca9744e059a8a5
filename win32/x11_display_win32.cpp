// The display connection, the drawable table with its back buffers, the
// top-level windows, the screen accessors and atoms.
#include "win32/x11_state_win32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/utf16_win32.h"

// ---- Module state, in the order of its construction ----------------------
// Destroyed in reverse order at exit, which only releases memory.

std::recursive_mutex g_mu;
Display* g_connection = nullptr;
// An id is an index here plus 1. Destroyed windows and freed pixmaps keep their slot until the
// display closes, so the ids after them do not shift.
std::vector<std::unique_ptr<DrawableImpl>> g_drawables;
// A GC handed to callers is the raw pointer of an element; the vector may grow without moving the
// _XGC itself.
std::vector<std::unique_ptr<_XGC>> g_gcs;
std::map<Font, FontImpl> g_fonts;
// Starts at 1, since a context takes font 0 to mean none.
Font g_next_font = 1;

namespace {

// X's predefined atoms, by value from 1.
const char* const kPredefinedAtoms[] = {
    "PRIMARY", "SECONDARY", "ARC", "ATOM", "BITMAP", "CARDINAL", "COLORMAP", "CURSOR", "CUT_BUFFER0",
    "CUT_BUFFER1", "CUT_BUFFER2", "CUT_BUFFER3", "CUT_BUFFER4", "CUT_BUFFER5", "CUT_BUFFER6", "CUT_BUFFER7",
    "DRAWABLE", "FONT", "INTEGER", "PIXMAP", "POINT", "RECTANGLE", "RESOURCE_MANAGER", "RGB_COLOR_MAP",
    "RGB_BEST_MAP", "RGB_BLUE_MAP", "RGB_DEFAULT_MAP", "RGB_GRAY_MAP", "RGB_GREEN_MAP", "RGB_RED_MAP",
    "STRING", "VISUALID", "WINDOW", "WM_COMMAND", "WM_HINTS", "WM_CLIENT_MACHINE", "WM_ICON_NAME",
    "WM_ICON_SIZE", "WM_NAME", "WM_NORMAL_HINTS", "WM_SIZE_HINTS", "WM_ZOOM_HINTS", "MIN_SPACE", "NORM_SPACE",
    "MAX_SPACE", "END_SPACE", "SUPERSCRIPT_X", "SUPERSCRIPT_Y", "SUBSCRIPT_X", "SUBSCRIPT_Y",
    "UNDERLINE_POSITION", "UNDERLINE_THICKNESS", "STRIKEOUT_ASCENT", "STRIKEOUT_DESCENT", "ITALIC_ANGLE",
    "X_HEIGHT", "QUAD_WIDTH", "WEIGHT", "POINT_SIZE", "RESOLUTION", "COPYRIGHT", "NOTICE", "FONT_NAME",
    "FAMILY_NAME", "FULL_NAME", "CAP_HEIGHT", "WM_CLASS", "WM_TRANSIENT_FOR",
};

std::map<std::string, Atom> predefined_by_name() {
    std::map<std::string, Atom> m;
    for (Atom a = 1; a <= std::size(kPredefinedAtoms); ++a) m[kPredefinedAtoms[a - 1]] = a;
    return m;
}

std::map<Atom, std::string> predefined_by_value() {
    std::map<Atom, std::string> m;
    for (Atom a = 1; a <= std::size(kPredefinedAtoms); ++a) m[a] = kPredefinedAtoms[a - 1];
    return m;
}

}  // namespace

// The predefined atoms are there from the start, as on a server.
std::map<std::string, Atom> g_atoms = predefined_by_name();
// The reverse of g_atoms; intern_atom() must write both, or XGetAtomName() misses the new atom.
std::map<Atom, std::string> g_atom_names = predefined_by_value();
// The table ends at atom 68, so new names, numbered from 100, cannot collide with it.
Atom g_next_atom = 100;
unsigned long g_serial = 0;
std::unordered_map<uint32_t, std::string> g_key_text;
std::map<int, HANDLE> g_children;

std::map<Atom, Window> g_selection_owners;
Window g_clipboard_requestor = 0;

namespace {

XErrorHandler g_error_handler = nullptr;


}  // namespace

// ---- Shared helpers ---------------------------------------------------------

DrawableImpl* drawable_at(XID id) {
    // Id 0 is None and must fail before the subtraction, which would wrap it to a huge index.
    if (id < 1 || id > g_drawables.size()) return nullptr;
    return g_drawables[id - 1].get();
}

// The drawable only while it has pixels: a freed pixmap still has its slot but no bits, and
// callers that read or write bits have to come through here.
DrawableImpl* buffered_at(XID id) {
    DrawableImpl* d = drawable_at(id);
    return d && d->bits ? d : nullptr;
}

void fill_words(uint32_t* p, size_t n, uint32_t value) {
    for (size_t i = 0; i < n; ++i) p[i] = value;
}

// Gives d a memory DC with a 32-bit bitmap whose words can also be written directly. On false d is
// unchanged. It overwrites the handles without releasing them, so d must hold no bitmap yet.
bool make_dib(DrawableImpl* d, int width, int height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down: row 0 first in memory
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!bitmap) return false;
    d->bitmap = bitmap;
    // Rows of 32-bit pixels need no padding: pixel (x, y) is word y * width + x.
    d->bits = static_cast<uint32_t*>(bits);
    d->hdc = CreateCompatibleDC(nullptr);
    SelectObject(d->hdc, bitmap);
    d->width = width;
    d->height = height;
    return true;
}

// The DC goes first, because a bitmap must not be deleted while it is still selected. Clearing the
// fields makes a second call do nothing; width and height stay as they were.
void release_dib(DrawableImpl* d) {
    if (d->hdc) DeleteDC(d->hdc);
    if (d->bitmap) DeleteObject(d->bitmap);
    d->hdc = nullptr;
    d->bitmap = nullptr;
    d->bits = nullptr;
}

// Builds the new buffer completely before touching the old. From 100x50 to 80x60, the new one is
// filled with the background, then 50 rows of 80 pixels are copied, leaving 10 rows of background
// at the bottom.
void resize_dib(DrawableImpl* d, int width, int height) {
    if (width <= 0 || height <= 0 || (width == d->width && height == d->height)) return;
    DrawableImpl fresh;
    if (!make_dib(&fresh, width, height)) return;  // the old buffer keeps serving
    fill_words(fresh.bits, static_cast<size_t>(width) * height, d->background);
    if (d->bits) {
        int rows = std::min(height, d->height), cols = std::min(width, d->width);
        for (int y = 0; y < rows; ++y)
            std::memcpy(fresh.bits + static_cast<size_t>(y) * width, d->bits + static_cast<size_t>(y) * d->width,
                        static_cast<size_t>(cols) * 4);
    }
    release_dib(d);
    d->hdc = fresh.hdc;
    d->bitmap = fresh.bitmap;
    d->bits = fresh.bits;
    d->width = width;
    d->height = height;
}

// Copies the whole back buffer to the window's client area. Pixmaps and the root have no hwnd and
// are passed over.
void present(DrawableImpl* d) {
    if (!d->hwnd || !d->hdc) return;
    HDC dc = GetDC(d->hwnd);
    BitBlt(dc, 0, 0, d->width, d->height, d->hdc, 0, 0, SRCCOPY);
    ReleaseDC(d->hwnd, dc);
}

// Win32 sizes a window by its frame and X by its contents: this adds title bar and borders to a
// client size. FALSE means no menu bar.
SIZE outer_size(int width, int height) {
    RECT r = {0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

std::wstring widen(const char* utf8) { return utf8 ? utf8_to_wide(utf8, std::strlen(utf8)) : std::wstring(); }

// At most n bytes, fewer if a NUL comes first: five bytes holding ab, NUL, cd give a length of 2.
std::wstring widen_n(const char* utf8, int n) {
    if (!utf8 || n <= 0) return std::wstring();
    const void* zero = std::memchr(utf8, 0, static_cast<size_t>(n));
    size_t len = zero ? static_cast<size_t>(static_cast<const char*>(zero) - utf8) : static_cast<size_t>(n);
    return utf8_to_wide(utf8, len);
}

// Callers hold g_mu. A known name gives its old atom whatever the flag; an unknown one gives 0 or,
// when creation is allowed, the next number.
Atom intern_atom(const char* name, bool only_if_exists) {
    std::string key = name ? name : "";
    auto it = g_atoms.find(key);
    if (it != g_atoms.end()) return it->second;
    if (only_if_exists || !name) return 0;  // a null name cannot create an atom
    Atom a = g_next_atom++;
    g_atoms[key] = a;
    g_atom_names[a] = key;
    return a;
}

namespace {

void register_window_class() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = wnd_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // after a close and reopen the first registration stands
}

// Opening again returns the connection already there, without counting the opens. Callers hold
// g_mu.
Display* open_display() {
    if (g_connection) return g_connection;
    g_connection = new Display;
    g_connection->visual = Visual{0x21, TrueColor, 0xff0000, 0x00ff00, 0x0000ff, 8, 256};

    // The root goes in first so that it gets id 1, the slot kRootWindow has to name. It has a
    // screen-sized buffer but no hwnd, so present() skips it.
    std::unique_ptr<DrawableImpl> root(new DrawableImpl);
    root->is_root = true;
    root->depth = 32;
    make_dib(root.get(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    g_drawables.push_back(std::move(root));

    register_window_class();
    // XCreateGC locks g_mu again, which only works because the mutex is recursive. The context
    // belongs to g_gcs, not to the Display.
    g_connection->default_gc = XCreateGC(g_connection, kRootWindow, 0, nullptr);
    return g_connection;
}

// Ends the connection for everyone who opened it. Atoms outlive it, so a reopened display gives a
// name the same number.
void close_display() {
    for (std::unique_ptr<DrawableImpl>& d : g_drawables) {
        if (d->hwnd) {
            HWND h = d->hwnd;
            // Cleared first: DestroyWindow calls wnd_proc before it returns, and the drawable must
            // no longer pass for a live window by then.
            d->hwnd = nullptr;
            DestroyWindow(h);
        }
        release_dib(d.get());
    }
    g_drawables.clear();
    g_selection_owners.clear();
    g_clipboard_requestor = 0;
    release_fonts();
    g_gcs.clear();
    delete g_connection;
    g_connection = nullptr;
}

// Null for the root, for pixmaps and for a window already destroyed, though each of them still has
// a slot.
DrawableImpl* window_at(Window w) {
    DrawableImpl* d = drawable_at(w);
    return d && d->hwnd ? d : nullptr;
}

int resize_window(Window w, unsigned width, unsigned height) {
    DrawableImpl* d = window_at(w);
    if (!d) return 0;
    SIZE outer = outer_size(static_cast<int>(width), static_cast<int>(height));
    SetWindowPos(d->hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOMOVE);
    // The frame may have held the size within its limits (the size hints, the
    // screen): the buffer follows the client area the window really has.
    RECT client;
    // A minimised window has an empty client area; the requested size is used then.
    if (GetClientRect(d->hwnd, &client) && client.right > 0 && client.bottom > 0)
        resize_dib(d, client.right, client.bottom);
    else
        resize_dib(d, static_cast<int>(width), static_cast<int>(height));
    return 1;
}

}  // namespace

// ---- Display and connection ------------------------------------------------

int XInitThreads(void) { return 1; }  // the module lock always exists

Display* XOpenDisplay(const char*) {
    Lock lock(g_mu);
    return open_display();
}

int XCloseDisplay(Display*) {
    Lock lock(g_mu);
    close_display();
    return 0;
}

// Holds the module lock until XUnlockDisplay, which must come from the same thread. Calls in
// between lock it again on that thread, and nested pairs must balance.
int XLockDisplay(Display*) {
    g_mu.lock();
    return 0;
}

int XUnlockDisplay(Display*) {
    g_mu.unlock();
    return 0;
}

// Drawing calls change only the back buffers; this puts them on the screen, each mapped window in
// full.
int XFlush(Display*) {
    Lock lock(g_mu);
    if (g_connection) ++g_connection->request;
    for (std::unique_ptr<DrawableImpl>& d : g_drawables)
        if (d->mapped) present(d.get());
    GdiFlush();
    return 0;
}

// Messages are pumped before the discard, so that events they add to the queue are dropped too.
int XSync(Display* display, Bool discard) {
    Lock lock(g_mu);
    pump_messages();
    if (discard && g_connection) g_connection->events.clear();
    return XFlush(display);
}

unsigned long XNextRequest(Display* display) { return display ? ++display->request : 0; }

Bool XQueryExtension(Display*, const char*, int* major_opcode, int* first_event, int* first_error) {
    if (major_opcode) *major_opcode = 0;
    if (first_event) *first_event = 0;
    if (first_error) *first_error = 0;
    return 0;
}

// What callers release with this has to come from malloc, as the name from XGetAtomName() does.
int XFree(void* data) {
    std::free(data);
    return 1;
}

XErrorHandler XSetErrorHandler(XErrorHandler handler) {
    Lock lock(g_mu);
    XErrorHandler previous = g_error_handler;
    g_error_handler = handler;
    return previous;
}

// ---- Screen accessors ------------------------------------------------------

int QLXDefaultScreen(Display*) { return 0; }
Window QLXRootWindow(Display*, int) { return kRootWindow; }
Window QLXDefaultRootWindow(Display*) { return kRootWindow; }
unsigned long QLXBlackPixel(Display*, int) { return 0x000000; }
unsigned long QLXWhitePixel(Display*, int) { return 0xffffff; }
int QLXDefaultDepth(Display*, int) { return 32; }
Visual* QLXDefaultVisual(Display* display, int) { return display ? &display->visual : nullptr; }
GC QLXDefaultGC(Display* display, int) { return display ? display->default_gc : nullptr; }
Colormap QLXDefaultColormap(Display*, int) { return 1; }
int QLXDisplayWidth(Display*, int) { return GetSystemMetrics(SM_CXSCREEN); }
int QLXDisplayHeight(Display*, int) { return GetSystemMetrics(SM_CYSCREEN); }

// ---- Windows ---------------------------------------------------------------

Window XCreateSimpleWindow(Display* display, Window, int x, int y, unsigned width, unsigned height, unsigned,
                           unsigned long, unsigned long background) {
    Lock lock(g_mu);
    // Without an open display the window class would not be registered, and this window would take
    // the root's slot.
    if (!display) open_display();
    std::unique_ptr<DrawableImpl> d(new DrawableImpl);
    d->is_window = true;
    d->depth = 32;
    d->background = background;
    if (!make_dib(d.get(), static_cast<int>(width), static_cast<int>(height))) return 0;
    fill_words(d->bits, static_cast<size_t>(d->width) * d->height, background);

    SIZE outer = outer_size(static_cast<int>(width), static_cast<int>(height));
    // x and y place the frame, not the client area. Messages sent during creation arrive before
    // the drawable is in the table.
    HWND hwnd = CreateWindowExW(0, kWindowClass, L"Quillet", WS_OVERLAPPEDWINDOW, x, y, outer.cx, outer.cy,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
        release_dib(d.get());
        return 0;
    }
    d->hwnd = hwnd;
    g_drawables.push_back(std::move(d));
    Window id = g_drawables.size();
    // Leaves the id with the window, so that a message's HWND can be traced back to its drawable.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(id));
    return id;
}

// The slot stays, and with it the attributes; only the Win32 window goes.
int XDestroyWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d) return 0;
    if (d->hwnd) {
        HWND h = d->hwnd;
        d->hwnd = nullptr;
        DestroyWindow(h);
    }
    d->mapped = false;
    return 1;
}

// mapped decides whether XFlush() shows the window. What was drawn while it was hidden appears at
// once through present().
int XMapWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = window_at(w);
    if (!d) return 0;
    d->mapped = true;
    ShowWindow(d->hwnd, SW_SHOW);
    UpdateWindow(d->hwnd);
    present(d);
    return 1;
}

int XMapRaised(Display* display, Window w) {
    Lock lock(g_mu);
    // The nested calls take the lock again; holding it here keeps other threads from acting
    // between map and raise.
    int rc = XMapWindow(display, w);
    if (rc) XRaiseWindow(display, w);
    return rc;
}

int XUnmapWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = window_at(w);
    if (!d) return 0;
    d->mapped = false;
    ShowWindow(d->hwnd, SW_HIDE);
    return 1;
}

int XRaiseWindow(Display*, Window w) {
    Lock lock(g_mu);
    if (DrawableImpl* d = window_at(w)) {
        SetWindowPos(d->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(d->hwnd);
    }
    return 1;
}

int XMoveWindow(Display*, Window w, int x, int y) {
    Lock lock(g_mu);
    if (DrawableImpl* d = window_at(w)) SetWindowPos(d->hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    return 1;
}

int XResizeWindow(Display*, Window w, unsigned width, unsigned height) {
    Lock lock(g_mu);
    return resize_window(w, width, height);
}

int XMoveResizeWindow(Display* display, Window w, int x, int y, unsigned width, unsigned height) {
    XMoveWindow(display, w, x, y);
    return XResizeWindow(display, w, width, height);
}

int XStoreName(Display*, Window w, const char* name) {
    Lock lock(g_mu);
    if (DrawableImpl* d = window_at(w)) SetWindowTextW(d->hwnd, widen(name).c_str());
    return 1;
}

int XSelectInput(Display*, Window w, long event_mask) {
    Lock lock(g_mu);
    if (DrawableImpl* d = drawable_at(w)) d->event_mask = static_cast<unsigned long>(event_mask);
    return 1;
}

Status XSetWMProtocols(Display*, Window w, Atom* protocols, int count) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (d && protocols && count > 0) d->wm_protocol = protocols[0];
    return 1;
}

// Only the size limits mean something to a Win32 frame; it keeps them
// through WM_GETMINMAXINFO, as a window manager would.
void XSetWMNormalHints(Display*, Window w, XSizeHints* hints) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d || !hints) return;
    bool min = (hints->flags & PMinSize) != 0, max = (hints->flags & PMaxSize) != 0;
    // A limit without its flag is reset to 0 by 0, so each call replaces the earlier hints in
    // full; negative sizes become 0.
    d->min_size = min ? SIZE{std::max(hints->min_width, 0), std::max(hints->min_height, 0)} : SIZE{0, 0};
    d->max_size = max ? SIZE{std::max(hints->max_width, 0), std::max(hints->max_height, 0)} : SIZE{0, 0};
}

// Paints nothing by itself: the colour shows at the next clear or where the buffer grows.
int XSetWindowBackground(Display*, Window w, unsigned long pixel) {
    Lock lock(g_mu);
    if (DrawableImpl* d = drawable_at(w)) d->background = pixel;
    return 1;
}

Status XGetWindowAttributes(Display*, Window w, XWindowAttributes* out) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d || !out) return 0;
    std::memset(out, 0, sizeof *out);
    out->width = d->width;
    out->height = d->height;
    out->depth = static_cast<int>(d->depth);
    out->visual = g_connection ? &g_connection->visual : nullptr;
    out->root = kRootWindow;
    out->c_class = TrueColor;
    out->colormap = 1;
    out->map_state = d->mapped ? IsViewable : IsUnmapped;
    out->all_event_masks = static_cast<long>(d->event_mask);
    out->your_event_mask = static_cast<long>(d->event_mask);
    RECT r;
    if (d->hwnd && GetWindowRect(d->hwnd, &r)) {
        out->x = r.left;
        out->y = r.top;
    }
    return 1;
}

// Works for pixmaps too. The position is given as 0, 0, so a window's place has to come from
// XGetWindowAttributes().
Status XGetGeometry(Display*, Drawable dr, Window* root, int* x, int* y, unsigned* width, unsigned* height,
                    unsigned* border_width, unsigned* depth) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(dr);
    if (!d) return 0;
    if (root) *root = kRootWindow;
    if (x) *x = 0;
    if (y) *y = 0;
    if (width) *width = static_cast<unsigned>(d->width);
    if (height) *height = static_cast<unsigned>(d->height);
    if (border_width) *border_width = 0;
    if (depth) *depth = d->depth;
    return 1;
}

// Changes the buffer only; the window shows it after the next XFlush().
int XClearWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = buffered_at(w);
    if (!d) return 0;
    fill_words(d->bits, static_cast<size_t>(d->width) * d->height, d->background);
    return 1;
}

int XClearArea(Display*, Window w, int x, int y, unsigned width, unsigned height, Bool exposures) {
    Lock lock(g_mu);
    DrawableImpl* d = buffered_at(w);
    if (!d) return 0;
    // 64-bit sums: a huge unsigned extent must not wrap below the start.
    int64_t x1 = std::min<int64_t>(int64_t{x} + width, d->width), y1 = std::min<int64_t>(int64_t{y} + height, d->height);
    // Clipped to the drawable on each side: x = -5 with width 20 ends at column 15, so columns 0
    // to 14 are filled.
    for (int64_t row = std::max(y, 0); row < y1; ++row)
        for (int64_t col = std::max(x, 0); col < x1; ++col) d->bits[row * d->width + col] = d->background;
    if (exposures) {
        // The event carries the rectangle as asked for, not as clipped. Its count stays 0, which
        // tells the reader that no further Expose of this series follows.
        XEvent e = {};
        e.type = Expose;
        e.xexpose.window = w;
        e.xexpose.x = x;
        e.xexpose.y = y;
        e.xexpose.width = static_cast<int>(width);
        e.xexpose.height = static_cast<int>(height);
        enqueue(e);
    }
    return 1;
}

// ---- Atoms -----------------------------------------------------------------

Atom XInternAtom(Display*, const char* name, Bool only_if_exists) {
    Lock lock(g_mu);
    return intern_atom(name, only_if_exists != 0);
}

Status XInternAtoms(Display*, char** names, int count, Bool only_if_exists, Atom* atoms_return) {
    Lock lock(g_mu);
    Status all = 1;
    for (int i = 0; i < count; ++i) {
        atoms_return[i] = intern_atom(names[i], only_if_exists != 0);
        if (atoms_return[i] == None) all = 0;
    }
    return all;
}

char* XGetAtomName(Display*, Atom atom) {
    Lock lock(g_mu);
    auto it = g_atom_names.find(atom);
    if (it == g_atom_names.end()) return nullptr;
    const std::string& name = it->second;
    // A copy the caller owns and passes to XFree(), since the map's string cannot be handed out to
    // be freed.
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy) std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}
