/*
 * Measures and draws UTF-8 strings with X core fonts. Plain ASCII goes straight to the 8-bit
 * calls; anything else is split by utf8_at and looked up in the FontGlyphs kept for that font,
 * which finds an ISO 10646 companion on first need. Measuring and drawing choose the same glyph
 * for a character, so summed widths match what appears on screen.
 */
#include "widgets/unicode_font.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "widgets/draw_cache.h"

namespace xf {

std::string wide_font_name(const std::string& name) {
    // The server's own alias for the 6x13 font.
    if (name == "fixed") return "-misc-fixed-medium-r-semicondensed--13-*-iso10646-1";
    if (name.empty() || name[0] != '-') return std::string();
    size_t fields = 0;
    for (char c : name) fields += c == '-';
    // For "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1" the two rfind calls step back
    // over "-1" and "-iso8859", so only the charset is replaced.
    if (fields == 14) {
        // A full name: its last two fields are the charset.
        size_t cut = name.rfind('-');
        cut = name.rfind('-', cut - 1);
        return name.substr(0, cut) + "-iso10646-1";
    }
    // A closing "*" can match several fields, so the charset may follow it directly.
    if (name.back() == '*') return name + "-iso10646-1";
    return std::string();
}

// Whether a font has a glyph of its own for cp. Without per-character
// metrics (all alike, or a server that gives none) every one counts.
static bool has_glyph(const XFontStruct* f, char32_t cp) {
    if (!f->per_char) return true;
    unsigned b1 = (cp >> 8) & 0xFF, b2 = cp & 0xFF;
    if (b1 < f->min_byte1 || b1 > f->max_byte1 || b2 < f->min_char_or_byte2 || b2 > f->max_char_or_byte2)
        return false;
    const unsigned columns = f->max_char_or_byte2 - f->min_char_or_byte2 + 1;
    // per_char is stored row by row, one row per byte1. With both minimums 0 and 256 columns,
    // U+2013 is entry 0x20 * 256 + 0x13 = 8211.
    const XCharStruct& cs = f->per_char[(b1 - f->min_byte1) * columns + (b2 - f->min_char_or_byte2)];
    return cs.width != 0 || cs.lbearing != 0 || cs.rbearing != 0 || cs.ascent != 0 || cs.descent != 0;
}

// A companion only counts when ASCII lays out the same in it.
static bool same_layout(XFontStruct* narrow, XFontStruct* wide) {
    if (narrow->ascent != wide->ascent || narrow->descent != wide->descent) return false;
    for (int c = 0x20; c <= 0x7E; ++c) {
        char b = static_cast<char>(c);
        XChar2b w = xchar2b_of(static_cast<char32_t>(c));
        if (XTextWidth(narrow, &b, 1) != XTextWidth16(wide, &w, 1)) return false;
    }
    return true;
}

XFontStruct* FontGlyphs::wide_font() {
    if (wide_tried || !font) return wide;
    // Set before the attempt, so a failed search is remembered and not repeated for each
    // character.
    wide_tried = true;
    const LoadedFont* origin = loaded_font_origin(font);
    if (!origin) return nullptr;
    std::string name = wide_font_name(origin->name);
    XFontStruct* w = name.empty() ? nullptr : load_font_cached(origin->display, name);
    if (!w || !same_layout(font, w)) return nullptr;
    wide = w;
    placeholder = has_glyph(w, kReplacement) ? xchar2b_of(kReplacement) : xchar2b_of('?');
    return wide;
}

// Call only after wide_font() has returned a font: that call sets both wide and placeholder.
XChar2b FontGlyphs::wide_glyph(const Utf8Char& c) {
    char32_t cp = shown_code_point(c);
    if (cp == kReplacement || !has_glyph(wide, cp)) return placeholder;
    return xchar2b_of(cp);
}

static bool printable_ascii(char32_t cp) { return cp >= 0x20 && cp <= 0x7E; }

int FontGlyphs::advance(const Utf8Char& c) {
    if (!font) return 8;
    if (c.valid && printable_ascii(c.code_point)) return ascii[c.code_point - 0x20];
    if (XFontStruct* w = wide_font()) {
        XChar2b g = wide_glyph(c);
        return XTextWidth16(w, &g, 1);
    }
    return ascii['?' - 0x20];
}

FontGlyphs& glyphs_of(XFontStruct* font) {
    static auto* table = new std::unordered_map<XFontStruct*, std::unique_ptr<FontGlyphs>>;
    // The map holds pointers, so a returned reference survives later insertions. A null font gets
    // an entry too; its widths stay 0, but advance() answers 8 before reading them.
    std::unique_ptr<FontGlyphs>& g = (*table)[font];
    if (!g) {
        g.reset(new FontGlyphs);
        g->font = font;
        if (font) {
            for (int c = 0x20; c <= 0x7E; ++c) {
                char b = static_cast<char>(c);
                g->ascii[c - 0x20] = XTextWidth(font, &b, 1);
            }
        }
    }
    return *g;
}

int utf8_width(XFontStruct* font, const char* text, size_t n) {
    if (font && is_plain_ascii(text, n)) return XTextWidth(font, text, static_cast<int>(n));
    FontGlyphs& g = glyphs_of(font);
    const std::string s(text, n);
    int w = 0;
    for (size_t i = 0; i < s.size();) {
        Utf8Char c = utf8_at(s, i);
        w += g.advance(c);
        i += static_cast<size_t>(c.bytes);
    }
    return w;
}

void draw_utf8(Display* dpy, Drawable d, GC gc, XFontStruct* font, int x, int baseline, const char* text,
               size_t n) {
    if (!font || n == 0) return;
    if (is_plain_ascii(text, n)) {
        XDrawString(dpy, d, gc, x, baseline, text, static_cast<int>(n));
        return;
    }
    FontGlyphs& g = glyphs_of(font);
    const std::string s(text, n);
    // One character outside printable ASCII sends the whole string to the companion. same_layout()
    // made sure its ASCII has the same widths, so the text does not shift.
    if (XFontStruct* w = g.wide_font()) {
        std::vector<XChar2b> glyphs;
        glyphs.reserve(n);
        for (size_t i = 0; i < s.size();) {
            Utf8Char c = utf8_at(s, i);
            glyphs.push_back(g.wide_glyph(c));
            i += static_cast<size_t>(c.bytes);
        }
        XSetFont(dpy, gc, w->fid);
        XDrawString16(dpy, d, gc, x, baseline, glyphs.data(), static_cast<int>(glyphs.size()));
        // Callers go on using the GC with the 8-bit font, so it must be put back.
        XSetFont(dpy, gc, font->fid);
        return;
    }
    std::string shown;
    for (size_t i = 0; i < s.size();) {
        Utf8Char c = utf8_at(s, i);
        // One "?" per character, not per byte: a two-byte "é" gives a single "?", as advance()
        // counts it.
        shown += c.valid && printable_ascii(c.code_point) ? static_cast<char>(c.code_point) : '?';
        i += static_cast<size_t>(c.bytes);
    }
    XDrawString(dpy, d, gc, x, baseline, shown.data(), static_cast<int>(shown.size()));
}

}  // namespace xf
