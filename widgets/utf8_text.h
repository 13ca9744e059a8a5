// UTF-8 as the widgets see it: characters decoded one at a time, with a
// visible placeholder for bytes that are not valid UTF-8 and for control
// characters, so that nothing reaches the screen raw; the 16-bit characters
// of the X text calls; and the text a key types.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>
#include <vector>

namespace xf {

// Shown for what cannot or must not be drawn as itself.
constexpr char32_t kReplacement = 0xFFFD;

// One character of a UTF-8 text: its code point (kReplacement for a byte
// that starts no valid sequence) and the bytes it takes (at least 1).
struct Utf8Char {
    char32_t code_point = 0;
    int bytes = 1;
    bool valid = true;  // false: a stray byte, shown as the placeholder
};

// The character starting at byte i (i < text size).
Utf8Char utf8_at(const std::string& text, size_t i);

// C0 and C1 controls and DEL.
bool is_control(char32_t cp);
// What a character is drawn as: itself, or kReplacement for a control
// character, a stray byte or anything outside the 16-bit range.
char32_t shown_code_point(const Utf8Char& c);

// Byte offset of the character boundary after / before byte i.
size_t utf8_next(const std::string& text, size_t i);
size_t utf8_prev(const std::string& text, size_t i);
// The boundary at or before byte i.
size_t utf8_floor(const std::string& text, size_t i);
// Number of characters (a stray byte counts as one).
size_t utf8_length(const std::string& text);

// Printable ASCII only (0x20..0x7E): drawn byte for byte by the 8-bit calls.
bool is_plain_ascii(const char* text, size_t n);
inline bool is_plain_ascii(const std::string& text) { return is_plain_ascii(text.data(), text.size()); }

// The UTF-8 bytes of a code point (nothing for one beyond U+10FFFF or a surrogate).
std::string utf8_encode(char32_t cp);

// The characters of a text for XDrawString16 / XTextWidth16, each shown as
// shown_code_point() says; placeholder is used for kReplacement.
std::vector<XChar2b> to_xchar2b(const std::string& text, char32_t placeholder = kReplacement);
XChar2b xchar2b_of(char32_t cp);

// Only the characters that may be typed into a text: valid, not controls.
// Empty when the text starts with anything else.
std::string typed_text(const char* text);

// The UTF-8 text a key types: keysyms 0x20..0x7E and 0xA0..0xFF are Latin-1,
// 0x01000000 + cp is cp, the legacy keysym ranges go through their table;
// otherwise lookup_text when it is printable ASCII (the keypad digits).
// Empty for keys that type nothing (controls, function keys, DEL).
std::string keysym_utf8(KeySym ks, const char* lookup_text);

}  // namespace xf
