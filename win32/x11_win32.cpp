// Xlib over Win32. Every drawable draws into its own 32-bit DIB section
// through a memory device context and nothing is ever drawn on a window's
// screen DC: the buffer reaches the screen in one BitBlt, so frames never tear
// and Expose can be answered from memory.

// <windows.h> first: it uses Xlib's macro names (Status, None) as plain identifiers.
#include <windows.h>

#include "win32/x11_win32.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

static_assert(sizeof(long) == 4, "the Xlib types of this build assume a 32-bit long");
static_assert(sizeof(XEvent) == 96, "XEvent must keep Xlib's size");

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
    int line_style = 0;  // LineSolid
    int cap_style = 1;   // CapButt
    int join_style = 0;  // JoinMiter
    int function = 3;    // GXcopy
    int arc_mode = 1;    // ArcPieSlice
    Font font = 0;
    Pixmap clip_mask = 0;
    int clip_x_origin = 0, clip_y_origin = 0;
    std::vector<XRectangle> clip_rects;
    bool has_clip_rects = false;
};

namespace {

// The Win32 backing of the root, a window or a pixmap.
struct DrawableImpl {
    bool is_window = false;
    bool is_root = false;
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;  // top row first, width words per row
    int width = 0, height = 0;
    unsigned depth = 0;
    unsigned long background = 0;
    unsigned long event_mask = 0;
    Atom wm_protocol = 0;
    bool mapped = false;
};

const wchar_t kWindowClass[] = L"QuilletXWin32";

// ---- Module state, in the order of its construction ----------------------

// One lock for the whole module, recursive so that a thread holding the display
// lock may call any entry point.
std::recursive_mutex g_mu;
Display* g_display = nullptr;
std::vector<std::unique_ptr<DrawableImpl>> g_drawables;  // X identifier = index + 1
std::vector<std::unique_ptr<_XGC>> g_gcs;

using Lock = std::lock_guard<std::recursive_mutex>;

// ---- Back buffers ----------------------------------------------------------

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
    d->bits = static_cast<uint32_t*>(bits);
    d->hdc = CreateCompatibleDC(nullptr);
    SelectObject(d->hdc, bitmap);
    d->width = width;
    d->height = height;
    return true;
}

void release_dib(DrawableImpl* d) {
    if (d->hdc) DeleteDC(d->hdc);
    if (d->bitmap) DeleteObject(d->bitmap);
    d->hdc = nullptr;
    d->bitmap = nullptr;
    d->bits = nullptr;
}

// ---- Window class ----------------------------------------------------------

// Messages become X events once the emulation has windows to show; until then
// Windows' own handling is all a message needs.
LRESULT CALLBACK wnd_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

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

// ---- Opening and closing ---------------------------------------------------

Display* open_display() {
    if (g_display) return g_display;
    g_display = new Display;
    g_display->visual = Visual{0x21, TrueColor, 0xff0000, 0x00ff00, 0x0000ff, 8, 256};

    std::unique_ptr<DrawableImpl> root(new DrawableImpl);
    root->is_root = true;
    root->depth = 32;
    make_dib(root.get(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    g_drawables.push_back(std::move(root));

    register_window_class();

    g_gcs.emplace_back(new _XGC);
    g_display->default_gc = g_gcs.back().get();
    return g_display;
}

void close_display() {
    for (std::unique_ptr<DrawableImpl>& d : g_drawables) {
        if (d->hwnd) DestroyWindow(d->hwnd);
        d->hwnd = nullptr;
        release_dib(d.get());
    }
    g_drawables.clear();
    g_gcs.clear();
    delete g_display;
    g_display = nullptr;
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
