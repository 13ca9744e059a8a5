// X font names mapped to Windows fonts by a few substring tests, described in
// an XFontStruct from the Windows text metrics, measured and drawn.
#include "win32/x11_state_win32.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Field 7 of an X logical font description ("-misc-fixed-medium-r-normal--13-*"), else 13.
int pixel_size(const std::string& name) {
    std::vector<std::string> fields(1);
    for (char c : name) {
        if (c == '-')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    int size = fields.size() >= 8 ? std::atoi(fields[7].c_str()) : 0;
    return size > 0 ? size : 13;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The face's width of "M" and its text metrics, from a scratch device context.
void measure(HFONT font, TEXTMETRICW& tm, SIZE& m) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsW(dc, &tm);
    GetTextExtentPoint32W(dc, L"M", 1, &m);
    SelectObject(dc, old);
    DeleteDC(dc);
}

}  // namespace

void release_fonts() {
    for (auto& entry : g_fonts) {
        DeleteObject(entry.second.hfont);
        delete entry.second.info;
    }
    g_fonts.clear();
}

HFONT gdi_font(Font fid) {
    auto it = g_fonts.find(fid);
    return it == g_fonts.end() ? nullptr : it->second.hfont;
}

XFontStruct* XLoadQueryFont(Display*, const char* name) {
    Lock lock(g_mu);
    std::string as_passed = name ? name : "fixed", lower = as_passed;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    bool mono = contains(lower, "fixed") || contains(lower, "courier") || contains(lower, "mono");
    int weight = contains(lower, "bold") ? FW_BOLD : FW_NORMAL;
    bool italic = contains(lower, "-i-") || contains(lower, "italic") || contains(lower, "oblique");
    HFONT font = CreateFontW(-pixel_size(as_passed), 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             mono ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS,
                             mono ? L"Consolas" : L"Tahoma");
    if (!font) return nullptr;

    TEXTMETRICW tm = {};
    SIZE m = {};
    measure(font, tm, m);
    XFontStruct* info = new XFontStruct;
    std::memset(info, 0, sizeof *info);
    info->fid = g_next_font++;
    info->min_char_or_byte2 = 32;
    info->max_char_or_byte2 = 255;
    info->min_bounds.width = mono ? m.cx : tm.tmAveCharWidth;
    info->max_bounds.width = mono ? m.cx : tm.tmMaxCharWidth;
    info->min_bounds.ascent = info->max_bounds.ascent = tm.tmAscent;
    info->min_bounds.descent = info->max_bounds.descent = tm.tmDescent;
    info->ascent = tm.tmAscent;
    info->descent = tm.tmDescent;
    g_fonts[info->fid] = FontImpl{font, info};
    return info;
}

int XFreeFont(Display*, XFontStruct* font) {
    Lock lock(g_mu);
    if (!font) return 0;
    auto it = g_fonts.find(font->fid);
    if (it != g_fonts.end()) {
        DeleteObject(it->second.hfont);
        delete it->second.info;
        g_fonts.erase(it);
    }
    return 1;
}

namespace {

// The width of text in the font, from a scratch device context.
int extent(HFONT hfont, const std::wstring& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hfont);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

// Two-byte characters are UCS-2, as the ISO 10646 core fonts index them.
std::wstring wide_chars(const XChar2b* string, int count) {
    std::wstring text;
    for (int i = 0; string && i < count; ++i)
        text += static_cast<wchar_t>(string[i].byte1 << 8 | string[i].byte2);
    return text;
}

}  // namespace

int XTextWidth(XFontStruct* font, const char* string, int count) {
    Lock lock(g_mu);
    if (!font || !string || count <= 0) return 0;
    HFONT hfont = gdi_font(font->fid);
    return hfont ? extent(hfont, widen_n(string, count)) : count * font->max_bounds.width;
}

int XTextWidth16(XFontStruct* font, const XChar2b* string, int count) {
    Lock lock(g_mu);
    if (!font || !string || count <= 0) return 0;
    HFONT hfont = gdi_font(font->fid);
    return hfont ? extent(hfont, wide_chars(string, count)) : count * font->max_bounds.width;
}

int XDrawString(Display*, Drawable d, GC gc, int x, int y, const char* string, int length) {
    Lock lock(g_mu);
    return string ? draw_text(d, gc, x, y, widen_n(string, length), false) : 0;
}

// Xlib fills the glyph boxes with the background here; this emulation never does.
int XDrawImageString(Display*, Drawable d, GC gc, int x, int y, const char* string, int length) {
    Lock lock(g_mu);
    return string ? draw_text(d, gc, x, y, widen_n(string, length), false) : 0;
}

int XDrawString16(Display*, Drawable d, GC gc, int x, int y, const XChar2b* string, int length) {
    Lock lock(g_mu);
    return string ? draw_text(d, gc, x, y, wide_chars(string, length), false) : 0;
}

// As in Xlib, the glyph cells are filled with the background first.
int XDrawImageString16(Display*, Drawable d, GC gc, int x, int y, const XChar2b* string, int length) {
    Lock lock(g_mu);
    return string ? draw_text(d, gc, x, y, wide_chars(string, length), true) : 0;
}
