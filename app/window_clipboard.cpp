#include "app/window_clipboard.h"

#include <X11/Xatom.h>

#include <map>

#include "widgets/utf8_text.h"

namespace {

std::map<Atom, std::string> g_offered;  // by selection

// STRING is Latin-1: characters past it become '?'.
std::string latin1(const std::string& s) {
    // A two-byte "é" (code point 233) becomes the single byte 0xE9, while "€" (8364) or an invalid
    // sequence becomes one '?'.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        xf::Utf8Char c = xf::utf8_at(s, i);
        out += c.valid && c.code_point < 256 ? static_cast<char>(c.code_point) : '?';
        i += static_cast<size_t>(c.bytes);
    }
    return out;
}

// Format 8 makes the element count a byte count, so the text needs no terminating zero.
void put(Display* d, Window w, Atom property, Atom type, const std::string& bytes) {
    XChangeProperty(d, w, property, type, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

}  // namespace

void selection_offer(Display* display, Window window, Atom selection, const std::string& text, Time time) {
    g_offered[selection] = text;
    XSetSelectionOwner(display, selection, window, time);
}

void clipboard_offer(Display* display, Window window, const std::string& text, Time time) {
    selection_offer(display, window, XInternAtom(display, "CLIPBOARD", False), text, time);
    selection_offer(display, window, XA_PRIMARY, text, time);
}

void clipboard_answer(Display* display, const XSelectionRequestEvent& request) {
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // A client of the old protocol names no property: the target is the property.
    const Atom property = request.property != None ? request.property : request.target;
    XSelectionEvent reply = {};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = property;
    if (request.target == targets) {
        Atom offered[] = {targets, utf8, XA_STRING};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(offered), 3);
    } else if (request.target == utf8) {
        put(display, request.requestor, property, utf8, g_offered[request.selection]);
    } else if (request.target == XA_STRING) {
        put(display, request.requestor, property, XA_STRING, latin1(g_offered[request.selection]));
    } else {
        reply.property = None;
    }
    XEvent ev;
    ev.xselection = reply;
    XSendEvent(display, request.requestor, False, NoEventMask, &ev);
    XFlush(display);
}
