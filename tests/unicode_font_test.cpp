// UTF-8 drawn on a real X server: the ISO 10646 companion of the style's
// font, its ASCII identical to the font's own, names drawn as themselves and
// not as their placeholders, and the width cache bounded by bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/widget_window.h"
#include "widgets/control_metrics.h"
#include "widgets/draw_cache.h"
#include "widgets/unicode_font.h"

namespace {

struct NameCase {
    const char* name;
    const char* wide;
};

const NameCase kNames[] = {
    {"-misc-fixed-medium-r-normal--13-*", "-misc-fixed-medium-r-normal--13-*-iso10646-1"},
    {"-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1",
     "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1"},
    {"fixed", "-misc-fixed-medium-r-semicondensed--13-*-iso10646-1"},
    {"helvetica", ""},
    {"", ""},
};

class WideFontName : public ::testing::TestWithParam<NameCase> {};

TEST_P(WideFontName, NamesTheIso10646Variant) {
    EXPECT_EQ(xf::wide_font_name(GetParam().name), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(Cases, WideFontName, ::testing::ValuesIn(kNames));

class UnicodeFontTest : public WidgetWindow {
protected:
    // The ink of a text drawn alone at (20, 40), as rows of 0/1.
    std::vector<uint32_t> ink_of(const std::string& s, bool wide16 = false) {
        XSetForeground(dpy, gc, BlackPixel(dpy, scr));
        XFillRectangle(dpy, win, gc, 0, 0, 300, 60);
        XSetForeground(dpy, gc, WhitePixel(dpy, scr));
        XSetFont(dpy, gc, font()->fid);
        if (wide16) {
            XFontStruct* w = xf::glyphs_of(font()).wide_font();
            std::vector<XChar2b> g = xf::to_xchar2b(s);
            XSetFont(dpy, gc, w->fid);
            XDrawString16(dpy, win, gc, 20, 40, g.data(), static_cast<int>(g.size()));
            XSetFont(dpy, gc, font()->fid);
        } else {
            xf::draw_utf8(dpy, win, gc, font(), 20, 40, s.data(), s.size());
        }
        std::vector<uint32_t> out;
        for (int y = 20; y < 50; ++y)
            for (int x = 18; x < 120; ++x) out.push_back(pixel(x, y) == 0xffffff);
        return out;
    }
};

TEST_F(UnicodeFontTest, TheCompanionHasTheSameAsciiPixelForPixel) {
    XFontStruct* wide = xf::glyphs_of(font()).wide_font();
    ASSERT_NE(wide, nullptr) << "xfonts-base has the ISO 10646 fixed fonts";
    EXPECT_NE(wide, font());
    EXPECT_EQ(wide->ascent, font()->ascent);
    const std::string ascii = "Aa0~/_|";
    EXPECT_EQ(ink_of(ascii, true), ink_of(ascii));
}

TEST_F(UnicodeFontTest, NamesAreDrawnAsThemselvesNotAsPlaceholders) {
    const std::string cafe = "caf\xc3\xa9", stray = "caf\xff", ascii = "cafe";
    std::vector<uint32_t> a = ink_of(cafe), b = ink_of(stray), c = ink_of(ascii), q = ink_of("caf?");
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, q);
    // The placeholder is visible: a stray byte leaves ink where "é" would be.
    int stray_ink = 0;
    for (size_t i = 0; i < b.size(); ++i) stray_ink += b[i] && !c[i] ? 1 : 0;
    EXPECT_GT(stray_ink, 0);
    // Widths: one cell a character, whatever its bytes.
    const int cell = text_width("a");
    EXPECT_EQ(xf::utf8_width(font(), cafe), 4 * cell);
    EXPECT_EQ(xf::utf8_width(font(), stray), 4 * cell);
    EXPECT_EQ(xf::text_width_cached(font(), cafe), 4 * cell);
    EXPECT_EQ(xf::text_width_cached(nullptr, cafe), 32);
}

TEST_F(UnicodeFontTest, ControlCharactersNeverReachTheScreenRaw) {
    // A tab is drawn as the placeholder, not as whatever glyph the font has at 9.
    std::vector<uint32_t> tab = ink_of("a\tb"), q = ink_of("a\xff" "b");
    EXPECT_EQ(tab, q);
}

TEST_F(UnicodeFontTest, TheWidthCacheIsBoundedByBytes) {
    xf::text_width_cache().clear();
    const std::string long_text(5000, 'x');
    for (int i = 0; i < 1000; ++i) {
        std::string s = long_text + std::to_string(i);
        EXPECT_EQ(xf::text_width_cached(font(), s), static_cast<int>(s.size()) * text_width("x"));
    }
    EXPECT_LE(xf::text_width_cache_bytes(), xf::kTextWidthCacheBytes);
    size_t key_bytes = 0;
    for (const auto& e : xf::text_width_cache()) key_bytes += e.first.size();
    EXPECT_EQ(key_bytes, xf::text_width_cache_bytes());
    EXPECT_LE(key_bytes, xf::kTextWidthCacheBytes);
    EXPECT_GT(xf::text_width_cache().size(), 0u);
}

}  // namespace
