/*
 * Decodes, steps through and encodes UTF-8, and turns key input into text. utf8_at is the base: it
 * yields a character or a one-byte stray, so loops that add its byte count get through malformed
 * text too. Stepping, counting and the 16-bit conversion rest on it, while keysym_utf8 works the
 * other way, from a keysym to bytes.
 */
#include "widgets/utf8_text.h"

#include <algorithm>
#include <cstring>

#include "widgets/keysym_table.h"

namespace xf {

static bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

Utf8Char utf8_at(const std::string& text, size_t i) {
    const unsigned char b0 = static_cast<unsigned char>(text[i]);
    Utf8Char stray{kReplacement, 1, false};
    if (b0 < 0x80) return Utf8Char{b0, 1, true};
    int n;
    char32_t cp, least;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, cp = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, cp = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, cp = b0 & 0x07, least = 0x10000;
    } else {
        return stray;
    }
    // A sequence cut off by the end of the text counts as stray bytes, one at a time.
    if (i + static_cast<size_t>(n) > text.size()) return stray;
    for (int k = 1; k < n; ++k) {
        unsigned char b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if (!continuation(b)) return stray;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return stray;
    return Utf8Char{cp, n, true};
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

char32_t shown_code_point(const Utf8Char& c) {
    // An XChar2b holds 16 bits, so code points above U+FFFF cannot be drawn and share the
    // replacement.
    if (!c.valid || is_control(c.code_point) || c.code_point > 0xFFFF) return kReplacement;
    return c.code_point;
}

size_t utf8_next(const std::string& text, size_t i) {
    if (i >= text.size()) return text.size();
    return i + static_cast<size_t>(utf8_at(text, i).bytes);
}

// Start of the character that covers byte i. In "aé" (61 C3 A9) index 2 gives 1, while index 3,
// the end, stays 3.
size_t utf8_floor(const std::string& text, size_t i) {
    if (i >= text.size()) return text.size();
    // A character is at most four bytes; walk back to where one starts and
    // check that it really covers i, else i is a stray byte of its own.
    size_t start = i;
    for (int k = 0; k < 3 && start > 0 && continuation(static_cast<unsigned char>(text[start])); ++k) --start;
    if (start == i) return i;
    Utf8Char c = utf8_at(text, start);
    return c.valid && start + static_cast<size_t>(c.bytes) > i ? start : i;
}

size_t utf8_prev(const std::string& text, size_t i) {
    if (i == 0) return 0;
    if (i > text.size()) i = text.size();
    // Byte i - 1 belongs to the character before i, whatever its length.
    return utf8_floor(text, i - 1);
}

size_t utf8_length(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i = utf8_next(text, i)) ++n;
    return n;
}

bool is_plain_ascii(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E) return false;
    return true;
}

// Surrogates and values above U+10FFFF give an empty string.
std::string utf8_encode(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        if (cp >= 0xD800 && cp <= 0xDFFF) return s;
        // U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

XChar2b xchar2b_of(char32_t cp) {
    XChar2b c;
    c.byte1 = static_cast<unsigned char>((cp >> 8) & 0xFF);
    c.byte2 = static_cast<unsigned char>(cp & 0xFF);
    return c;
}

std::vector<XChar2b> to_xchar2b(const std::string& text, char32_t placeholder) {
    std::vector<XChar2b> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        Utf8Char c = utf8_at(text, i);
        char32_t cp = shown_code_point(c);
        out.push_back(xchar2b_of(cp == kReplacement ? placeholder : cp));
        i += static_cast<size_t>(c.bytes);
    }
    return out;
}

static bool typable(const Utf8Char& c) { return c.valid && !is_control(c.code_point); }

std::string typed_text(const char* text) {
    std::string out;
    if (!text) return out;
    const std::string s(text);
    for (size_t i = 0; i < s.size();) {
        Utf8Char c = utf8_at(s, i);
        if (typable(c)) {
            out.append(s, i, static_cast<size_t>(c.bytes));
        } else if (i == 0) {
            // Input that begins with a control or malformed byte types nothing at all; later ones
            // are just dropped, so "a", 0x01, "b" gives "ab".
            return out;
        }
        i += static_cast<size_t>(c.bytes);
    }
    return out;
}

static char32_t legacy_code_point(KeySym ks) {
    const KeysymCodePoint* end = kKeysymCodePoints + kKeysymCodePointCount;
    // The binary search needs the table in ascending keysym order.
    const KeysymCodePoint* it = std::lower_bound(
        kKeysymCodePoints, end, ks, [](const KeysymCodePoint& e, KeySym k) { return e.keysym < k; });
    return it != end && it->keysym == ks ? it->code_point : 0;
}

std::string keysym_utf8(KeySym ks, const char* lookup_text) {
    char32_t cp = 0;
    // Latin-1 keysyms equal their code points; those of the form 0x01xxxxxx carry one in the low
    // 24 bits, so 0x010020AC is U+20AC. Others go through the table, where 0 means no entry.
    if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF))
        cp = static_cast<char32_t>(ks);
    else if ((ks & 0xFF000000UL) == 0x01000000UL)
        cp = static_cast<char32_t>(ks & 0x00FFFFFFUL);
    else if (ks >= 0x100 && ks < 0xFD00)
        cp = legacy_code_point(ks);
    if (cp != 0) return is_control(cp) ? std::string() : utf8_encode(cp);
    // The looked-up text is a last resort, taken only when it is printable ASCII, since other
    // bytes need not be UTF-8.
    if (lookup_text && lookup_text[0] && is_plain_ascii(lookup_text, std::strlen(lookup_text)))
        return lookup_text;
    return std::string();
}

}  // namespace xf
