// Typed characters beyond ASCII and the times of input events in the Xlib
// emulation, on a real Win32: what an application needs for names in any
// script and for double clicks.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/x11_win32_pixels.h"

namespace {

class X11Win32Input : public XWindowTest {
protected:
    std::vector<XEvent> drain() { return drain_events(dpy); }
    std::string text_of(XEvent& e, KeySym* sym) {
        char buf[32];
        int n = XLookupString(&e.xkey, buf, sizeof buf, sym, nullptr);
        return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
    }
    // The events of real input, read until want of them have come or a bound passes.
    std::vector<XEvent> read_input(size_t want) {
        std::vector<XEvent> got;
        for (DWORD start = GetTickCount(); got.size() < want && GetTickCount() - start < 20000;) {
            if (!XPending(dpy)) {
                Sleep(10);
                continue;
            }
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type != MotionNotify && e.type != Expose) got.push_back(e);
        }
        return got;
    }
    void show() {
        XMoveWindow(dpy, w, 0, 0);
        XMapWindow(dpy, w);
        XRaiseWindow(dpy, w);
        SetFocus(h);
        drain();
    }
};

struct CharCase {
    std::vector<wchar_t> units;  // the WM_CHAR messages, in order
    KeySym keysym;               // 0: no event
    const char* text;
};

// Latin-1 has keysyms of its own; every other character is 0x01000000 plus its
// code point. The halves of a surrogate pair make one character.
TEST_F(X11Win32Input, CharactersBeyondAsciiArriveAsKeyPressesWithTheirKeysym) {
    const CharCase cases[] = {
        {{0xe9}, 0xe9, "\xc3\xa9"},
        {{0xa0}, 0xa0, "\xc2\xa0"},
        {{0xff}, 0xff, "\xc3\xbf"},
        {{0x85}, 0x01000085, "\xc2\x85"},
        {{0x20ac}, 0x010020ac, "\xe2\x82\xac"},
        {{0x7167}, 0x01007167, "\xe7\x85\xa7"},
        {{0xd83d, 0xde00}, 0x0101f600, "\xf0\x9f\x98\x80"},
        {{'a'}, 0, ""},      // ASCII comes with its key press
        {{0xde00}, 0, ""},   // half a pair
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.keysym);
        for (wchar_t u : c.units) PostMessageW(h, WM_CHAR, u, 1);
        std::vector<XEvent> got = drain();
        if (!c.keysym) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, KeyPress);
        EXPECT_EQ(got[0].xkey.window, w);
        KeySym sym = 0;
        EXPECT_EQ(text_of(got[0], &sym), c.text);
        EXPECT_EQ(sym, c.keysym);
        EXPECT_EQ(XLookupKeysym(&got[0].xkey, 0), c.keysym);
    }
}

// AltGr is Control+Alt to Windows; the character it types is text, not a shortcut.
TEST_F(X11Win32Input, ACharacterTypedWithAltGrCarriesNoCommandModifiers) {
    BYTE keys[256] = {};
    keys[VK_CONTROL] = keys[VK_MENU] = keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(h, WM_CHAR, 0x20ac, 1);  // the state is sampled as the message is handled
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);
    SendMessageW(h, WM_CHAR, 0xe9, 1);
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].xkey.state, static_cast<unsigned>(ShiftMask));
    EXPECT_EQ(got[1].xkey.state, static_cast<unsigned>(ShiftMask | ControlMask));  // Control alone stays
}

// Injected characters, as an input method or a paste tool sends them.
TEST_F(X11Win32Input, RealUnicodeInputArrivesAsCharactersOnScreen) {
    show();
    const wchar_t units[] = {0xe9, 0x7167, 0xd83d, 0xde00};
    INPUT in[8] = {};
    for (int i = 0; i < 8; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wScan = units[i / 2];
        in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i % 2 ? KEYEVENTF_KEYUP : 0);
    }
    ASSERT_EQ(SendInput(8, in, sizeof(INPUT)), 8u);
    std::vector<XEvent> got = read_input(3);
    std::vector<KeySym> syms;
    std::string typed;
    for (XEvent& e : got) {
        KeySym sym = 0;
        typed += text_of(e, &sym);
        syms.push_back(sym);
    }
    EXPECT_EQ(syms, (std::vector<KeySym>{0xe9, 0x01007167, 0x0101f600}));
    EXPECT_EQ(typed, "\xc3\xa9\xe7\x85\xa7\xf0\x9f\x98\x80");
}

// Event times are the input's own: two clicks close together are a double click
// by their times, and the second press is reported like the first.
TEST_F(X11Win32Input, RealClicksCarryTheirInputTimesAndADoubleClickTwoPressesOnScreen) {
    show();
    POINT target = {40, 50};
    ClientToScreen(h, &target);
    ASSERT_TRUE(SetCursorPos(target.x, target.y));
    const DWORD base = GetTickCount() - 3000;  // far from now: only the input can have given it
    const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    INPUT in[4] = {};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = flags[i];
        in[i].mi.time = base + 10 * static_cast<DWORD>(i);
    }
    ASSERT_EQ(SendInput(4, in, sizeof(INPUT)), 4u);
    std::vector<XEvent> got = read_input(4);
    ASSERT_EQ(got.size(), 4u);
    const int types[4] = {ButtonPress, ButtonRelease, ButtonPress, ButtonRelease};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, types[i]);
        EXPECT_EQ(got[i].xbutton.button, 1u);
        EXPECT_EQ(got[i].xbutton.x, 40);
        EXPECT_EQ(got[i].xbutton.time, static_cast<Time>(base + 10 * i));
    }
}

}  // namespace
