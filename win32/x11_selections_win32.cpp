// Window properties and the selection protocol, with CLIPBOARD carried to and
// from the Windows clipboard.
//
// X applications copy by owning a selection and answering each request for
// it; Windows applications put the text on the clipboard at once. So when a
// window takes CLIPBOARD, the emulation asks it for the text right away, on a
// window of its own that nothing else uses, and hands the answer to the
// Windows clipboard.
#include "win32/x11_state_win32.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/utf16_win32.h"

namespace {

// Keeps window properties in their drawables and runs the selection protocol through queued
// events, with g_selection_owners deciding who answers. Taking CLIPBOARD queues a request to the
// new owner, naming the emulation's requestor; the owner's XChangeProperty on that requestor is
// diverted into set_clipboard instead of being stored. XConvertSelection asks the owning window if
// there is one, and otherwise reads CLIPBOARD from Windows. The public X calls take g_mu, and the
// helpers rely on it being held.
bool g_setting_clipboard = false;  // our own EmptyClipboard is no loss of ownership

// Creates a missing atom, so comparisons and map lookups by name need no earlier XInternAtom.
Atom atom(const char* name) { return intern_atom(name, false); }

DrawableImpl* own_window(Window w) {
    DrawableImpl* d = drawable_at(w);
    return d && d->is_window ? d : nullptr;
}

// The emulation's requestor: a drawable without a window handle or buffer.
Window clipboard_requestor() {
    if (!g_clipboard_requestor) {
        g_drawables.emplace_back(new DrawableImpl);
        // Identifiers are index + 1, so the size after the insertion is the new entry's
        // identifier. Its is_window stays false, which keeps own_window from accepting it as a
        // selection owner.
        g_clipboard_requestor = g_drawables.size();
    }
    return g_clipboard_requestor;
}

void queue_request(Window owner, Window requestor, Atom selection, Atom target, Atom property, Time time) {
    XEvent e = {};
    e.type = SelectionRequest;
    // The owner field lies where xany.window does, so the event counts as addressed to the owner,
    // not to the requestor.
    e.xselectionrequest.owner = owner;
    e.xselectionrequest.requestor = requestor;
    e.xselectionrequest.selection = selection;
    e.xselectionrequest.target = target;
    e.xselectionrequest.property = property;
    e.xselectionrequest.time = time;
    enqueue(e);
}

// A property of None tells the requestor that the conversion was refused.
void queue_notify(Window requestor, Atom selection, Atom target, Atom property, Time time) {
    XEvent e = {};
    e.type = SelectionNotify;
    e.xselection.requestor = requestor;
    e.xselection.selection = selection;
    e.xselection.target = target;
    e.xselection.property = property;
    e.xselection.time = time;
    enqueue(e);
}

void queue_clear(Window owner, Atom selection, Time time) {
    XEvent e = {};
    e.type = SelectionClear;
    e.xselectionclear.window = owner;
    e.xselectionclear.selection = selection;
    e.xselectionclear.time = time;
    enqueue(e);
}

// Another process may hold the clipboard open for a moment.
bool open_clipboard(HWND owner) {
    // Gives up after 20 tries, roughly 100 ms of sleeping, during which the callers keep g_mu.
    for (int tries = 0; tries < 20; ++tries) {
        if (OpenClipboard(owner)) return true;
        Sleep(5);
    }
    return false;
}

void set_clipboard(HWND owner, const std::wstring& text) {
    if (!open_clipboard(owner)) return;
    // EmptyClipboard notifies the previous clipboard owner before it returns. If that is one of
    // our windows, the flag must already be set, or clipboard_taken_away would drop the selection
    // that was just taken.
    g_setting_clipboard = true;
    EmptyClipboard();
    g_setting_clipboard = false;
    // The clipboard needs movable memory, and CF_UNICODETEXT ends with a zero: "abc" takes 4
    // units, 8 bytes.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (void* p = mem ? GlobalLock(mem) : nullptr) {
        std::memcpy(p, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(mem);
        // On success the system owns the memory, so it is freed here only when the call fails.
        if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
    } else if (mem) {
        GlobalFree(mem);
    }
    CloseClipboard();
}

// The clipboard's text as UTF-8; false when it holds none.
bool clipboard_text(std::string& out) {
    // Checking the format first avoids waiting for the clipboard when there is no text to read.
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !open_clipboard(nullptr)) return false;
    bool ok = false;
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(mem))) {
            // The search for the terminator is bounded by the block's size, so text without a zero
            // is not read past its end. The handle belongs to the clipboard: the text is copied
            // before closing and the handle is not freed.
            size_t limit = GlobalSize(mem) / sizeof(wchar_t);
            out = wide_to_utf8(std::wstring(p, std::find(p, p + limit, L'\0')));
            ok = true;
            GlobalUnlock(mem);
        }
    }
    CloseClipboard();
    return ok;
}

// Latin-1 bytes equal their code points, so widening each byte is the whole conversion: 0xe9
// becomes U+00E9.
std::wstring latin1_to_wide(const std::vector<unsigned char>& bytes) { return std::wstring(bytes.begin(), bytes.end()); }

std::string wide_to_latin1(const std::wstring& text) {
    std::string out;
    // A character outside the Basic Multilingual Plane is two UTF-16 units here and so becomes two
    // question marks.
    for (wchar_t c : text) out += c <= 0xff ? static_cast<char>(c) : '?';
    return out;
}

// Creates the property or replaces its type, format and data together; bytes is a byte count, not
// a number of items.
void store(DrawableImpl* d, Atom property, Atom type, int format, const void* data, size_t bytes) {
    Property& p = d->properties[property];
    p.type = type;
    p.format = format;
    const unsigned char* b = static_cast<const unsigned char*>(data);
    p.data.assign(b, b + bytes);
}

// The Windows clipboard answers a request while no window of ours owns CLIPBOARD.
void answer_from_clipboard(Window requestor, Atom target, Atom property, Time time) {
    DrawableImpl* d = drawable_at(requestor);
    // Stays None unless a branch below stores an answer, so an unknown target, a bad requestor or
    // a clipboard without text is reported as a refusal.
    Atom answered = None;
    std::string text;
    if (d && target == atom("TARGETS")) {
        const long targets[] = {static_cast<long>(atom("TARGETS")), static_cast<long>(atom("UTF8_STRING")),
                                static_cast<long>(XA_STRING)};
        // Format 32 items are longs, so the three atoms are stored as 12 bytes.
        store(d, property, XA_ATOM, 32, targets, sizeof targets);
        answered = property;
    } else if (d && (target == atom("UTF8_STRING") || target == XA_STRING) && clipboard_text(text)) {
        // clipboard_text returns UTF-8, but STRING means Latin-1; characters beyond it turn into
        // question marks.
        if (target == XA_STRING) text = wide_to_latin1(utf8_to_wide(text));
        store(d, property, target, 8, text.data(), text.size());
        answered = property;
    }
    queue_notify(requestor, atom("CLIPBOARD"), target, answered, time);
}

}  // namespace

// The first test keeps window 0 from matching before the requestor exists.
bool is_clipboard_requestor(Window w) { return g_clipboard_requestor && w == g_clipboard_requestor; }

void clipboard_taken_away() {
    if (g_setting_clipboard) return;
    auto it = g_selection_owners.find(atom("CLIPBOARD"));
    if (it == g_selection_owners.end()) return;
    // The event has to be queued before the erase, which invalidates the iterator it reads from.
    queue_clear(it->second, it->first, static_cast<Time>(GetMessageTime()));
    g_selection_owners.erase(it);
}

// ---- Properties --------------------------------------------------------------

int XChangeProperty(Display*, Window w, Atom property, Atom type, int format, int mode, const unsigned char* data,
                    int nelements) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d || (format != 8 && format != 16 && format != 32) || nelements < 0 || (!data && nelements)) return 0;
    // nelements counts items, not bytes: 3 items of format 16 are 6 bytes, of format 32 12 bytes.
    size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    std::vector<unsigned char> bytes(data, data + unit * static_cast<size_t>(nelements));
    // Text written to the emulation's requestor goes to the Windows clipboard whatever the
    // property and mode, and nothing is stored. Other types or formats written there are kept as
    // ordinary properties.
    if (w == g_clipboard_requestor && (type == atom("UTF8_STRING") || type == XA_STRING) && format == 8) {
        auto owner = g_selection_owners.find(atom("CLIPBOARD"));
        DrawableImpl* o = owner == g_selection_owners.end() ? nullptr : own_window(owner->second);
        set_clipboard(o ? o->hwnd : nullptr, type == XA_STRING ? latin1_to_wide(bytes)
                                                                     : utf8_to_wide(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return 1;
    }
    auto it = d->properties.find(property);
    // Prepending or appending to a property that does not exist creates it.
    if (mode == PropModeReplace || it == d->properties.end()) {
        store(d, property, type, format, bytes.data(), bytes.size());
    } else {
        if (it->second.type != type || it->second.format != format) return 0;  // BadMatch in X
        std::vector<unsigned char>& old = it->second.data;
        // Prepending "a" to "bc" gives "abc"; a mode other than PropModePrepend adds at the end.
        old.insert(mode == PropModePrepend ? old.begin() : old.end(), bytes.begin(), bytes.end());
    }
    return 1;
}

int XGetWindowProperty(Display*, Window w, Atom property, long long_offset, long long_length, Bool del, Atom req_type,
                       Atom* actual_type_return, int* actual_format_return, unsigned long* nitems_return,
                       unsigned long* bytes_after_return, unsigned char** prop_return) {
    Lock lock(g_mu);
    *actual_type_return = None;
    *actual_format_return = 0;
    *nitems_return = 0;
    *bytes_after_return = 0;
    *prop_return = nullptr;
    DrawableImpl* d = drawable_at(w);
    if (!d) return BadWindow;
    auto it = d->properties.find(property);
    // A missing property is no error: the caller sees Success with type None and a null pointer.
    if (it == d->properties.end()) return Success;
    const Property& p = it->second;
    *actual_type_return = p.type;
    *actual_format_return = p.format;
    // On a type mismatch the caller learns the real type, format and full size but gets no data,
    // and the property stays even if del is set.
    if (req_type != AnyPropertyType && req_type != p.type) {
        *bytes_after_return = static_cast<unsigned long>(p.data.size());
        return Success;
    }
    size_t unit = p.format == 32 ? sizeof(long) : static_cast<size_t>(p.format / 8);
    // Offset and length count 4-byte units whatever the format. For 10 bytes of format 8, offset 1
    // and length 1 give start 4 and n 4, leaving 2 bytes after.
    size_t start = 4 * static_cast<size_t>(std::max(long_offset, 0L));
    if (start > p.data.size()) return BadValue;
    size_t n = std::min(p.data.size() - start, 4 * static_cast<size_t>(std::max(long_length, 0L)));
    n -= n % unit;
    // The extra byte holds the closing zero and keeps the request above zero bytes for an empty
    // result.
    unsigned char* out = static_cast<unsigned char*>(std::malloc(n + 1));
    if (!out) return BadAlloc;
    std::memcpy(out, p.data.data() + start, n);
    out[n] = 0;
    *prop_return = out;
    *nitems_return = static_cast<unsigned long>(n / unit);
    *bytes_after_return = static_cast<unsigned long>(p.data.size() - start - n);
    // A partial read keeps the property, so a caller can fetch it in pieces with del set and lose
    // it only with the last one.
    if (del && *bytes_after_return == 0) d->properties.erase(it);
    return Success;
}

int XDeleteProperty(Display*, Window w, Atom property) {
    Lock lock(g_mu);
    if (DrawableImpl* d = drawable_at(w)) d->properties.erase(property);
    return 1;
}

// ---- Selections ----------------------------------------------------------------

int XSetSelectionOwner(Display*, Atom selection, Window owner, Time time) {
    Lock lock(g_mu);
    auto it = g_selection_owners.find(selection);
    Window previous = it == g_selection_owners.end() ? None : it->second;
    // An identifier that is not a window releases the selection, just as None does.
    if (!own_window(owner)) owner = None;
    if (owner)
        g_selection_owners[selection] = owner;
    else if (it != g_selection_owners.end())
        g_selection_owners.erase(it);
    // A window that takes a selection it already holds gets no SelectionClear.
    if (previous && previous != owner) queue_clear(previous, selection, time);
    // This also runs when the same window takes CLIPBOARD again, so a second copy replaces the
    // text in Windows. Releasing CLIPBOARD leaves the Windows clipboard as it is.
    if (owner && selection == atom("CLIPBOARD"))
        queue_request(owner, clipboard_requestor(), selection, atom("UTF8_STRING"), atom("QUILLET_CLIPBOARD_TEXT"),
                      time);
    return 1;
}

// None for CLIPBOARD means that no window of this process owns it; Windows may still hold text.
Window XGetSelectionOwner(Display*, Atom selection) {
    Lock lock(g_mu);
    auto it = g_selection_owners.find(selection);
    return it == g_selection_owners.end() ? None : it->second;
}

int XConvertSelection(Display*, Atom selection, Atom target, Atom property, Window requestor, Time time) {
    Lock lock(g_mu);
    if (!property) property = target;  // what X does for the obsolete None
    auto it = g_selection_owners.find(selection);
    // An owner in this process goes first, even for CLIPBOARD, and can offer targets that the
    // Windows route lacks. Without an owner, a selection other than CLIPBOARD is refused at once,
    // so the requestor is not left waiting.
    if (it != g_selection_owners.end())
        queue_request(it->second, requestor, selection, target, property, time);
    else if (selection == atom("CLIPBOARD"))
        answer_from_clipboard(requestor, target, property, time);
    else
        queue_notify(requestor, selection, target, None, time);
    return 1;
}
