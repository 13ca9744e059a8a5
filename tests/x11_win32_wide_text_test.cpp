// The two-byte text calls and the ISO 10646 core font names of the Xlib
// emulation, on a real Win32: names beyond ASCII drawn and measured.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/x11_win32_pixels.h"

namespace {

const char kTodaysFont[] = "-misc-fixed-medium-r-normal--13-*";
const char* const kUnicodeFonts[] = {"-misc-fixed-medium-r-normal--13-*-iso10646-1",
                                     "-misc-fixed-medium-r-semicondensed--13-*-iso10646-1"};

// "café 照片" as UCS-2 characters and as UTF-8.
const std::vector<XChar2b> kWide = {{0, 'c'}, {0, 'a'}, {0, 'f'}, {0, 0xe9}, {0, ' '}, {0x71, 0x67}, {0x72, 0x47}};
const char kUtf8[] = "caf\xc3\xa9 \xe7\x85\xa7\xe7\x89\x87";

class X11Win32WideText : public XDisplayTest {
protected:
    Pixmap canvas() {
        Pixmap p = XCreatePixmap(dpy, 1, 120, 30, 32);
        XSetForeground(dpy, DefaultGC(dpy, 0), 0x000000);
        XFillRectangle(dpy, p, DefaultGC(dpy, 0), 0, 0, 120, 30);
        return p;
    }
    // White text at (4, 20) in the font; wide or UTF-8.
    std::vector<std::string> drawn(const char* font, bool wide, const std::vector<XChar2b>& chars, const char* utf8) {
        Pixmap p = canvas();
        XFontStruct* f = XLoadQueryFont(dpy, font);
        EXPECT_NE(f, nullptr);
        GC gc = DefaultGC(dpy, 0);
        XSetFont(dpy, gc, f->fid);
        XSetForeground(dpy, gc, 0xffffff);
        if (wide)
            EXPECT_EQ(XDrawString16(dpy, p, gc, 4, 20, chars.data(), static_cast<int>(chars.size())), 1);
        else
            EXPECT_EQ(XDrawString(dpy, p, gc, 4, 20, utf8, static_cast<int>(std::strlen(utf8))), 1);
        return picture(dpy, p, 120, 30);
    }
};

// The window asks for the ISO 10646 form of the font it uses today: the same face.
TEST_F(X11Win32WideText, Iso10646NamesGiveTodaysFace) {
    XFontStruct* today = XLoadQueryFont(dpy, kTodaysFont);
    ASSERT_NE(today, nullptr);
    for (const char* name : kUnicodeFonts) {
        SCOPED_TRACE(name);
        XFontStruct* f = XLoadQueryFont(dpy, name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ascent, today->ascent);
        EXPECT_EQ(f->descent, today->descent);
        EXPECT_EQ(f->max_bounds.width, today->max_bounds.width);
        EXPECT_EQ(XTextWidth(f, "Mil", 3), XTextWidth(today, "Mil", 3));
        EXPECT_EQ(rows_text(drawn(name, false, {}, "Mil")), rows_text(drawn(kTodaysFont, false, {}, "Mil")));
    }
}

// Each two-byte character is one UCS-2 code: the same glyphs as the UTF-8 text,
// not the placeholders of bytes.
TEST_F(X11Win32WideText, DrawString16DrawsWhatTheUtf8TextDraws) {
    const char* font = kUnicodeFonts[0];
    std::vector<std::string> wide = drawn(font, true, kWide, nullptr);
    EXPECT_EQ(rows_text(wide), rows_text(drawn(font, false, {}, kUtf8)));
    EXPECT_NE(rows_text(wide), rows_text(drawn(font, false, {}, "caf? ??")));
    std::vector<XChar2b> low_bytes = kWide;
    for (XChar2b& c : low_bytes) c.byte1 = 0;  // the rows dropped: other characters
    EXPECT_NE(rows_text(wide), rows_text(drawn(font, true, low_bytes, nullptr)));
}

TEST_F(X11Win32WideText, TextWidth16MeasuresTheCharacters) {
    XFontStruct* f = XLoadQueryFont(dpy, kUnicodeFonts[0]);
    ASSERT_NE(f, nullptr);
    int whole = XTextWidth16(f, kWide.data(), static_cast<int>(kWide.size()));
    EXPECT_EQ(whole, XTextWidth(f, kUtf8, static_cast<int>(std::strlen(kUtf8))));
    EXPECT_EQ(XTextWidth16(f, kWide.data(), 4), XTextWidth(f, "caf\xc3\xa9", 5));
    EXPECT_EQ(XTextWidth16(f, kWide.data(), 4), 4 * f->max_bounds.width);  // monospaced, é included
    EXPECT_EQ(XTextWidth16(f, kWide.data(), 0), 0);
    EXPECT_EQ(XTextWidth16(f, nullptr, 3), 0);
    EXPECT_EQ(XTextWidth16(nullptr, kWide.data(), 3), 0);
    XFontStruct unknown = *f;
    unknown.fid = 9999;
    unknown.max_bounds.width = 7;
    EXPECT_EQ(XTextWidth16(&unknown, kWide.data(), 3), 21);
}

// As in Xlib: the cells from ascent above the baseline to descent below,
// as wide as the text, take the background colour.
TEST_F(X11Win32WideText, DrawImageString16FillsTheGlyphCells) {
    Pixmap p = canvas();
    XFontStruct* f = XLoadQueryFont(dpy, kUnicodeFonts[0]);
    ASSERT_NE(f, nullptr);
    GC gc = DefaultGC(dpy, 0);
    XSetFont(dpy, gc, f->fid);
    XSetForeground(dpy, gc, 0xffffff);
    XSetBackground(dpy, gc, 0xff0000);
    EXPECT_EQ(XDrawImageString16(dpy, p, gc, 4, 20, kWide.data(), 4), 1);
    int top = 1000, bottom = -1, left = 1000, right = -1, white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            uint32_t px = pixel_of(dpy, p, x, y);
            white += px == 0xffffff;
            if (px == 0) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_GT(white, 0);
    EXPECT_EQ(top, 20 - f->ascent);
    EXPECT_EQ(bottom, 20 + f->descent - 1);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 4 + XTextWidth16(f, kWide.data(), 4) - 1);
    EXPECT_EQ(pixel_of(dpy, p, 4, 20 - f->ascent), 0xff0000u);

    EXPECT_EQ(XDrawImageString16(dpy, 999, gc, 0, 8, kWide.data(), 1), 0);
    EXPECT_EQ(XDrawString16(dpy, p, gc, 0, 8, nullptr, 1), 0);
}

}  // namespace
