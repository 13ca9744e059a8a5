// The entry with UTF-8 and long texts: characters typed from real keys,
// cursor and selection by character, drags past the edge, what is drawn
// after Home, and the selection colour of every theme.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "framework/ql_theme.h"
#include "tests/support/widget_window.h"
#include "widgets/derived_colours.h"
#include "widgets/entry.h"
#include "widgets/utf8_text.h"

namespace {

const std::string kE = "\xc3\xa9";  // é, two bytes

class EntryTextTest : public WidgetWindow {
protected:
    GtkEntry e;
    int cw = 0;
    static const int kX0 = 100, kY0 = 100, kX1 = 300, kY1 = 132;
    void SetUp() override {
        WidgetWindow::SetUp();
        attach(e, kX0, kY0, kX1, kY1);
        e.set_text("");
        cw = text_width("a");
    }
    // A real key, its text made as the window makes it.
    bool tap(KeySym k) {
        TypedKey t = key(k);
        return e.on_key(t.keysym, xf::keysym_utf8(t.keysym, t.text).c_str());
    }
};

TEST_F(EntryTextTest, TildeIsTypedAndDelIsNot) {
    e.focused = true;
    EXPECT_TRUE(tap(XK_a));
    EXPECT_TRUE(tap(XK_asciitilde));
    EXPECT_EQ(e.text, "a~");
    // DEL as a typed character: refused, nothing inserted.
    EXPECT_FALSE(e.on_key(0, "\x7f"));
    EXPECT_FALSE(e.on_key(XK_a, "\x7f" "b"));
    EXPECT_EQ(e.text, "a~");
    // The Delete key at the end deletes nothing and inserts nothing.
    EXPECT_TRUE(tap(XK_Delete));
    EXPECT_EQ(e.text, "a~");
    EXPECT_TRUE(tap(XK_Home));
    EXPECT_TRUE(tap(XK_Delete));
    EXPECT_EQ(e.text, "~");
}

TEST_F(EntryTextTest, AnyCharacterIsTypedAndTheCursorMovesByCharacter) {
    e.focused = true;
    EXPECT_TRUE(e.on_key(XK_eacute, "\xc3\xa9"));
    EXPECT_TRUE(e.on_key(0x01007167, "\xe7\x85\xa7"));  // 照
    EXPECT_EQ(e.text, kE + "\xe7\x85\xa7");
    EXPECT_EQ(e.cursor, 5);
    EXPECT_TRUE(tap(XK_Left));
    EXPECT_EQ(e.cursor, 2);
    EXPECT_TRUE(tap(XK_Left));
    EXPECT_EQ(e.cursor, 0);
    EXPECT_TRUE(tap(XK_Right));
    EXPECT_EQ(e.cursor, 2);
    EXPECT_TRUE(tap(XK_Delete));
    EXPECT_EQ(e.text, kE);
    EXPECT_TRUE(tap(XK_BackSpace));
    EXPECT_EQ(e.text, "");
    // Every character is one cell wide in the fixed font.
    e.set_text("a" + kE + "b");
    EXPECT_EQ(e.char_x(1), cw);
    EXPECT_EQ(e.char_x(2), cw);  // inside é: its start
    EXPECT_EQ(e.char_x(3), 2 * cw);
    EXPECT_EQ(e.char_x(4), 3 * cw);
}

TEST_F(EntryTextTest, ADragSelectsWholeCharactersAndTypingReplacesThem) {
    e.set_text("a" + kE + kE + "b");
    const int x = kX0 + 8;
    XButtonEvent p = press(x + cw, 116);
    ASSERT_TRUE(e.on_button_press(p.x, p.y, p.button));
    XMotionEvent m = motion(x + 3 * cw, 118);
    EXPECT_TRUE(e.on_motion(m.x, m.y));
    XButtonEvent r = release(x + 3 * cw, 118);
    e.on_button_release(r.x, r.y, r.button);
    EXPECT_EQ(e.anchor, 1);
    EXPECT_EQ(e.cursor, 5);
    EXPECT_TRUE(tap(XK_z));
    EXPECT_EQ(e.text, "azb");
    EXPECT_EQ(e.cursor, 2);
    EXPECT_EQ(e.anchor, 2);
}

TEST_F(EntryTextTest, ADragPastTheRightEdgeScrollsWithTheCursor) {
    e.set_text(std::string(60, 'x'));
    e.focused = true;
    ASSERT_TRUE(tap(XK_Home));
    ASSERT_EQ(e.scroll, 0);
    XButtonEvent p = press(kX0 + 20, 116);
    ASSERT_TRUE(e.on_button_press(p.x, p.y, p.button));
    int last_scroll = 0;
    for (int step = 1; step <= 3; ++step) {
        XMotionEvent m = motion(kX1 + 10 * step, 116);
        EXPECT_TRUE(e.on_motion(m.x, m.y));
        EXPECT_GT(e.scroll, last_scroll) << step;
        last_scroll = e.scroll;
        // The cursor stays in sight at the right end of the inner width.
        EXPECT_EQ(e.char_x(e.cursor) - e.scroll, (kX1 - kX0) - 16) << step;
    }
    release(kX1 + 30, 116);
    e.on_button_release(kX1 + 30, 116, 1);
    EXPECT_EQ(e.anchor, 2);
    EXPECT_GT(e.cursor, 26);  // past what showed before the drag
}

TEST_F(EntryTextTest, AfterHomeInALongFieldNothingIsDrawnRightOfTheBox) {
    e.set_text(std::string(80, 'W'));
    e.focused = true;
    ASSERT_TRUE(tap(XK_Home));
    e.draw();
    EXPECT_GT(count_colour(kX0, kY0, kX1, kY1, kInk), 100);
    EXPECT_EQ(count_colour(kX1 - 2, kY0 - 5, kX1 + 60, kY1 + 5, kInk), 0);
    EXPECT_EQ(count_colour(kX0 - 40, kY0 - 5, kX0 + 3, kY1 + 5, kInk), 0);
}

TEST_F(EntryTextTest, EightThousandCharactersLayOutByCharacter) {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += i % 2 ? "a" : kE;
    e.set_text(text);
    e.focused = true;
    EXPECT_EQ(e.cursor, static_cast<int>(text.size()));
    EXPECT_EQ(e.char_x(e.cursor), 4000 * cw);
    EXPECT_EQ(e.scroll, 4000 * cw - ((kX1 - kX0) - 16));
    EXPECT_TRUE(tap(XK_b));
    EXPECT_EQ(e.char_x(e.cursor), 4001 * cw);
    e.draw();
    EXPECT_GT(count_colour(kX0, kY0, kX1, kY1, kInk), 100);
    EXPECT_EQ(count_colour(kX1 - 2, kY0 - 5, kX1 + 60, kY1 + 5, kInk), 0);
}

// The palette's own selection where it stands apart from the surface; a
// blend of the accent into the surface where it does not.
TEST(SelectionColour, StandsOutFromTheSurfaceInEveryTheme) {
    const QlTheme* saved = ql_theme_active_ref();
    auto rgb = [](const QlRgb8& c) { return Srgb{c.r, c.g, c.b}; };
    for (const QlTheme& t : kQlThemes) {
        ql_theme_active_ref() = &t;
        Srgb surface = rgb(t.palette[kQlSurface]), own = rgb(t.palette[kQlSelection]);
        Srgb sel = xf::theme_selection(Srgb{1, 2, 3});
        int apart = std::abs(sel.r - surface.r) + std::abs(sel.g - surface.g) + std::abs(sel.b - surface.b);
        EXPECT_GE(apart, 48) << t.id;
        int own_apart = std::abs(own.r - surface.r) + std::abs(own.g - surface.g) + std::abs(own.b - surface.b);
        if (own_apart >= 48) {
            EXPECT_EQ(word_of(sel), word_of(own)) << t.id;
        }
        GtkEntry themed;
        EXPECT_EQ(word_of(themed.selection_color), word_of(sel)) << t.id;
    }
    ql_theme_active_ref() = saved;
    // Solarized Dark by hand: its selection is its surface (7,54,66), so the
    // accent (38,139,210) blended 35% into the surface: (17.85, 83.75, 116.4).
    const QlTheme* solarized = nullptr;
    for (const QlTheme& t : kQlThemes)
        if (std::string(t.id) == "solarized-dark") solarized = &t;
    ASSERT_NE(solarized, nullptr);
    ql_theme_active_ref() = solarized;
    Srgb sel = xf::theme_selection(Srgb{1, 2, 3});
    ql_theme_active_ref() = saved;
    EXPECT_EQ(word_of(sel), word_of(Srgb{18, 84, 116}));
    GtkEntry plain;
    EXPECT_EQ(word_of(plain.selection_color), word_of(Srgb{180, 205, 245}));
}

}  // namespace
