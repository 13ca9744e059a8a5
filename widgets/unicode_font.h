// Drawing and measuring UTF-8 with the core fonts. Printable ASCII keeps
// the 8-bit calls and the font the style loaded, so it looks exactly as it
// always did; any other text goes through the 16-bit calls in the ISO 10646
// font of the same face and size, loaded on first need. Without such a font
// every character outside ASCII is shown as "?".
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

#include "widgets/utf8_text.h"

namespace xf {

// The name of the ISO 10646 variant of an X font name ("-misc-fixed-medium-
// r-normal--13-*" gives "-misc-fixed-medium-r-normal--13-*-iso10646-1");
// empty when none is known.
std::string wide_font_name(const std::string& name);

// Per-font advance widths, for layouts that add up widths character by
// character instead of measuring every prefix.
struct FontGlyphs {
    XFontStruct* font = nullptr;  // null: 8 pixels a character
    int ascii[95] = {};           // printable ASCII in font
    bool wide_tried = false;
    XFontStruct* wide = nullptr;  // the ISO 10646 companion, or null
    XChar2b placeholder{0, '?'};  // in wide: U+FFFD when it has one

    // Width of one character as draw_utf8 draws it.
    int advance(const Utf8Char& c);
    // The companion font, loaded on first call; null when there is none.
    XFontStruct* wide_font();
    // The 16-bit character wide draws for c.
    XChar2b wide_glyph(const Utf8Char& c);
};

// The glyph table of a font; lives until exit.
FontGlyphs& glyphs_of(XFontStruct* font);

// Width of a UTF-8 text as draw_utf8 draws it, not cached.
int utf8_width(XFontStruct* font, const char* text, size_t n);
inline int utf8_width(XFontStruct* font, const std::string& s) { return utf8_width(font, s.data(), s.size()); }

// Draws a UTF-8 text at (x, baseline) in the GC's foreground; the GC's font
// is font's again afterwards.
void draw_utf8(Display* dpy, Drawable d, GC gc, XFontStruct* font, int x, int baseline, const char* text,
               size_t n);

}  // namespace xf
