// Window messages become X events in wnd_proc; the event calls pump the
// thread's message queue on demand and serve the display's event queue.
#include "win32/x11_state_win32.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "base/utf16_win32.h"

namespace {

// Each key is read by the bit that matters: the high bit says a key or button is down, the low bit
// that a lock key is switched on. GetKeyState follows the messages this thread has taken, so the
// mask fits the message being handled.
unsigned state_mask() {
    unsigned s = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000) s |= ShiftMask;
    if (GetKeyState(VK_CAPITAL) & 1) s |= LockMask;
    if (GetKeyState(VK_CONTROL) & 0x8000) s |= ControlMask;
    if (GetKeyState(VK_MENU) & 0x8000) s |= Mod1Mask;
    if (GetKeyState(VK_LBUTTON) & 0x8000) s |= Button1Mask;
    if (GetKeyState(VK_MBUTTON) & 0x8000) s |= Button2Mask;
    if (GetKeyState(VK_RBUTTON) & 0x8000) s |= Button3Mask;
    return s;
}

// The mask bit an event type answers to in XCheckMaskEvent; 0 for none.
long mask_of_type(int type) {
    switch (type) {
    case KeyPress: return KeyPressMask;
    case KeyRelease: return KeyReleaseMask;
    case ButtonPress: return ButtonPressMask;
    case ButtonRelease: return ButtonReleaseMask;
    case MotionNotify: return PointerMotionMask;
    case Expose: return ExposureMask;
    case ConfigureNotify: return StructureNotifyMask;
    default: return 0;
    }
}

// The words are read as signed because a captured mouse can be left of or above the client area:
// 0xFFFB must become -5, not 65531.
short low_word(LPARAM v) { return static_cast<short>(LOWORD(v)); }
short high_word(LPARAM v) { return static_cast<short>(HIWORD(v)); }

// Only asks for the close: the window stays until the application acts on the message. A protocol
// atom stored on the window goes first, otherwise WM_DELETE_WINDOW is used.
void queue_close(Window id, DrawableImpl* d) {
    XEvent e = {};
    e.type = ClientMessage;
    e.xclient.window = id;
    Atom protocol = d && d->wm_protocol ? d->wm_protocol : intern_atom("WM_DELETE_WINDOW", false);
    e.xclient.message_type = intern_atom("WM_PROTOCOLS", false);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(protocol);
    e.xclient.data.l[1] = static_cast<long>(GetTickCount());
    enqueue(e);
}

void queue_configure(Window id, DrawableImpl* d, LPARAM lparam) {
    int w = LOWORD(lparam), h = HIWORD(lparam);
    // A zero side, as when the window is minimized, keeps the old bitmap, and an unchanged size
    // queues nothing.
    if (w == 0 || h == 0 || !d || (w == d->width && h == d->height)) return;
    // The bitmap is resized before the event mask is tested, so it follows the window even when
    // the application did not ask for ConfigureNotify.
    resize_dib(d, w, h);
    if (!(d->event_mask & StructureNotifyMask)) return;
    XEvent e = {};
    e.type = ConfigureNotify;
    e.xconfigure.event = id;
    e.xconfigure.window = id;
    e.xconfigure.width = w;
    e.xconfigure.height = h;
    enqueue(e);
}

// The size hints, as outer sizes of the frame.
void limit_size(DrawableImpl* d, LPARAM lparam) {
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lparam);
    if (!d || !info) return;
    // One minimum side is enough here, since max() can only raise what Windows proposes. The
    // maximum below needs both sides, because it replaces the proposal and an unset side would
    // shrink the window to its frame.
    if (d->min_size.cx > 0 || d->min_size.cy > 0) {
        SIZE outer = outer_size(d->min_size.cx, d->min_size.cy);
        info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, outer.cx);
        info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, outer.cy);
    }
    if (d->max_size.cx > 0 && d->max_size.cy > 0) {
        SIZE outer = outer_size(d->max_size.cx, d->max_size.cy);
        info->ptMaxTrackSize.x = outer.cx;
        info->ptMaxTrackSize.y = outer.cy;
    }
}

void paint(HWND hwnd, Window id, DrawableImpl* d) {
    PAINTSTRUCT ps;
    // BeginPaint runs even without a drawable: it marks the area as painted, and without it
    // Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    // The window is refilled from its own bitmap, so its content returns even if the application
    // ignores Expose.
    if (d && d->hdc) BitBlt(dc, 0, 0, d->width, d->height, d->hdc, 0, 0, SRCCOPY);
    EndPaint(hwnd, &ps);
    if (!d || !(d->event_mask & ExposureMask)) return;
    XEvent e = {};
    e.type = Expose;
    e.xexpose.window = id;
    e.xexpose.x = ps.rcPaint.left;
    e.xexpose.y = ps.rcPaint.top;
    e.xexpose.width = std::max(0L, ps.rcPaint.right - ps.rcPaint.left);
    e.xexpose.height = std::max(0L, ps.rcPaint.bottom - ps.rcPaint.top);
    enqueue(e);
}

// When Windows took the message from the queue: the timeline of X's event
// times, on which the application tells a double click from two clicks.
Time message_time() { return static_cast<Time>(GetMessageTime()); }

// The cast matters where char is signed: the byte 0xC3 would compare as -61 and pass for ASCII.
bool beyond_ascii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

void queue_key_event(HWND hwnd, Window id, bool press, unsigned keycode, unsigned state, const std::string& text,
                     KeySym keysym) {
    XEvent e = {};
    e.type = press ? KeyPress : KeyRelease;
    e.xkey.window = id;
    e.xkey.root = kRootWindow;
    e.xkey.time = message_time();
    POINT p = {};
    // Key messages carry no position, so the pointer's current one is fetched and turned into
    // client coordinates.
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    e.xkey.x = p.x;
    e.xkey.y = p.y;
    e.xkey.state = state;
    e.xkey.keycode = keycode;
    e.xkey.same_screen = 1;
    enqueue(e);
    // This must follow enqueue, which writes the serial into e. The text and keysym have no field
    // in the event and are recorded under that serial.
    record_key(e.xkey.serial, press, text, keysym);
}

// The keysym each held key was pressed with, by virtual key: its release
// carries the same, whatever Shift or the layout did meanwhile, as X's do.
std::unordered_map<WPARAM, KeySym> g_pressed;
// The key whose character beyond ASCII the next WM_CHAR brings; 0 for none.
WPARAM g_char_key = 0;

bool printable_ascii(const std::string& text) {
    return text.size() == 1 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7f;
}

// False when the key has no keysym: the message then goes to DefWindowProcW.
// A press that types a character beyond ASCII is left to the WM_CHAR that
// TranslateMessage made of it, which carries the character's own keysym.
bool queue_key(HWND hwnd, Window id, bool press, WPARAM vk, LPARAM lparam) {
    KeySym keysym = keysym_for_key(vk, lparam);
    if (!keysym) return false;
    std::string text = press ? typed_text(vk, lparam) : std::string();
    if (beyond_ascii(text)) {
        g_char_key = vk;
        return true;
    }
    unsigned state = state_mask();
    // AltGr is Control+Alt to Windows: a character it types (a backslash or an
    // at sign on many layouts) is text with that character's keysym, as X's
    // third level gives, not a shortcut.
    if (press && (state & (ControlMask | Mod1Mask)) == (ControlMask | Mod1Mask) && printable_ascii(text)) {
        state &= ~(ControlMask | Mod1Mask);
        keysym = static_cast<unsigned char>(text[0]);
    }
    if (press) {
        g_pressed[vk] = keysym;
    } else if (auto it = g_pressed.find(vk); it != g_pressed.end()) {
        keysym = it->second;
        g_pressed.erase(it);
    }
    queue_key_event(hwnd, id, press, static_cast<unsigned>(vk), state, text, keysym);
    return true;
}

wchar_t g_high_surrogate = 0;  // the first half of a character beyond the BMP

// A character beyond ASCII, typed on any layout, through AltGr, a dead key, an
// input method or injected input, becomes a KeyPress of its own. AltGr is
// Control+Alt on Windows; here it is no command modifier.
void queue_char(HWND hwnd, Window id, WPARAM wparam, LPARAM lparam) {
    wchar_t c = static_cast<wchar_t>(wparam);
    if (IS_HIGH_SURROGATE(c)) {
        g_high_surrogate = c;
        return;
    }
    wchar_t units[2] = {g_high_surrogate, c};
    g_high_surrogate = 0;
    bool pair = IS_LOW_SURROGATE(c);
    if (pair && !units[0]) return;  // half a character
    uint32_t cp = pair ? 0x10000 + ((static_cast<uint32_t>(units[0]) - 0xd800) << 10) + (c - 0xdc00) : c;
    if (cp < 0x80) return;  // ASCII came with its key press
    std::string utf8;
    wide_to_utf8(pair ? units : units + 1, pair ? 2 : 1, utf8);
    unsigned state = state_mask();
    if ((state & (ControlMask | Mod1Mask)) == (ControlMask | Mod1Mask)) state &= ~(ControlMask | Mod1Mask);
    // The key that typed it: the press left to this message, else the one
    // its scan code names; none for a character that came without a key.
    const UINT scan = (static_cast<UINT>(lparam) >> 16) & 0xff;
    const WPARAM vk = g_char_key ? g_char_key : scan ? MapVirtualKeyW(scan, MAPVK_VSC_TO_VK) : 0;
    g_char_key = 0;
    const KeySym keysym = keysym_for_char(cp);
    if (vk) g_pressed[vk] = keysym;
    queue_key_event(hwnd, id, true, static_cast<unsigned>(vk), state, utf8, keysym);
}

// MotionNotify, ButtonPress and ButtonRelease share their fields.
void queue_pointer(HWND hwnd, Window id, int type, unsigned button, LPARAM lparam) {
    XEvent e = {};
    e.type = type;
    e.xbutton.window = id;
    e.xbutton.root = kRootWindow;
    e.xbutton.time = message_time();
    e.xbutton.x = low_word(lparam);
    e.xbutton.y = high_word(lparam);
    // Mouse messages give client coordinates, so the root position is computed from them and
    // belongs to the same moment.
    POINT p = {e.xbutton.x, e.xbutton.y};
    ClientToScreen(hwnd, &p);
    e.xbutton.x_root = p.x;
    e.xbutton.y_root = p.y;
    e.xbutton.state = state_mask();
    if (type == MotionNotify)
        e.xmotion.same_screen = 1;  // is_hint stays 0
    else {
        e.xbutton.button = button;
        e.xbutton.same_screen = 1;
    }
    enqueue(e);
}

void queue_wheel(HWND hwnd, Window id, WPARAM wparam, LPARAM lparam) {
    POINT p = {low_word(lparam), high_word(lparam)};
    // Unlike the other mouse messages, WM_MOUSEWHEEL gives screen coordinates.
    ScreenToClient(hwnd, &p);
    short delta = static_cast<short>(HIWORD(wparam));
    int a = std::abs(static_cast<int>(delta));
    // One notch is 120. A delta of 360 gives 3 steps and -240 gives 2, while anything under 240,
    // such as 30 from a fine wheel, still gives one.
    int steps = a > 239 ? a / 120 : 1;
    unsigned button = delta > 0 ? Button4 : Button5;
    for (int i = 0; i < steps; ++i) {
        // Core X has no wheel event: each step is a full click of Button4 (up) or Button5 (down).
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent e = {};
            e.type = type;
            e.xbutton.window = id;
            e.xbutton.root = kRootWindow;
            e.xbutton.time = message_time();
            e.xbutton.x = p.x;
            e.xbutton.y = p.y;
            e.xbutton.state = state_mask();
            e.xbutton.button = button;
            e.xbutton.same_screen = 1;
            enqueue(e);
        }
    }
}

// Expects only the button messages wnd_proc passes in, so the default stands for the right button.
unsigned button_of(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: return Button1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP: return Button2;
    default: return Button3;
    }
}

// Removes the first queued event that matches into *out.
template <class Match>
bool take_first(XEvent* out, Match match) {
    // The caller must hold g_mu. Events that do not match keep their place and order, and a null
    // out discards the match.
    if (!g_connection) return false;
    std::deque<XEvent>& q = g_connection->events;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!match(*it)) continue;
        if (out) *out = *it;
        q.erase(it);
        return true;
    }
    return false;
}

// Pumps and waits, without the lock, until take() finds an event.
template <class Take>
void wait_for(Take take) {
    for (;;) {
        {
            // The inner block ends the lock before WaitMessage; sleeping with g_mu held would
            // block every other thread that calls in here.
            Lock lock(g_mu);
            pump_messages();
            if (take()) return;
        }
        WaitMessage();
    }
}

}  // namespace

// Takes e by reference so that the caller can read the serial given to it. The queue holds a copy,
// so later changes to e do not reach it.
void enqueue(XEvent& e) {
    e.xany.serial = ++g_serial;
    e.xany.send_event = 0;
    e.xany.display = g_connection;
    if (g_connection) g_connection->events.push_back(e);
}

void pump_messages() {
    MSG msg;
    // The null window handle takes messages for all windows of the calling thread. The callers
    // hold g_mu, so wnd_proc runs under it when dispatched from here.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT belongs to no window, so it becomes a close request with window 0, and the loop
        // goes on emptying the queue.
        if (msg.message == WM_QUIT) {
            XEvent e = {};
            e.type = ClientMessage;
            e.xclient.message_type = intern_atom("WM_PROTOCOLS", false);
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(intern_atom("WM_DELETE_WINDOW", false));
            enqueue(e);
            continue;
        }
        // This posts WM_CHAR behind the key message, and a later turn of this loop delivers it to
        // queue_char. Without it, characters beyond ASCII would be lost.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Window id = static_cast<Window>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    DrawableImpl* d = drawable_at(id);
    switch (message) {
    case WM_CLOSE: queue_close(id, d); return 0;
    case WM_DESTROY: return 0;
    case WM_SIZE: queue_configure(id, d, lparam); return 0;
    case WM_GETMINMAXINFO: limit_size(d, lparam); return 0;
    case WM_DESTROYCLIPBOARD: clipboard_taken_away(); return 0;
    case WM_PAINT: paint(hwnd, id, d); return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Alt+F4 belongs to the desktop, as a window manager's keys do under X:
        // DefWindowProcW turns it into the close request the frame's button sends.
        if (wparam == VK_F4) break;
        [[fallthrough]];
    case WM_KEYDOWN:
    case WM_KEYUP: {
        bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        if (queue_key(hwnd, id, press, wparam, lparam)) return 0;
        break;
    }
    case WM_CHAR: queue_char(hwnd, id, wparam, lparam); return 0;
    case WM_MOUSEMOVE: queue_pointer(hwnd, id, MotionNotify, 0, lparam); return 0;
    // X reports every press: the second of a double click is one too.
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SetCapture(hwnd);
        queue_pointer(hwnd, id, ButtonPress, button_of(message), lparam);
        return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        if (!(wparam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
        queue_pointer(hwnd, id, ButtonRelease, button_of(message), lparam);
        return 0;
    case WM_MOUSEWHEEL: queue_wheel(hwnd, id, wparam, lparam); return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// ---- Event calls -------------------------------------------------------------

int XNextEvent(Display*, XEvent* out) {
    wait_for([out] { return take_first(out, [](const XEvent&) { return true; }); });
    return 0;
}

int XPending(Display*) {
    Lock lock(g_mu);
    // Pumping first lets the count include messages that Windows has waiting.
    pump_messages();
    return g_connection ? static_cast<int>(g_connection->events.size()) : 0;
}

int XPeekEvent(Display* display, XEvent* out) {
    // Blocks until there is an event, then puts it back in front. It bypasses enqueue so that the
    // event keeps its serial, under which a key's text is recorded.
    int rc = XNextEvent(display, out);
    Lock lock(g_mu);
    if (g_connection) g_connection->events.push_front(*out);
    return rc;
}

Bool XCheckTypedEvent(Display*, int type, XEvent* out) {
    Lock lock(g_mu);
    pump_messages();
    // Does not wait: the result is False if no queued event has the type.
    return take_first(out, [type](const XEvent& e) { return e.type == type; });
}

Bool XCheckMaskEvent(Display*, long mask, XEvent* out) {
    Lock lock(g_mu);
    pump_messages();
    // Types without a mask bit, such as ClientMessage, give 0 and are never taken here, whatever
    // the mask.
    return take_first(out, [mask](const XEvent& e) { return (mask_of_type(e.type) & mask) != 0; });
}

Bool XCheckTypedWindowEvent(Display*, Window w, int type, XEvent* out) {
    Lock lock(g_mu);
    pump_messages();
    return take_first(out, [w, type](const XEvent& e) { return e.type == type && e.xany.window == w; });
}

int XWindowEvent(Display*, Window w, long mask, XEvent* out) {
    // Events for other windows or outside the mask stay queued while this waits.
    wait_for([=] {
        return take_first(out, [w, mask](const XEvent& e) {
            return e.xany.window == w && (mask_of_type(e.type) & mask) != 0;
        });
    });
    return 0;
}

Status XSendEvent(Display*, Window w, Bool, long, XEvent* event) {
    Lock lock(g_mu);
    if (!event) return 0;
    if (is_clipboard_requestor(w)) return 1;  // the text has come with the property
    if (!drawable_at(w)) return 0;
    // Works on a copy because enqueue overwrites the serial, display and send_event fields, which
    // would change the caller's event.
    XEvent e = *event;
    enqueue(e);
    // Set on the queued copy afterwards, since enqueue has just cleared the flag.
    if (g_connection) g_connection->events.back().xany.send_event = True;
    return 1;
}

Bool XQueryPointer(Display*, Window w, Window* root_return, Window* child_return, int* root_x_return,
                   int* root_y_return, int* win_x_return, int* win_y_return, unsigned* mask_return) {
    Lock lock(g_mu);
    POINT screen = {};
    GetCursorPos(&screen);
    // Without a window handle to convert by, the window position stays equal to the screen
    // position.
    POINT client = screen;
    DrawableImpl* d = drawable_at(w);
    if (d && d->hwnd) ScreenToClient(d->hwnd, &client);
    if (root_return) *root_return = kRootWindow;
    if (child_return) *child_return = None;
    if (root_x_return) *root_x_return = screen.x;
    if (root_y_return) *root_y_return = screen.y;
    if (win_x_return) *win_x_return = client.x;
    if (win_y_return) *win_y_return = client.y;
    if (mask_return) *mask_return = state_mask();
    return d != nullptr;
}
