// Window properties and selections in the Xlib emulation, on a real Win32,
// with CLIPBOARD read back from and written to the Windows clipboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <X11/Xatom.h>

#include "base/utf16_win32.h"
#include "tests/support/win_clipboard_win32.h"
#include "tests/x11_win32_pixels.h"

namespace {

// The literal is split after \xa9 because the e that follows is a hex digit and would be read as
// part of the escape. The bytes are UTF-8, two for the é and three for each of the other non-ASCII
// characters.
const std::string kPath = "C:\\donn\xc3\xa9" "es\\\xe7\x85\xa7\xe7\x89\x87 \xe2\x9c\x93";  // "C:\données\照片 ✓"

class X11Win32Selection : public XWindowTest {
protected:
    // False creates the atom when the name is new, so a test can ask for the same name again later
    // and compare the numbers.
    Atom atom(const char* name) { return XInternAtom(dpy, name, False); }

    // A property read whole, deleted as it is read when asked.
    struct Read {
        // A missing property leaves type None and format 0. items counts units of the format,
        // while after counts the bytes left unread.
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        std::string bytes;
    };
    // offset and length count 32-bit units, so the default length covers 4000 bytes. A longer
    // property would come back cut, with after above 0.
    Read read(Window win, Atom property, bool del = false, long offset = 0, long length = 1000,
              Atom type = AnyPropertyType) {
        Read r;
        unsigned char* data = nullptr;
        EXPECT_EQ(XGetWindowProperty(dpy, win, property, offset, length, del, type, &r.type, &r.format, &r.items,
                                     &r.after, &data),
                  Success);
        if (data) {
            // Format 32 data is handed over as an array of long, whatever the size of a long;
            // formats 8 and 16 take 1 and 2 bytes an item.
            size_t unit = r.format == 32 ? sizeof(long) : static_cast<size_t>(r.format / 8);
            r.bytes.assign(reinterpret_cast<char*>(data), r.items * unit);
            EXPECT_EQ(data[r.items * unit], 0);  // a zero byte after the data
            XFree(data);
        }
        return r;
    }

    // Answers a SelectionRequest as an application does.
    void answer(const XSelectionRequestEvent& req, const std::string& text) {
        // The property has to be written before the notify is sent, because the notify tells the
        // requestor that the data is ready to read. The type is UTF8_STRING whatever req.target
        // says, which suits the requests answered here.
        XChangeProperty(dpy, req.requestor, req.property, atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XEvent n = {};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = req.requestor;
        n.xselection.selection = req.selection;
        n.xselection.target = req.target;
        // Repeating the request's property means the conversion succeeded; None here would mean a
        // refusal.
        n.xselection.property = req.property;
        n.xselection.time = req.time;
        EXPECT_EQ(XSendEvent(dpy, req.requestor, False, 0, &n), 1);
    }

    // Puts text on the Windows clipboard as another program would; null empties it.
    void other_program_copies(const wchar_t* text) { ASSERT_TRUE(put_clipboard_text(text)); }

    std::wstring windows_clipboard() { return clipboard_wide_text(); }
};

TEST_F(X11Win32Selection, PredefinedAtomsKeepXsValuesAndNames) {
    EXPECT_EQ(XInternAtom(dpy, "PRIMARY", True), XA_PRIMARY);
    EXPECT_EQ(XInternAtom(dpy, "ATOM", False), XA_ATOM);
    EXPECT_EQ(XInternAtom(dpy, "STRING", False), XA_STRING);
    EXPECT_EQ(XInternAtom(dpy, "WM_TRANSIENT_FOR", False), static_cast<Atom>(68));
    // Asking with True must not create the atom. That is why this comes before the next line,
    // which creates it and still expects the first free number.
    EXPECT_EQ(XInternAtom(dpy, "CLIPBOARD", True), None);
    EXPECT_EQ(XInternAtom(dpy, "CLIPBOARD", False), 100u);  // the first of this process's own
    char* name = XGetAtomName(dpy, XA_STRING);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "STRING");
    XFree(name);
    name = XGetAtomName(dpy, XA_WM_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "WM_NAME");
    XFree(name);
    // The predefined atoms end at 68 and new ones start at 100, so 69 has no name and gives null.
    EXPECT_EQ(XGetAtomName(dpy, 69), nullptr);
}

TEST_F(X11Win32Selection, PropertiesAreReplacedAppendedAndReadInPieces) {
    Atom p = atom("MY_PROP"), t = atom("MY_TYPE");
    EXPECT_EQ(XChangeProperty(dpy, w, p, t, 8, PropModeReplace, reinterpret_cast<const unsigned char*>("middle"), 6), 1);
    XChangeProperty(dpy, w, p, t, 8, PropModeAppend, reinterpret_cast<const unsigned char*>("-end"), 4);
    XChangeProperty(dpy, w, p, t, 8, PropModePrepend, reinterpret_cast<const unsigned char*>("start-"), 6);
    Read r = read(w, p);
    EXPECT_EQ(r.type, t);
    EXPECT_EQ(r.format, 8);
    EXPECT_EQ(r.bytes, "start-middle-end");
    // 6 bytes of "start-", 6 of "middle" and 4 of "-end" make 16.
    EXPECT_EQ(r.items, 16u);
    EXPECT_EQ(r.after, 0u);
    // Offsets and lengths count 32-bit units.
    r = read(w, p, false, 1, 2);
    // Offset 1 skips the 4 bytes "star" and length 2 takes the next 8. Of the 16 bytes, the 4 of
    // "-end" remain.
    EXPECT_EQ(r.bytes, "t-middle");
    EXPECT_EQ(r.after, 4u);
    // Another type than asked for: the real type and size, no data.
    r = read(w, p, false, 0, 1000, XA_STRING);
    EXPECT_EQ(r.type, t);
    EXPECT_EQ(r.items, 0u);
    EXPECT_EQ(r.after, 16u);
    // Appending with a type other than the stored one is refused and returns 0. The 16 bytes read
    // next show that the property was left as it was.
    EXPECT_EQ(XChangeProperty(dpy, w, p, XA_STRING, 8, PropModeAppend, reinterpret_cast<const unsigned char*>("x"), 1), 0);
    // Deleting as it is read.
    r = read(w, p, true);
    EXPECT_EQ(r.bytes.size(), 16u);
    r = read(w, p);
    EXPECT_EQ(r.type, static_cast<Atom>(None));
    EXPECT_EQ(r.format, 0);

    // Format 32 input is also an array of long. 12345 was never interned here: the values are
    // stored as numbers, not checked as atoms.
    const long atoms[] = {XA_ATOM, XA_STRING, 12345};
    XChangeProperty(dpy, w, p, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(atoms), 3);
    r = read(w, p);
    EXPECT_EQ(r.format, 32);
    ASSERT_EQ(r.items, 3u);
    EXPECT_EQ(reinterpret_cast<const long*>(r.bytes.data())[2], 12345);
    XDeleteProperty(dpy, w, p);
    EXPECT_EQ(read(w, p).type, static_cast<Atom>(None));
    unsigned char* data = nullptr;
    Atom type;
    int format;
    unsigned long n, after;
    // No window has the id 999, and the error comes back as the call's own result.
    EXPECT_EQ(XGetWindowProperty(dpy, 999, p, 0, 1, False, AnyPropertyType, &type, &format, &n, &after, &data), BadWindow);
}

// Copying: the owner is asked for the text at once, and the text it gives is
// what every Windows program pastes.
TEST_F(X11Win32Selection, OwningTheClipboardPutsTheOwnersTextOnTheWindowsClipboard) {
    // Known text is put there first, so that the check before the answer can tell an untouched
    // clipboard from one emptied too early.
    other_program_copies(L"older text");
    const Atom clipboard = atom("CLIPBOARD");
    EXPECT_EQ(XSetSelectionOwner(dpy, clipboard, w, 1234), 1);
    EXPECT_EQ(XGetSelectionOwner(dpy, clipboard), w);
    // Nobody has asked to paste: taking ownership of CLIPBOARD is enough to make the emulation
    // send the request.
    std::vector<XEvent> got = drain_events(dpy);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].type, SelectionRequest);
    // req refers into got, so it is valid only until got is assigned again further down.
    const XSelectionRequestEvent& req = got[0].xselectionrequest;
    EXPECT_EQ(req.owner, w);
    // The requestor is neither the owner nor None but an id of the emulation's own, which the
    // answer hands back unchanged.
    EXPECT_NE(req.requestor, w);
    EXPECT_NE(req.requestor, static_cast<Window>(None));
    EXPECT_EQ(req.selection, clipboard);
    EXPECT_EQ(req.target, atom("UTF8_STRING"));
    EXPECT_NE(req.property, static_cast<Atom>(None));
    EXPECT_EQ(req.time, 1234u);
    EXPECT_EQ(windows_clipboard(), L"older text");  // nothing before the answer

    answer(req, kPath);
    // No events are handled between the answer and this check, so the text must have reached
    // Windows by the time answer returns.
    EXPECT_EQ(windows_clipboard(), utf8_to_wide(kPath));
    EXPECT_TRUE(drain_events(dpy).empty());  // the notify was the emulation's own

    // Copying again replaces it.
    XSetSelectionOwner(dpy, clipboard, w, 1300);
    got = drain_events(dpy);
    // The one event is a new request. The same window taking the selection again gets no
    // SelectionClear.
    ASSERT_EQ(got.size(), 1u);
    answer(got[0].xselectionrequest, "second");
    EXPECT_EQ(windows_clipboard(), L"second");
}

// Another program copying ends the ownership, as another X client would.
TEST_F(X11Win32Selection, AnotherProgramsCopyClearsTheSelection) {
    const Atom clipboard = atom("CLIPBOARD");
    XSetSelectionOwner(dpy, clipboard, w, 0);
    std::vector<XEvent> got = drain_events(dpy);
    ASSERT_EQ(got.size(), 1u);
    answer(got[0].xselectionrequest, "ours");
    ASSERT_EQ(windows_clipboard(), L"ours");
    other_program_copies(L"theirs");
    got = drain_events(dpy);
    // Exactly one event may be waiting. The write of "ours" also changed the Windows clipboard,
    // and it must not count as a copy by another program.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, SelectionClear);
    EXPECT_EQ(got[0].xselectionclear.window, w);
    EXPECT_EQ(got[0].xselectionclear.selection, clipboard);
    EXPECT_EQ(XGetSelectionOwner(dpy, clipboard), static_cast<Window>(None));
}

// Pasting while no window of ours owns CLIPBOARD reads the Windows clipboard.
TEST_F(X11Win32Selection, ConvertingTheClipboardReadsTheWindowsClipboard) {
    other_program_copies(L"from elsewhere \u00e9\u7167");
    const Atom clipboard = atom("CLIPBOARD"), property = atom("PASTE_HERE");
    // The é exists in Latin-1 and becomes the single byte e9 for STRING. The character U+7167 does
    // not, so a question mark takes its place; UTF8_STRING keeps both.
    struct Case {
        Atom target;
        std::string bytes;
    } cases[] = {
        {atom("UTF8_STRING"), "from elsewhere \xc3\xa9\xe7\x85\xa7"},
        {XA_STRING, "from elsewhere \xe9?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(XConvertSelection(dpy, clipboard, c.target, property, w, 77), 1);
        std::vector<XEvent> got = drain_events(dpy);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].type, SelectionNotify);
        EXPECT_EQ(got[0].xselection.requestor, w);
        EXPECT_EQ(got[0].xselection.selection, clipboard);
        EXPECT_EQ(got[0].xselection.target, c.target);
        EXPECT_EQ(got[0].xselection.property, property);
        EXPECT_EQ(got[0].xselection.time, 77u);
        // Reading with deletion clears the property for the next target, so the second pass cannot
        // succeed on data left by the first.
        Read r = read(w, property, true);
        EXPECT_EQ(r.type, c.target);
        EXPECT_EQ(r.format, 8);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(read(w, property).type, static_cast<Atom>(None));
    }
    XConvertSelection(dpy, clipboard, atom("TARGETS"), property, w, 0);
    ASSERT_EQ(drain_events(dpy).size(), 1u);
    Read r = read(w, property);
    EXPECT_EQ(r.type, XA_ATOM);
    EXPECT_EQ(r.format, 32);
    // r.bytes holds the raw longs, so the range is counted in items and not in bytes. The
    // comparison below fixes the order of the targets too.
    std::vector<long> targets(reinterpret_cast<const long*>(r.bytes.data()),
                              reinterpret_cast<const long*>(r.bytes.data()) + r.items);
    EXPECT_EQ(targets, (std::vector<long>{static_cast<long>(atom("TARGETS")), static_cast<long>(atom("UTF8_STRING")),
                                          static_cast<long>(XA_STRING)}));

    other_program_copies(nullptr);  // no text at all: refused
    XConvertSelection(dpy, clipboard, atom("UTF8_STRING"), property, w, 0);
    std::vector<XEvent> got = drain_events(dpy);
    ASSERT_EQ(got.size(), 1u);
    // A refusal still sends a notify, so a requestor waiting for one is not left hanging. The
    // property may still hold the TARGETS list, which was read without deletion; the event is what
    // tells the outcome.
    EXPECT_EQ(got[0].xselection.property, static_cast<Atom>(None));
}

// Between the process's own windows the selections work as in X: requests go
// to the owner, its answer to the requestor, marked as sent.
TEST_F(X11Win32Selection, SelectionsBetweenWindowsFollowX) {
    // Parent 1 is the root window, the same id XQueryPointer reports below.
    Window other = XCreateSimpleWindow(dpy, 1, 0, 0, 10, 10, 0, 0, 0);
    const Atom property = atom("PASTE_HERE");
    EXPECT_EQ(XSetSelectionOwner(dpy, XA_PRIMARY, w, 5), 1);
    EXPECT_TRUE(drain_events(dpy).empty());  // only CLIPBOARD is carried to Windows
    XConvertSelection(dpy, XA_PRIMARY, atom("UTF8_STRING"), property, other, 6);
    std::vector<XEvent> got = drain_events(dpy);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].type, SelectionRequest);
    EXPECT_EQ(got[0].xselectionrequest.owner, w);
    EXPECT_EQ(got[0].xselectionrequest.requestor, other);
    EXPECT_EQ(got[0].xselectionrequest.property, property);
    answer(got[0].xselectionrequest, "primary text");
    got = drain_events(dpy);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, SelectionNotify);
    EXPECT_EQ(got[0].xselection.requestor, other);
    // The notify went through XSendEvent in answer, which sets this mark. For CLIPBOARD the same
    // call puts no event in the queue.
    EXPECT_EQ(got[0].xany.send_event, True);
    EXPECT_EQ(read(other, property).bytes, "primary text");

    XSetSelectionOwner(dpy, XA_PRIMARY, other, 7);  // w loses it
    got = drain_events(dpy);
    // The old owner is told and the new one gets nothing, so a single event is expected.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, SelectionClear);
    EXPECT_EQ(got[0].xselectionclear.window, w);
    EXPECT_EQ(got[0].xselectionclear.selection, XA_PRIMARY);
    XSetSelectionOwner(dpy, XA_PRIMARY, None, 8);
    EXPECT_EQ(XGetSelectionOwner(dpy, XA_PRIMARY), static_cast<Window>(None));
    // Whatever giving up the selection queued is dropped here, so that the count after the next
    // conversion covers that conversion alone.
    drain_events(dpy);

    XConvertSelection(dpy, XA_SECONDARY, XA_STRING, property, w, 9);  // nobody owns it
    got = drain_events(dpy);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].xselection.property, static_cast<Atom>(None));
    // Sending to an id that is no window returns 0, where answer expects 1.
    EXPECT_EQ(XSendEvent(dpy, 999, False, 0, &got[0]), 0);
}

// The cursor is the desktop's: no other test may move it meanwhile.
TEST_F(X11Win32Selection, QueryPointerGivesThePointerInTheWindowOnScreen) {
    XMoveWindow(dpy, w, 0, 0);
    POINT target = {33, 44};
    // Turns the client point into screen coordinates, which SetCursorPos takes and the root
    // position is compared with.
    ClientToScreen(h, &target);
    ASSERT_TRUE(SetCursorPos(target.x, target.y));
    // child and mask start at values the checks below reject, so the call has to write them
    // itself.
    Window root = 0, child = 7;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 99;
    EXPECT_TRUE(XQueryPointer(dpy, w, &root, &child, &rx, &ry, &wx, &wy, &mask));
    EXPECT_EQ(root, 1u);
    EXPECT_EQ(child, static_cast<Window>(None));
    EXPECT_EQ(rx, target.x);
    EXPECT_EQ(ry, target.y);
    EXPECT_EQ(wx, 33);
    EXPECT_EQ(wy, 44);
    // This holds while no mouse button or modifier key is down on the machine running the test.
    EXPECT_EQ(mask, 0u);
}

}  // namespace
