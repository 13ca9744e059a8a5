// Window messages turned into X events, and the event queue, on a real Win32.
// Messages are sent and posted as Windows would deliver them; the pointer
// test drives real input.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/win_pointer_win32.h"
#include "tests/x11_win32_pixels.h"

namespace {

// The tests here hand Windows messages to the fixture's window and read back the X events they
// turn into. SendMessageW runs the window procedure before it returns, so state set just before it
// still holds. PostMessageW leaves the message queued until an X call such as XPending or
// XNextEvent pumps it. The fixture supplies the display, the X window w and its Win32 handle h.
class X11Win32Events : public XWindowTest {
protected:
    // Every queued event, oldest first.
    std::vector<XEvent> drain() { return drain_events(dpy); }

    // Mapping may itself queue events, so they are thrown away here and a test then counts only
    // what it causes.
    void map_and_drain() {
        XMapWindow(dpy, w);
        drain();
    }
};

TEST_F(X11Win32Events, EveryMoveIsItsOwnMotionEventWhateverTheMask) {
    PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    // The mask keeps the low 16 bits, so -3 travels as 0xfffd. The event must show -3 again, which
    // needs the coordinate read as a signed 16-bit value. Negative positions are normal while the
    // pointer is captured outside the window.
    PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(-3 & 0xffff, 7));
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 2u);
    const int xs[] = {5, -3}, ys[] = {6, 7};
    for (int i = 0; i < 2; ++i) {
        const XMotionEvent& m = got[i].xmotion;
        EXPECT_EQ(m.type, MotionNotify);
        EXPECT_EQ(m.window, w);
        EXPECT_EQ(m.root, 1u);
        EXPECT_EQ(m.x, xs[i]);
        EXPECT_EQ(m.y, ys[i]);
        // Root coordinates are checked against Windows' own conversion, since the window's place
        // on the desktop is not fixed by this test.
        POINT p = {xs[i], ys[i]};
        ClientToScreen(h, &p);
        EXPECT_EQ(m.x_root, p.x);
        EXPECT_EQ(m.y_root, p.y);
        EXPECT_EQ(m.is_hint, 0);
        EXPECT_EQ(m.same_screen, 1);
        EXPECT_EQ(m.send_event, 0);
        EXPECT_EQ(m.display, dpy);
        EXPECT_EQ(m.state, 0u);
    }
    // Two moves without a gap in the serials show that neither was merged with the other or
    // dropped.
    EXPECT_EQ(got[1].xany.serial, got[0].xany.serial + 1);
}

struct StateCase {
    int vk;
    BYTE value;  // 0x80 down, 1 toggled
    unsigned mask;
};

TEST_F(X11Win32Events, StateMaskIsSampledFromTheKeyState) {
    // Caps Lock counts by its toggle bit: value 0x01 gives LockMask, while merely holding the key
    // (0x80) gives nothing. The Windows key has no mask bit here, so its case expects 0.
    const StateCase cases[] = {
        {VK_SHIFT, 0x80, ShiftMask},      {VK_CAPITAL, 0x01, LockMask},     {VK_CAPITAL, 0x80, 0},
        {VK_CONTROL, 0x80, ControlMask},  {VK_MENU, 0x80, Mod1Mask},        {VK_LBUTTON, 0x80, Button1Mask},
        {VK_MBUTTON, 0x80, Button2Mask},  {VK_RBUTTON, 0x80, Button3Mask},  {VK_LWIN, 0x80, 0},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.vk);
        // A fresh zeroed table for each case keeps the previous case's key from leaking into this
        // mask.
        BYTE keys[256] = {};
        keys[c.vk] = c.value;
        SetKeyboardState(keys);
        // wParam is 0 even in the button cases, so Button1Mask and its fellows can only come from
        // the key state and not from the message's MK_ flags.
        SendMessageW(h, WM_MOUSEMOVE, 0, 0);
        std::vector<XEvent> got = drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].xmotion.state, c.mask);
    }
}

TEST_F(X11Win32Events, PressesCaptureThePointerUntilTheLastButtonIsUp) {
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    EXPECT_EQ(GetCapture(), h);
    SendMessageW(h, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(11, 21));
    // wParam names the buttons that remain down after this message. MK_RBUTTON is still set, so
    // the capture has to outlive the left release; the right release below carries 0 and ends it.
    SendMessageW(h, WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(12, 22));
    EXPECT_EQ(GetCapture(), h);  // the right button is still down
    SendMessageW(h, WM_RBUTTONUP, 0, MAKELPARAM(13, 23));
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessageW(h, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(1, 2));
    SendMessageW(h, WM_MBUTTONUP, 0, MAKELPARAM(1, 2));
    std::vector<XEvent> got = drain();
    // X numbers the buttons left 1, middle 2, right 3, so the right-button messages must come out
    // as 3 and the middle ones as 2.
    struct Want {
        int type;
        unsigned button;
        int x, y;
    } want[] = {
        {ButtonPress, 1, 10, 20}, {ButtonPress, 3, 11, 21}, {ButtonRelease, 1, 12, 22},
        {ButtonRelease, 3, 13, 23}, {ButtonPress, 2, 1, 2}, {ButtonRelease, 2, 1, 2},
    };
    ASSERT_EQ(got.size(), 6u);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        const XButtonEvent& b = got[i].xbutton;
        EXPECT_EQ(b.type, want[i].type);
        EXPECT_EQ(b.button, want[i].button);
        EXPECT_EQ(b.x, want[i].x);
        EXPECT_EQ(b.y, want[i].y);
        EXPECT_EQ(b.window, w);
        EXPECT_EQ(b.root, 1u);
        EXPECT_EQ(b.same_screen, 1);
        POINT p = {want[i].x, want[i].y};
        ClientToScreen(h, &p);
        EXPECT_EQ(b.x_root, p.x);
        EXPECT_EQ(b.y_root, p.y);
    }
}

// X reports every press; Windows makes the second of a quick pair a
// double-click message, which must still be a press.
TEST_F(X11Win32Events, EveryPressOfADoubleClickIsAPress) {
    SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(GetCapture(), h);
    SendMessageW(h, WM_RBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(5, 6));
    SendMessageW(h, WM_MBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, MAKELPARAM(7, 8));
    // Three buttons went down and only the left one is released, but wParam is 0. The capture
    // still ends, because it follows the flags in the message and not a count of presses and
    // releases.
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(GetCapture(), nullptr);
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 4u);
    const unsigned buttons[] = {1, 3, 2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, ButtonPress);
        EXPECT_EQ(got[i].xbutton.button, buttons[i]);
        // The positions sent step by two: i = 0 gives (3, 4), i = 1 gives (5, 6), i = 2 gives (7,
        // 8).
        EXPECT_EQ(got[i].xbutton.x, 3 + 2 * i);
        EXPECT_EQ(got[i].xbutton.y, 4 + 2 * i);
    }
    EXPECT_EQ(got[3].type, ButtonRelease);
}

// One wheel message and the result it must give: the X button that stands for the direction, and
// how many press and release pairs.
struct WheelCase {
    short delta;
    unsigned button;
    size_t pairs;
};

TEST_F(X11Win32Events, WheelTurnsBecomePressReleasePairs) {
    // Each full 120 of delta makes one pair, rounded toward zero but never below one: 239 gives 1,
    // 240 gives 2, -600 gives 5. Positive turns are button 4; all others, 0 included, are button
    // 5.
    const WheelCase cases[] = {
        {120, 4, 1}, {240, 4, 2}, {360, 4, 3}, {200, 4, 1}, {239, 4, 1}, {-120, 5, 1}, {-240, 5, 2}, {0, 5, 1},
        {-600, 5, 5},
    };
    POINT client = {30, 40};
    POINT screen = client;
    ClientToScreen(h, &screen);
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.delta);
        // The delta rides in the high word as 16 bits, so -120 is sent as 0xff88. Unlike the other
        // mouse messages, a wheel message holds screen coordinates, and so the event's x and y
        // must be converted back to (30, 40).
        SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), MAKELPARAM(screen.x, screen.y));
        std::vector<XEvent> got = drain();
        ASSERT_EQ(got.size(), 2 * c.pairs);
        for (size_t i = 0; i < got.size(); ++i) {
            const XButtonEvent& b = got[i].xbutton;
            EXPECT_EQ(b.type, i % 2 ? ButtonRelease : ButtonPress);
            EXPECT_EQ(b.button, c.button);
            EXPECT_EQ(b.x, client.x);
            EXPECT_EQ(b.y, client.y);
            // Wheel events leave the root position at 0, in contrast to the button events checked
            // above.
            EXPECT_EQ(b.x_root, 0);
            EXPECT_EQ(b.y_root, 0);
            EXPECT_EQ(b.window, w);
        }
    }
}

TEST_F(X11Win32Events, PaintingPresentsTheBufferAndExposesOnlyWithTheMaskOnScreen) {
    map_and_drain();
    XSetForeground(dpy, DefaultGC(dpy, 0), 0x00ff00);
    // The window is already mapped, but what matters is the buffer: the paint below has to carry
    // this green from there to the screen.
    XFillRectangle(dpy, w, nullptr, 0, 0, 200, 150);
    RECT r = {10, 20, 60, 80};
    InvalidateRect(h, &r, FALSE);
    // XPending does more than count: it pumps the waiting WM_PAINT, so the pixel read next sees
    // the finished copy.
    EXPECT_EQ(XPending(dpy), 0);  // painted, but no ExposureMask
    HDC dc = GetDC(h);
    // (30, 40) lies inside the invalidated rectangle, which runs from (10, 20) to (60, 80).
    EXPECT_EQ(GetPixel(dc, 30, 40), RGB(0, 255, 0));  // the paint copied the buffer
    ReleaseDC(h, dc);

    XSelectInput(dpy, w, ExposureMask);
    InvalidateRect(h, &r, FALSE);
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 1u);
    const XExposeEvent& e = got[0].xexpose;
    EXPECT_EQ(e.type, Expose);
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 20);
    // A RECT holds edges and an Expose event holds sizes: 60 - 10 = 50 wide and 80 - 20 = 60 high.
    EXPECT_EQ(e.width, 50);
    EXPECT_EQ(e.height, 60);
    EXPECT_EQ(e.count, 0);
}

TEST_F(X11Win32Events, MappingWithExposureMaskExposesTheWholeWindowOnScreen) {
    // The mask has to be chosen before mapping, or the paint that mapping causes would pass
    // without an Expose event.
    XSelectInput(dpy, w, ExposureMask);
    XMapWindow(dpy, w);
    XEvent e;
    ASSERT_TRUE(XCheckTypedEvent(dpy, Expose, &e));
    EXPECT_EQ(e.xexpose.x, 0);
    EXPECT_EQ(e.xexpose.y, 0);
    EXPECT_EQ(e.xexpose.width, 200);
    EXPECT_EQ(e.xexpose.height, 150);
}

TEST_F(X11Win32Events, ConfigureNotifyOnlyForARealChangeAndWithTheMask) {
    // Without StructureNotifyMask the buffer follows, silently.
    SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 90));
    EXPECT_EQ(XPending(dpy), 0);
    unsigned width = 0, height = 0;
    // The geometry must follow the new size even though no event told of it.
    XGetGeometry(dpy, w, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr);
    EXPECT_EQ(width, 120u);
    EXPECT_EQ(height, 90u);

    XSelectInput(dpy, w, StructureNotifyMask);
    SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 90));  // same size
    // Minimising reports a size of 0 by 0. It must neither queue an event nor overwrite the stored
    // size, which the next geometry call shows is still 120 wide.
    SendMessageW(h, WM_SIZE, SIZE_MINIMIZED, 0);                     // minimised
    EXPECT_EQ(XPending(dpy), 0);
    XGetGeometry(dpy, w, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr);
    EXPECT_EQ(width, 120u);

    ASSERT_EQ(XResizeWindow(dpy, w, 300, 100), 1);  // a real resize of the Win32 window
    std::vector<XEvent> got = drain();
    // Exactly one event is expected although two calls could report it: the resize and the WM_SIZE
    // that Windows sends for it.
    ASSERT_EQ(got.size(), 1u);
    const XConfigureEvent& c = got[0].xconfigure;
    EXPECT_EQ(c.type, ConfigureNotify);
    EXPECT_EQ(c.event, w);
    EXPECT_EQ(c.window, w);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.width, 300);
    EXPECT_EQ(c.height, 100);
    EXPECT_EQ(c.border_width, 0);
}

TEST_F(X11Win32Events, CloseFromTheFrameAsksTheApplication) {
    // In a fresh process the close request interns WM_DELETE_WINDOW first.
    PostMessageW(h, WM_CLOSE, 0, 0);
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, ClientMessage);
    EXPECT_EQ(got[0].xclient.window, w);
    // Atom numbers start at 100 in the order of interning, so this test needs a process in which
    // nothing was interned before. WM_DELETE_WINDOW comes first and gets 100, WM_PROTOCOLS gets
    // 101.
    EXPECT_EQ(got[0].xclient.data.l[0], 100);
    EXPECT_EQ(got[0].xclient.message_type, 101u);
    // True asks only for an existing atom, so these two calls cannot create the names they look
    // for.
    EXPECT_EQ(XInternAtom(dpy, "WM_DELETE_WINDOW", True), 100u);
    EXPECT_EQ(XInternAtom(dpy, "WM_PROTOCOLS", True), 101u);
    EXPECT_TRUE(IsWindow(h));  // the application decides

    Atom custom = XInternAtom(dpy, "MY_CLOSE", False);
    // 100 is WM_DELETE_WINDOW from above. With both registered, the close request must carry the
    // first in the list, which is custom.
    Atom both[] = {custom, 100};
    EXPECT_EQ(XSetWMProtocols(dpy, w, both, 2), 1);
    DWORD before = GetTickCount();
    SendMessageW(h, WM_CLOSE, 0, 0);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].xclient.data.l[0], static_cast<long>(custom));
    EXPECT_EQ(got[0].xclient.format, 32);
    // The second data item is a tick count stored in a signed 32-bit long. The cast back to DWORD
    // keeps the comparison right once ticks pass 2^31.
    EXPECT_GE(static_cast<DWORD>(got[0].xclient.data.l[1]), before);
    EXPECT_EQ(got[0].xclient.data.l[2], 0);
    EXPECT_TRUE(IsWindow(h));
}

TEST_F(X11Win32Events, AQuitMessageBecomesADeleteRequestForNoWindow) {
    PostQuitMessage(0);
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, ClientMessage);
    // WM_QUIT belongs to the thread and not to a window, so the event has window 0.
    EXPECT_EQ(got[0].xclient.window, 0u);
    // The order of interning is the reverse of the frame's close request: WM_PROTOCOLS gets 100
    // and WM_DELETE_WINDOW gets 101. This again holds only if no atom was interned earlier in the
    // process.
    EXPECT_EQ(got[0].xclient.message_type, 100u);  // WM_PROTOCOLS, interned first here
    EXPECT_EQ(got[0].xclient.data.l[0], 101);
}

// Alt+F4 and the system menu's Close ask as the frame's close button does;
// other Alt combinations stay keys for the application.
TEST_F(X11Win32Events, AltF4AndTheSystemMenuAskToCloseLikeTheCloseButton) {
    Atom custom = XInternAtom(dpy, "MY_CLOSE", False);
    XSetWMProtocols(dpy, w, &custom, 1);
    BYTE keys[256] = {};
    keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    // In a key message's lParam the low word is the repeat count, here 1, and bit 29 says that Alt
    // is down.
    const LPARAM alt = 1 | (1 << 29);
    SendMessageW(h, WM_SYSKEYDOWN, VK_F4, alt | (0x3e << 16));
    // 3u << 30 sets the two top bits, which mark a key that was down and is now going up. This
    // release must add nothing: one event in all is expected for the pair.
    SendMessageW(h, WM_SYSKEYUP, VK_F4, alt | (0x3e << 16) | (3u << 30));
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, ClientMessage);
    EXPECT_EQ(got[0].xclient.window, w);
    EXPECT_EQ(got[0].xclient.data.l[0], static_cast<long>(custom));
    EXPECT_TRUE(IsWindow(h));  // the application decides

    SendMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, ClientMessage);
    EXPECT_EQ(got[0].xclient.data.l[0], static_cast<long>(custom));

    // Bits 16 to 23 hold the scan code and bit 24 marks an extended key, which tells the arrow key
    // from its twin on the number pad.
    SendMessageW(h, WM_SYSKEYDOWN, VK_LEFT, alt | (0x4b << 16) | (1 << 24));
    SendMessageW(h, WM_SYSKEYUP, VK_LEFT, alt | (0x4b << 16) | (1 << 24) | (3u << 30));
    got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, KeyPress);
    EXPECT_EQ(got[1].type, KeyRelease);
    for (XEvent& e : got) {
        EXPECT_EQ(e.xkey.state, static_cast<unsigned>(Mod1Mask));
        EXPECT_EQ(XLookupKeysym(&e.xkey, 0), 0xff51u);
    }
    EXPECT_TRUE(IsWindow(h));
}

// The cursor is the desktop's: no other test may move it meanwhile.
TEST_F(X11Win32Events, KeyEventsCarryTheVirtualKeyAndTheCursorOnScreen) {
    // Key messages carry no position, so the event takes the cursor's. It is read here first, in
    // the window's coordinates, to compare with later.
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(h, &cursor);
    DWORD before = GetTickCount();
    PostMessageW(h, WM_KEYDOWN, 'Q', 1 | (0x10 << 16));
    PostMessageW(h, WM_KEYDOWN, VK_PAUSE, 1);  // no keysym: no event
    PostMessageW(h, WM_KEYUP, 'Q', 1 | (0x10 << 16) | (3u << 30));
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 2u);
    for (const XEvent& e : got) {
        EXPECT_EQ(e.xkey.window, w);
        EXPECT_EQ(e.xkey.root, 1u);
        // The keycode is the Windows virtual key itself, with no translation to X hardware codes.
        EXPECT_EQ(e.xkey.keycode, static_cast<unsigned>('Q'));
        EXPECT_EQ(e.xkey.x, cursor.x);
        EXPECT_EQ(e.xkey.y, cursor.y);
        EXPECT_EQ(e.xkey.x_root, 0);
        EXPECT_EQ(e.xkey.y_root, 0);
        EXPECT_EQ(e.xkey.same_screen, 1);
        EXPECT_GE(e.xkey.time, before);
    }
}

TEST_F(X11Win32Events, PeekLeavesTheEventForTheNextRead) {
    PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    XEvent peeked, first, second;
    EXPECT_EQ(XPeekEvent(dpy, &peeked), 0);
    XNextEvent(dpy, &first);
    XNextEvent(dpy, &second);
    // Equal serials prove that the peeked event and the first one read are the same, not merely
    // alike.
    EXPECT_EQ(first.xany.serial, peeked.xany.serial);
    EXPECT_EQ(first.xmotion.x, 1);
    EXPECT_EQ(second.xmotion.x, 2);
    EXPECT_EQ(second.xany.serial, first.xany.serial + 1);
}

TEST_F(X11Win32Events, MaskAndTypeChecksTakeTheOldestMatchAndKeepTheRest) {
    XSelectInput(dpy, w, StructureNotifyMask);
    PostMessageW(h, WM_KEYDOWN, 'A', 1);
    PostMessageW(h, WM_KEYUP, 'A', 1 | (3u << 30));
    PostMessageW(h, WM_CLOSE, 0, 0);
    PostMessageW(h, WM_SIZE, 0, MAKELPARAM(50, 60));
    PostMessageW(h, WM_SIZE, 0, MAKELPARAM(70, 80));
    // The queue now holds key press, key release, client message, configure to 50 and configure to
    // 70, in that order.
    EXPECT_EQ(XPending(dpy), 5);
    XEvent e;
    ASSERT_TRUE(XCheckMaskEvent(dpy, StructureNotifyMask, &e));
    EXPECT_EQ(e.type, ConfigureNotify);
    EXPECT_EQ(e.xconfigure.width, 50);
    // The mask leaves out the bits for every other type in the queue, so only the client message
    // could match. It does not, because no mask bit selects client messages.
    EXPECT_FALSE(XCheckMaskEvent(dpy, ~0L & ~KeyPressMask & ~KeyReleaseMask & ~StructureNotifyMask, &e));
    EXPECT_FALSE(XCheckTypedEvent(dpy, ButtonPress, &e));
    ASSERT_TRUE(XCheckTypedEvent(dpy, ClientMessage, &e));
    // Five events less the two taken leaves the key press, the key release and the configure to
    // 70. The failed checks removed nothing.
    EXPECT_EQ(XPending(dpy), 3);
    XNextEvent(dpy, &e);
    EXPECT_EQ(e.type, KeyPress);
    ASSERT_TRUE(XCheckMaskEvent(dpy, KeyPressMask | KeyReleaseMask, &e));
    EXPECT_EQ(e.type, KeyRelease);
    XNextEvent(dpy, &e);
    EXPECT_EQ(e.xconfigure.width, 70);
}

// An event type and the single mask bit that selects it; 0 means that no bit does.
struct MaskCase {
    int type;
    long mask;
};

// Which mask bit takes which type: each queued event is offered every bit.
TEST_F(X11Win32Events, MaskBitsMatchTheirOwnEventTypesOnly) {
    const MaskCase cases[] = {
        {KeyPress, KeyPressMask},          {KeyRelease, KeyReleaseMask},         {ButtonPress, ButtonPressMask},
        {ButtonRelease, ButtonReleaseMask}, {MotionNotify, PointerMotionMask},    {Expose, ExposureMask},
        {ConfigureNotify, StructureNotifyMask}, {ClientMessage, 0},
    };
    XSelectInput(dpy, w, StructureNotifyMask);
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.type);
        switch (c.type) {
        case KeyPress: PostMessageW(h, WM_KEYDOWN, 'B', 1); break;
        case KeyRelease: PostMessageW(h, WM_KEYUP, 'B', 1 | (3u << 30)); break;
        case ButtonPress: PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, 0); break;
        // wParam 0 also ends the pointer capture that the press case before it began.
        case ButtonRelease: PostMessageW(h, WM_LBUTTONUP, 0, 0); break;
        case MotionNotify: PostMessageW(h, WM_MOUSEMOVE, 0, 0); break;
        // XClearArea with its last argument True queues an Expose by itself, though ExposureMask
        // is not selected and the window is not mapped here.
        case Expose: XClearArea(dpy, w, 0, 0, 1, 1, True); break;
        // The size has to differ from the window's present one, or no ConfigureNotify would be
        // queued.
        case ConfigureNotify: PostMessageW(h, WM_SIZE, 0, MAKELPARAM(33 + c.type, 44)); break;
        default: PostMessageW(h, WM_CLOSE, 0, 0); break;
        }
        XEvent e;
        for (int bit = 0; bit < 25; ++bit) {
            long m = 1L << bit;
            // The matching bit is left for last, since a successful check takes the event off the
            // queue and the remaining bits would then be tested against nothing.
            if (m == c.mask) continue;
            EXPECT_FALSE(XCheckMaskEvent(dpy, m, &e)) << "bit " << bit;
        }
        if (c.mask) {
            ASSERT_TRUE(XCheckMaskEvent(dpy, c.mask, &e));
            EXPECT_EQ(e.type, c.type);
        }
        // A client message is never taken by the checks, so it must be cleared before the next
        // case.
        drain();
    }
}

TEST_F(X11Win32Events, SerialsRunOnAcrossTypesAndPendingCountsTheBurst) {
    XSelectInput(dpy, w, StructureNotifyMask);
    for (int i = 0; i < 20; ++i) PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(i, i));
    PostMessageW(h, WM_KEYDOWN, 'C', 1);
    PostMessageW(h, WM_SIZE, 0, MAKELPARAM(10, 10));
    PostMessageW(h, WM_CLOSE, 0, 0);
    // Twenty moves, one key, one size change and one close make 23; the size change counts only
    // because StructureNotifyMask was selected.
    EXPECT_EQ(XPending(dpy), 23);
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 23u);
    for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i].xany.serial, got[i - 1].xany.serial + 1);
}

TEST_F(X11Win32Events, WindowEventCallsPickTheirWindowsEvents) {
    Window other = XCreateSimpleWindow(dpy, 1, 0, 0, 10, 10, 0, 0, 0);
    HWND other_h = window_handle(dpy, other);
    PostMessageW(other_h, WM_KEYDOWN, 'E', 1);
    PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    PostMessageW(h, WM_KEYDOWN, 'F', 1);
    PostMessageW(other_h, WM_MOUSEMOVE, 0, MAKELPARAM(9, 9));
    XEvent e;
    // The match is the last message posted, so the call must pass over the other window's key
    // press and both events of w.
    ASSERT_TRUE(XCheckTypedWindowEvent(dpy, other, MotionNotify, &e));
    EXPECT_EQ(e.xmotion.x, 9);
    // The motion of w is still queued, but it belongs to the wrong window and must not be handed
    // out.
    EXPECT_FALSE(XCheckTypedWindowEvent(dpy, other, MotionNotify, &e));
    ASSERT_EQ(XWindowEvent(dpy, w, KeyPressMask, &e), 0);  // past the motion of w
    EXPECT_EQ(e.xkey.keycode, static_cast<unsigned>('F'));
    // What remains is the key press of the other window and the motion of w, still in the order
    // they came.
    EXPECT_EQ(XPending(dpy), 2);
    XNextEvent(dpy, &e);
    EXPECT_EQ(e.xkey.window, other);
    XNextEvent(dpy, &e);
    EXPECT_EQ(e.type, MotionNotify);
    EXPECT_EQ(e.xmotion.window, w);
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

TEST_F(X11Win32Events, ErrorHandlersAreKeptAndHandedBack) {
    EXPECT_EQ(XSetErrorHandler(ignore_errors), nullptr);
    // Setting null returns the handler just installed and also leaves none behind for later tests.
    EXPECT_EQ(XSetErrorHandler(nullptr), ignore_errors);
}

// XNextEvent gives the lock up while it waits, so that another thread holding
// the display lock can finish; that thread then wakes it with a message.
TEST_F(X11Win32Events, NextEventWaitsWithoutTheLock) {
    std::atomic<bool> done{false};
    std::thread other([&] {
        // If XNextEvent held the lock while waiting, this call would block, the key message would
        // never be posted, and both threads would hang.
        XLockDisplay(dpy);
        XInternAtom(dpy, "FROM_THE_OTHER_THREAD", False);
        PostMessageW(h, WM_KEYDOWN, 'D', 1);
        XUnlockDisplay(dpy);
        done = true;
    });
    XEvent e;
    XNextEvent(dpy, &e);
    // The join must come before done is read: the message can wake XNextEvent while the other
    // thread has yet to unlock and set the flag.
    other.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(e.type, KeyPress);
}

// Real pointer input: Windows moves the cursor and presses the button.
TEST_F(X11Win32Events, RealPointerInputArrivesAsMotionAndButtonsOnScreen) {
    // Real input goes to whatever window lies under the cursor, so the window is moved to a known
    // place and raised before the click.
    XMoveWindow(dpy, w, 0, 0);
    map_and_drain();
    XRaiseWindow(dpy, w);
    POINT target = {50, 60};
    ClientToScreen(h, &target);
    INPUT in[2] = {pointer_input(target, MOUSEEVENTF_LEFTDOWN), pointer_input(target, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
    XEvent press = {}, release = {};
    bool have_press = false, have_release = false;
    // The unsigned subtraction stays right when the tick count wraps, and 20 seconds bound the
    // wait if the input never arrives.
    for (DWORD start = GetTickCount(); !have_release && GetTickCount() - start < 20000;) {
        XEvent e;
        // XNextEvent would block on an empty queue and defeat the time limit, so the loop asks
        // XPending first.
        if (!XPending(dpy)) {
            Sleep(10);
            continue;
        }
        XNextEvent(dpy, &e);
        // Motion events and a release without a press before it are skipped, so press and release
        // belong to the same click.
        if (e.type == ButtonPress && !have_press) {
            press = e;
            have_press = true;
        } else if (e.type == ButtonRelease && have_press) {
            release = e;
            have_release = true;
        }
    }
    ASSERT_TRUE(have_press);
    ASSERT_TRUE(have_release);
    EXPECT_EQ(press.xbutton.button, 1u);
    EXPECT_EQ(press.xbutton.x, 50);
    EXPECT_EQ(press.xbutton.y, 60);
    EXPECT_TRUE(press.xbutton.state & Button1Mask);  // sampled after the press
    EXPECT_FALSE(release.xbutton.state & Button1Mask);
}

}  // namespace

// Typed characters beyond ASCII and the times of input events: what an
// application needs for names in any script and for double clicks.
namespace {

// Fixture for typed characters and real input. Tests that inject input call show first, so that
// the window is in front and has the focus, and then collect the result with read_input.
class X11Win32Input : public XWindowTest {
protected:
    std::vector<XEvent> drain() { return drain_events(dpy); }
    std::string text_of(XEvent& e, KeySym* sym) {
        char buf[32];
        int n = XLookupString(&e.xkey, buf, sizeof buf, sym, nullptr);
        // The string is built from the returned byte count and not from a terminator; a count of 0
        // or less gives an empty string.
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
        // Injected keyboard input goes to the window with the focus, so without this the
        // characters could land elsewhere.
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
    // 0x20ac becomes 0x01000000 + 0x20ac = 0x010020ac. The pair 0xd83d, 0xde00 makes 0x10000 +
    // 0x3d * 0x400 + 0x200 = 0x1f600, hence 0x0101f600. 0x85 is a control code and not a printable
    // Latin-1 character, so it takes the offset form too. The expected text is UTF-8.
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
        // The first half of a pair must be held until the second arrives: two messages, but one
        // event.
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
    // Control and Alt together are taken as AltGr and both dropped from the state, while Shift
    // stays.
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

// A key's release carries its press's keysym, as under X: the character a
// layout typed through WM_CHAR (é on the apostrophe's key of a French
// layout), and the capital Shift made when Shift goes up first.
TEST_F(X11Win32Input, AReleaseCarriesTheKeysymOfItsPress) {
    const LPARAM apostrophe = 1 | (0x28 << 16), a_key = 1 | (0x1e << 16), up = static_cast<LPARAM>(3u << 30);
    SendMessageW(h, WM_CHAR, 0xe9, apostrophe);
    SendMessageW(h, WM_KEYUP, VK_OEM_7, apostrophe | up);
    BYTE keys[256] = {};
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(h, WM_KEYDOWN, 'A', a_key);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    SendMessageW(h, WM_KEYUP, 'A', a_key | up);
    SendMessageW(h, WM_KEYUP, 'A', a_key | up);  // released again: no press to follow now
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 5u);
    const int types[] = {KeyPress, KeyRelease, KeyPress, KeyRelease, KeyRelease};
    const KeySym syms[] = {0xe9, 0xe9, 'A', 'A', 'a'};
    const unsigned codes[] = {VK_OEM_7, VK_OEM_7, 'A', 'A', 'A'};
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, types[i]);
        EXPECT_EQ(XLookupKeysym(&got[i].xkey, 0), syms[i]);
        EXPECT_EQ(got[i].xkey.keycode, codes[i]);
    }
}

// Injected characters, as an input method or a paste tool sends them.
TEST_F(X11Win32Input, RealUnicodeInputArrivesAsCharactersOnScreen) {
    show();
    const wchar_t units[] = {0xe9, 0x7167, 0xd83d, 0xde00};
    // Each of the four units needs a key down and a key up, so units[i / 2] serves entries 0 and
    // 1, then 2 and 3, and so on, with the odd ones released.
    INPUT in[8] = {};
    for (int i = 0; i < 8; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wScan = units[i / 2];
        in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i % 2 ? KEYEVENTF_KEYUP : 0);
    }
    ASSERT_EQ(SendInput(8, in, sizeof(INPUT)), 8u);
    // Four units give three characters, since the last two are a surrogate pair, and the key-up
    // halves must add no events.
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
    const DWORD base = GetTickCount() - 3000;  // far from now: only the input can have given it
    const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    INPUT in[4] = {};
    for (int i = 0; i < 4; ++i) {
        in[i] = pointer_input(target, flags[i]);
        // The times run base, base + 10, base + 20 and base + 30 milliseconds, so the two presses
        // are 20 apart.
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
