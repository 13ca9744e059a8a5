// Real input for GUI tests: XTest moves the pointer, presses buttons and
// keys on the server, and the events come back through the server to the
// window they land on, as they would from a user.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

// Pointer to root coordinates (x, y).
void fake_pointer_to(Display* dpy, int x, int y);
void fake_button(Display* dpy, unsigned button, bool down);
// Presses and releases the key of keysym (with Shift when the keysym
// needs it).
void fake_key_tap(Display* dpy, KeySym keysym);
// Taps keysym while the modifier key (XK_Alt_L, XK_Control_L, ...) is held.
void fake_key_with(Display* dpy, KeySym modifier, KeySym keysym);
// Taps the keys of a text of printable ASCII.
void fake_type(Display* dpy, const std::string& text);
// Gives each keysym that no key produces a spare keycode of its own, for
// good. Tools that type other keysyms (xdotool) otherwise remap a key for
// each one and map it back at once, and a client that looks the key up
// after that, as a busy one does, reads the old symbol.
void bind_spare_keys(Display* dpy, const std::vector<KeySym>& keysyms);

// The next event of one of the masked kinds for win, within a generous
// bound; false (and a test failure) when none comes.
bool wait_window_event(Display* dpy, Window win, long mask, XEvent& ev);

// A key event translated as the window's loop does it.
struct TypedKey {
    KeySym keysym = 0;
    char text[32] = {0};
};
TypedKey translate_key(XKeyEvent& ev);
