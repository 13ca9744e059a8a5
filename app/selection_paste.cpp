#include "app/selection_paste.h"

#include <X11/Xatom.h>

#include "widgets/utf8_text.h"

namespace {

struct Awaited {
    bool on = false;
    Atom selection = None;
    Atom target = None;
    Time time = CurrentTime;
};
Awaited g_awaited;

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

// Where the owner puts its answer, on the window that asked.
Atom paste_property(Display* d) { return atom(d, "HOARDIX_PASTE"); }

void ask(Display* d, Window w, Atom target) {
    g_awaited.target = target;
    XConvertSelection(d, g_awaited.selection, target, paste_property(d), w, g_awaited.time);
    XFlush(d);
}

std::string latin1_to_utf8(const unsigned char* bytes, unsigned long n) {
    std::string out;
    for (unsigned long i = 0; i < n; ++i) out += xf::utf8_encode(bytes[i]);
    return out;
}

// The property's text, deleted as it is read; false for anything but text.
bool read_answer(Display* d, Window w, Atom property, std::string& text) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(d, w, property, 0, kPasteBytes / 4, True, AnyPropertyType, &type, &format,
                                      &items, &after, &data);
    // Whatever was not read goes too: a longer text is cut.
    if (after) XDeleteProperty(d, w, property);
    bool ok = false;
    if (rc == Success && data && format == 8) {
        if (type == atom(d, "UTF8_STRING")) {
            text.assign(reinterpret_cast<const char*>(data), items);
            ok = true;
        } else if (type == XA_STRING) {
            text = latin1_to_utf8(data, items);
            ok = true;
        }
    }
    if (data) XFree(data);
    return ok;
}

}  // namespace

void paste_request(Display* display, Window window, Atom selection, Time time) {
    g_awaited.on = true;
    g_awaited.selection = selection;
    g_awaited.time = time;
    ask(display, window, atom(display, "UTF8_STRING"));
}

bool paste_arrived(Display* display, const XSelectionEvent& event, std::string& text) {
    if (!g_awaited.on || event.selection != g_awaited.selection || event.target != g_awaited.target) return false;
    const bool utf8 = g_awaited.target == atom(display, "UTF8_STRING");
    if (event.property != None && read_answer(display, event.requestor, event.property, text)) {
        g_awaited.on = false;
        return true;
    }
    // Refused, or answered in a form not read here (incremental, compound text).
    if (utf8) {
        ask(display, event.requestor, XA_STRING);
        return false;
    }
    g_awaited.on = false;
    return false;
}
