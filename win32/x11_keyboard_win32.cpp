// Virtual keys to X keysyms, the text a key press types, and keysym names.
//
// A key event's keysym and text are recorded under its serial when it is
// queued, so that an event copied by the application keeps them: the text
// under the serial, the keysym in decimal under the serial with its top bit
// flipped.
#include "win32/x11_state_win32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/utf16_win32.h"

namespace {

// Translates Win32 virtual keys into X keysyms and typed text, and answers the Xlib lookups.
// keysym_for_key and typed_text read the calling thread's key state, so they must run while the
// key message is being handled; record_key files such results in g_key_text under the event's
// serial. XLookupString and XLookupKeysym read that map back without asking the keyboard again, so
// a later change of Shift cannot alter a queued event. The keysym name functions work without
// recorded state.
bool shift_down() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool caps_on() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }

// The US layout's punctuation keys: unshifted and shifted characters.
struct Punctuation {
    WPARAM vk;
    char plain, shifted;
};
const Punctuation kPunctuation[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};

// Serial 5 has its text under 0x00000005 and its keysym under 0x80000005; the two ranges stay
// apart while serials are below 0x80000000.
uint32_t keysym_key(unsigned long serial) { return static_cast<uint32_t>(serial) ^ 0x80000000u; }

// The recorded keysym of an event, 0 when none.
KeySym recorded_keysym(const XKeyEvent* event) {
    auto it = g_key_text.find(keysym_key(event->serial));
    return it == g_key_text.end() ? 0 : std::strtoul(it->second.c_str(), nullptr, 10);
}

const std::map<std::string, KeySym>& keysym_names() {
    static const std::map<std::string, KeySym> names = {
        {"BackSpace", 0xff08}, {"Tab", 0xff09},     {"Return", 0xff0d},  {"Escape", 0xff1b},
        {"Home", 0xff50},      {"Left", 0xff51},    {"Up", 0xff52},      {"Right", 0xff53},
        {"Down", 0xff54},      {"Page_Up", 0xff55}, {"Page_Down", 0xff56}, {"End", 0xff57},
        {"Insert", 0xff63},    {"Delete", 0xffff},  {"space", 0x20},
    };
    return names;
}

}  // namespace

std::string typed_text(WPARAM vk, LPARAM lparam) {
    BYTE state[256];
    if (!GetKeyboardState(state)) return std::string();
    wchar_t chars[8] = {};
    UINT scan = (static_cast<UINT>(lparam) >> 16) & 0xff;
    // With flags 0 this call can change the pending dead-key state, so a second call for the same
    // press may give another result. A negative count means a dead key and 0 no translation;
    // neither types text.
    int n = ToUnicodeEx(static_cast<UINT>(vk), scan, state, chars, 7, 0, GetKeyboardLayout(0));
    if (n <= 0) return std::string();
    char out[32] = {};
    // At most 7 UTF-16 units come in, and they need at most 21 bytes of UTF-8, so the buffer
    // cannot run out.
    int len = WideCharToMultiByte(CP_UTF8, 0, chars, n, out, 31, nullptr, nullptr);
    if (len <= 0) return std::string();
    // A key that yields the zero character gives empty text.
    return std::string(out, strnlen(out, static_cast<size_t>(len)));
}

KeySym keysym_for_key(WPARAM vk, LPARAM lparam) {
    switch (vk) {
    case VK_BACK: return 0xff08;
    case VK_TAB: return shift_down() ? 0xfe20 : 0xff09;
    // Bit 24 is the extended-key flag, which tells the keypad's Enter from the main one.
    case VK_RETURN: return (lparam & (1 << 24)) ? 0xff8d : 0xff0d;
    case VK_SHIFT: return 0xffe1;
    case VK_CONTROL: return 0xffe3;
    case VK_MENU: return 0xffe9;
    case VK_CAPITAL: return 0xffe5;
    case VK_ESCAPE: return 0xff1b;
    case VK_SPACE: return 0x20;
    case VK_PRIOR: return 0xff55;
    case VK_NEXT: return 0xff56;
    case VK_END: return 0xff57;
    case VK_HOME: return 0xff50;
    case VK_LEFT: return 0xff51;
    case VK_UP: return 0xff52;
    case VK_RIGHT: return 0xff53;
    case VK_DOWN: return 0xff54;
    case VK_INSERT: return 0xff63;
    case VK_DELETE: return 0xffff;
    case VK_MULTIPLY: return 0xffaa;
    case VK_ADD: return 0xffab;
    case VK_SUBTRACT: return 0xffad;
    case VK_DECIMAL: return 0xffae;
    case VK_DIVIDE: return 0xffaf;
    default: break;
    }
    if (vk >= '0' && vk <= '9') return vk;
    // Shift and Caps Lock cancel each other: with exactly one active the code 0x41 stays 'A',
    // otherwise adding 0x20 makes it 'a'.
    if (vk >= 'A' && vk <= 'Z') return shift_down() != caps_on() ? vk : vk + 0x20;
    // VK_NUMPAD0 is 0x60, giving 0xffb0, the keypad's 0; the other digits follow in order.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return vk + 0xff50;
    // VK_F1 is 0x70, giving 0xffbe; XKeysymToString counts back from the same base.
    if (vk >= VK_F1 && vk <= VK_F24) return vk + 0xff4e;
    for (const Punctuation& p : kPunctuation)
        if (p.vk == vk) return static_cast<unsigned char>(shift_down() ? p.shifted : p.plain);
    return 0;
}

// A release records no text, so XLookupString gives it a keysym but no bytes. The caller must hold
// g_mu.
void record_key(unsigned long serial, bool press, const std::string& text, KeySym keysym) {
    if (press) g_key_text[static_cast<uint32_t>(serial)] = text;
    g_key_text[keysym_key(serial)] = std::to_string(keysym);
}

// X's keysyms for characters: Latin-1 has its own codes, everything else is
// the code point with 0x01000000 added.
KeySym keysym_for_char(uint32_t code_point) {
    // 0xe9 stays 0xe9, while 0x20ac becomes 0x010020ac. ASCII would be offset too, so it must not
    // be passed here.
    return code_point >= 0xa0 && code_point <= 0xff ? code_point : 0x01000000 + code_point;
}

int XLookupString(XKeyEvent* event, char* buffer, int bytes_buffer, KeySym* keysym_return, XComposeStatus*) {
    Lock lock(g_mu);
    if (!event) {
        if (keysym_return) *keysym_return = 0;
        return 0;
    }
    // The keysym is delivered even when there is no text or no usable buffer.
    if (keysym_return) *keysym_return = recorded_keysym(event);
    auto it = g_key_text.find(static_cast<uint32_t>(event->serial));
    if (it == g_key_text.end() || !buffer || bytes_buffer <= 0) return 0;
    // Text longer than the buffer is cut, and no zero byte is added: callers must use the returned
    // count.
    size_t n = std::min(static_cast<size_t>(bytes_buffer), it->second.size());
    std::memcpy(buffer, it->second.data(), n);
    return static_cast<int>(n);
}

KeySym XLookupKeysym(XKeyEvent* event, int) {
    Lock lock(g_mu);
    return event ? recorded_keysym(event) : 0;
}

char* XKeysymToString(KeySym keysym) {
    thread_local std::string name;
    if (keysym >= 0x20 && keysym <= 0x7e) {
        name.assign(1, static_cast<char>(keysym));
    } else if (keysym >= 0xffbe && keysym <= 0xffe0) {
        // 0xffbe gives F1 and 0xffe0, the end of the range, F35.
        name = "F" + std::to_string(keysym - 0xffbd);
    } else {
        name.clear();
        for (const auto& entry : keysym_names())
            if (entry.second == keysym && entry.first != "space") name = entry.first;
        if (name.empty()) return nullptr;
    }
    return &name[0];
}

KeySym XStringToKeysym(const char* name) {
    if (!name || !*name) return NoSymbol;
    // The cast keeps bytes from 0x80 up from turning into huge keysyms through sign extension.
    if (!name[1]) return static_cast<unsigned char>(name[0]);
    auto it = keysym_names().find(name);
    return it == keysym_names().end() ? NoSymbol : it->second;
}
