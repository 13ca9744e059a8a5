// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include "tests/support/x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>

void fake_pointer_to(Display* dpy, int x, int y) {
    // Screen -1 means the screen the pointer is on. The XSync after each fake input is a round
    // trip, so the server has processed the request when the function returns.
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XSync(dpy, False);
}

void fake_button(Display* dpy, unsigned button, bool down) {
    XTestFakeButtonEvent(dpy, button, down ? True : False, CurrentTime);
    XSync(dpy, False);
}

// Compares the key's first two levels in group 0. For "A" the plain level holds "a" and the
// shifted one "A", so Shift is needed; for "a" the plain level already matches.
static bool needs_shift(Display* dpy, KeySym keysym, KeyCode code) {
    return XkbKeycodeToKeysym(dpy, code, 0, 0) != keysym && XkbKeycodeToKeysym(dpy, code, 0, 1) == keysym;
}

void fake_key_tap(Display* dpy, KeySym keysym) {
    KeyCode code = XKeysymToKeycode(dpy, keysym);
    // A failed assertion leaves only this function, so a caller carries on after it.
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    bool shifted = needs_shift(dpy, keysym, code);
    if (shifted) XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
    XSync(dpy, False);
}

// The modifier is released even when the tap fails for want of a key; otherwise it would stay down
// on the server and alter the keys of later tests.
void fake_key_with(Display* dpy, KeySym modifier, KeySym keysym) {
    KeyCode mod = XKeysymToKeycode(dpy, modifier);
    ASSERT_NE(mod, 0) << "no key for keysym " << modifier;
    XTestFakeKeyEvent(dpy, mod, True, CurrentTime);
    fake_key_tap(dpy, keysym);
    XTestFakeKeyEvent(dpy, mod, False, CurrentTime);
    XSync(dpy, False);
}

void fake_type(Display* dpy, const std::string& text) {
    // Keysyms of printable ASCII equal the character codes. The step through unsigned char keeps a
    // byte above 127 from being sign-extended into a huge keysym.
    for (char c : text) fake_key_tap(dpy, static_cast<KeySym>(static_cast<unsigned char>(c)));
}

void bind_spare_keys(Display* dpy, const std::vector<KeySym>& keysyms) {
    int lo = 0, hi = 0, per = 0;
    XDisplayKeycodes(dpy, &lo, &hi);
    KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(lo), hi - lo + 1, &per);
    ASSERT_NE(map, nullptr);
    // The map holds per symbols for each keycode, beginning at lo: with lo 8 and per 7, keycode 10
    // owns entries 14 to 20. A keycode is spare when all its entries are NoSymbol.
    auto unused = [&](int code) {
        for (int i = 0; i < per; ++i)
            if (map[(code - lo) * per + i] != NoSymbol) return false;
        return true;
    };
    // The search runs down from the highest keycode and does not go back up. The map is a snapshot
    // that does not show new bindings, so stepping past each keycode handed out is what stops it
    // from being used twice.
    int code = hi;
    for (KeySym k : keysyms) {
        if (XKeysymToKeycode(dpy, k) != 0) continue;
        while (code >= lo && !unused(code)) --code;
        ASSERT_GE(code, lo) << "no spare keycode for keysym " << k;
        XChangeKeyboardMapping(dpy, code, 1, &k, 1);
        --code;
    }
    XFree(map);
    XSync(dpy, False);
}

bool wait_window_event(Display* dpy, Window win, long mask, XEvent& ev) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        // Events of other kinds or windows stay in the queue for later calls. The short poll below
        // lets the loop look at the deadline again even when nothing arrives.
        if (XCheckWindowEvent(dpy, win, mask, &ev)) return true;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, 50);
    }
    ADD_FAILURE() << "no event of mask " << mask << " arrived";
    return false;
}

TypedKey translate_key(XKeyEvent& ev) {
    TypedKey k;
    // XLookupString does not terminate the text, so at most 31 bytes are asked for and the last
    // place is kept for the zero. A key without text, such as an arrow, leaves an empty string.
    int n = XLookupString(&ev, k.text, 31, &k.keysym, nullptr);
    k.text[n > 0 && n < 32 ? n : 0] = '\0';
    return k;
}
