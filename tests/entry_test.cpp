// The single-line entry on a real X server: clicks, drags and keys come from
// real input; cursor, selection, scroll and what was drawn are checked.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "tests/support/widget_window.h"
#include "widgets/entry.h"
#include "framework/ql_theme.h"
#include "widgets/derived_colours.h"
#include "widgets/utf8_text.h"

namespace {

class EntryTest : public WidgetWindow {
protected:
    GtkEntry e;
    int changes = 0, activations = 0;
    int cw = 0;  // cell width of the fixed font
    static const int kX0 = 100, kY0 = 100, kX1 = 300, kY1 = 132;
    void SetUp() override {
        WidgetWindow::SetUp();
        attach(e, kX0, kY0, kX1, kY1);
        e.set_text("");
        e.on_change = [this] { ++changes; };
        cw = text_width("a");
    }
    // Window x of the boundary before byte i, as drawn (plain look: pad 8).
    int boundary_x(int i) const { return kX0 + 8 - e.scroll + i * cw; }
    void click_at(int x) {
        XButtonEvent p = press(x, 116);
        ASSERT_TRUE(e.on_button_press(p.x, p.y, p.button));
        XButtonEvent r = release(x, 116);
        EXPECT_TRUE(e.on_button_release(r.x, r.y, r.button));
    }
    bool tap(KeySym k) {
        TypedKey t = key(k);
        return e.on_key(t.keysym, t.text);
    }
    void type(const std::string& s) {
        for (char c : s) EXPECT_TRUE(tap(static_cast<KeySym>(c)));
    }
};

TEST_F(EntryTest, PressOnAnEmptyEntryFocusesItAtZero) {
    XButtonEvent p = press(250, 116);
    EXPECT_TRUE(e.on_button_press(p.x, p.y, p.button));
    EXPECT_TRUE(e.focused);
    EXPECT_TRUE(e.dragging);
    EXPECT_EQ(e.cursor, 0);
    XButtonEvent r = release(250, 116);
    EXPECT_TRUE(e.on_button_release(r.x, r.y, r.button));
    EXPECT_FALSE(e.dragging);
    // A second release has no selection to end.
    EXPECT_FALSE(e.on_button_release(r.x, r.y, r.button));
}

TEST_F(EntryTest, PressesThatDoNotTake) {
    e.set_text("hello");
    XButtonEvent p = press(150, 116, 3);
    EXPECT_FALSE(e.on_button_press(p.x, p.y, p.button));
    release(150, 116, 3);
    p = press(150, 90);
    EXPECT_FALSE(e.on_button_press(p.x, p.y, p.button));
    release(150, 90);
    e.enabled = false;
    p = press(150, 116);
    EXPECT_FALSE(e.on_button_press(p.x, p.y, p.button));
    release(150, 116);
    EXPECT_FALSE(e.focused);
}

// Clicks between the boundaries of "hello": the nearest one, the left on a tie.
struct ClickCase {
    int offset_cells_x2;  // pointer at boundary 0 plus this many half cells
    int extra;            // plus this many pixels
    int cursor;
};

const ClickCase kClicks[] = {
    {0, 0, 0}, {2, 0, 1}, {2, 1, 1}, {4, -1, 2}, {10, 0, 5}, {30, 0, 5}, {0, -5, 0},
};

class EntryClick : public EntryTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(EntryClick, PutsTheCursorOnTheNearestBoundary) {
    e.set_text("hello");
    const ClickCase& c = GetParam();
    click_at(boundary_x(0) + c.offset_cells_x2 * cw / 2 + c.extra);
    EXPECT_EQ(e.cursor, c.cursor);
    EXPECT_EQ(e.anchor, c.cursor);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryClick, ::testing::ValuesIn(kClicks));

TEST_F(EntryTest, HalfwayBetweenTwoBoundariesGoesLeft) {
    // Without a font every byte is 8 pixels, so halfway is a whole pixel.
    SStyle_Manager no_fonts;
    e.style_manager = &no_fonts;
    e.set_text("hello");
    e.scroll = 0;
    const int text_x = kX0 + 8;
    const int cases[][2] = {{4, 0}, {5, 1}, {12, 1}, {13, 2}, {36, 4}, {37, 5}};
    for (const auto& c : cases) {
        click_at(text_x + c[0]);
        EXPECT_EQ(e.cursor, c[1]) << "at " << c[0];
    }
}

// Key sequences typed into a focused entry holding "hello" with the cursor at the end.
struct KeysCase {
    std::vector<KeySym> keys;
    std::string text;
    int cursor;
    int changes;
};

const KeysCase kKeys[] = {
    {{XK_a, XK_b}, "helloab", 7, 2},
    {{XK_BackSpace}, "hell", 4, 1},
    {{XK_Home, XK_Delete}, "ello", 0, 1},
    {{XK_Home, XK_BackSpace}, "hello", 0, 0},   // nothing before the cursor: no edit
    {{XK_End, XK_Delete}, "hello", 5, 0},       // nothing after it
    {{XK_Left, XK_Left, XK_x}, "helxlo", 4, 1},
    {{XK_Home, XK_Right, XK_space}, "h ello", 2, 1},
    {{XK_Home, XK_Left}, "hello", 0, 0},
    {{XK_Right}, "hello", 5, 0},
    {{XK_Home, XK_End, XK_exclam}, "hello!", 6, 1},
};

class EntryKeys : public EntryTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(EntryKeys, EditTheText) {
    const KeysCase& c = GetParam();
    e.set_text("hello");
    e.focused = true;
    for (KeySym k : c.keys) EXPECT_TRUE(tap(k)) << k;
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.cursor, c.cursor);
    EXPECT_EQ(e.anchor, c.cursor);
    EXPECT_EQ(changes, c.changes);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryKeys, ::testing::ValuesIn(kKeys));

TEST_F(EntryTest, KeysNeedFocusAndLeaveTabAndEscapeToTheWindow) {
    e.set_text("hello");
    EXPECT_FALSE(tap(XK_a));
    e.focused = true;
    EXPECT_FALSE(tap(XK_Tab));
    EXPECT_FALSE(tap(XK_Escape));
    EXPECT_FALSE(tap(XK_Shift_L));
    EXPECT_EQ(e.text, "hello");
    e.enabled = false;
    EXPECT_FALSE(tap(XK_b));
    EXPECT_EQ(changes, 0);
}

TEST_F(EntryTest, ReturnAndKeypadEnterActivate) {
    e.focused = true;
    EXPECT_TRUE(tap(XK_Return));  // no handler: still a redraw
    e.on_activate = [this] { ++activations; };
    EXPECT_TRUE(tap(XK_Return));
    EXPECT_TRUE(tap(XK_KP_Enter));
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(changes, 0);
}

TEST_F(EntryTest, OnlyPrintableBytesAreInserted) {
    e.set_text("");
    e.focused = true;
    EXPECT_TRUE(e.on_key(XK_A, "A\x01"));
    EXPECT_FALSE(e.on_key(0, "\x01" "A"));
    EXPECT_FALSE(e.on_key(XK_a, nullptr));
    EXPECT_EQ(e.text, "A");
}

TEST_F(EntryTest, DragSelectsAndTypingReplacesTheSelection) {
    e.set_text("hello");
    XButtonEvent p = press(boundary_x(1), 116);
    ASSERT_TRUE(e.on_button_press(p.x, p.y, p.button));
    XMotionEvent m = motion(boundary_x(3), 120);
    EXPECT_TRUE(e.on_motion(m.x, m.y));
    EXPECT_EQ(e.anchor, 1);
    EXPECT_EQ(e.cursor, 3);
    XButtonEvent r = release(boundary_x(3), 120);
    EXPECT_TRUE(e.on_button_release(r.x, r.y, r.button));
    EXPECT_FALSE(e.dragging);
    // Motion after the release selects nothing more.
    m = motion(boundary_x(5), 118);
    EXPECT_FALSE(e.on_motion(m.x, m.y));

    e.draw();
    Srgb sel{180, 205, 245};
    EXPECT_EQ(count_colour(boundary_x(0), 104, boundary_x(1), 128, sel), 0);
    EXPECT_GT(count_colour(boundary_x(1), 104, boundary_x(3), 128, sel), 0);
    EXPECT_EQ(count_colour(boundary_x(3) + 1, 104, 290, 128, sel), 0);

    EXPECT_TRUE(tap(XK_a));
    EXPECT_EQ(e.text, "halo");
    EXPECT_EQ(e.cursor, 2);
    EXPECT_EQ(e.anchor, 2);
}

TEST_F(EntryTest, LeftAndRightCollapseASelectionToItsEnds) {
    e.set_text("hello");
    e.focused = true;
    e.anchor = 1;
    e.cursor = 3;
    EXPECT_TRUE(tap(XK_Left));
    EXPECT_EQ(e.cursor, 1);
    EXPECT_EQ(e.anchor, 1);
    e.anchor = 4;
    EXPECT_TRUE(tap(XK_Right));
    EXPECT_EQ(e.cursor, 4);
    e.anchor = 1;
    e.cursor = 4;
    EXPECT_TRUE(tap(XK_BackSpace));
    EXPECT_EQ(e.text, "ho");
    EXPECT_EQ(e.cursor, 1);
}

TEST_F(EntryTest, ScrollsToKeepTheCursorInSight) {
    e.focused = true;
    std::string long_text(60, 'x');  // far wider than the 184 inner pixels
    e.set_text(long_text);
    const int inner = (kX1 - kX0) - 16;
    EXPECT_EQ(e.scroll, 60 * cw - inner);  // the end sits at the right edge
    EXPECT_TRUE(tap(XK_Home));
    EXPECT_EQ(e.scroll, 0);
    for (int i = 0; i < 30; ++i) tap(XK_Right);
    EXPECT_EQ(e.scroll, 30 * cw - inner);
    EXPECT_TRUE(tap(XK_End));
    EXPECT_EQ(e.scroll, 60 * cw - inner);
    e.draw();
    // Cells scrolled off are not drawn: nothing of the text left of the face.
    EXPECT_EQ(count_colour(kX0 - 20, kY0, kX0 + 3, kY1, kInk), 0);
    EXPECT_GT(count_colour(kX0 + 3, kY0, kX1 - 3, kY1, kInk), 100);
    EXPECT_EQ(count_colour(kX1 + 1, kY0, kX1 + 30, kY1, kInk), 0);
}

TEST_F(EntryTest, PlaceholderShowsWhileFocusedWithTheCursorAtTheTextStart) {
    e.placeholder = "directory to scan";
    e.focused = true;
    e.draw();
    Srgb hint{150, 150, 150}, cursor{20, 20, 20}, focus{60, 120, 200};
    EXPECT_GT(count_colour(kX0 + 8, kY0, kX1, kY1, hint), 10);
    EXPECT_EQ(count_colour(kX0 + 8, kY0, kX1, kY1, kInk), 0);
    EXPECT_EQ(pixel(kX0 + 8, kY0 + 5), word_of(cursor));
    EXPECT_EQ(pixel(kX0 + 8, kY1 - 6), word_of(cursor));
    EXPECT_EQ(pixel(kX0 + 50, kY0), word_of(focus));  // the 2-pixel focus outline
    // Typing replaces the hint by the text in the style's colour.
    EXPECT_TRUE(tap(XK_a));
    e.draw();
    EXPECT_EQ(count_colour(kX0 + 8, kY0, kX1, kY1, hint), 0);
    EXPECT_GT(count_colour(kX0 + 8, kY0, kX1, kY1, kInk), 0);
}

TEST_F(EntryTest, MakeEntryStartsEmptyInTheFormColumn) {
    GtkEntry* m = make_entry("tree depth (empty = 2)", 126);
    EXPECT_EQ(m->x0, 145);
    EXPECT_EQ(m->y0, 126);
    EXPECT_EQ(m->x1, 740);
    EXPECT_EQ(m->y1, 158);
    EXPECT_EQ(m->text, "");
    EXPECT_EQ(m->placeholder, "tree depth (empty = 2)");
    EXPECT_EQ(m->cursor, 0);
    EXPECT_EQ(m->anchor, 0);
    EXPECT_EQ(m->scroll, 0);
    delete m;
}

}  // namespace

// The entry with UTF-8 and long texts: characters typed from real keys,
// cursor and selection by character, drags past the edge, what is drawn
// after Home, and the selection colour of every theme.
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

}  // namespace

namespace {

TEST(EntryColours, TheSelectionIsTheThemesDerivedOne) {
    const QlTheme* saved = ql_theme_active_ref();
    for (const QlTheme& t : kQlThemes) {
        ql_theme_active_ref() = &t;
        GtkEntry themed;
        EXPECT_EQ(word_of(themed.selection_color), word_of(xf::theme_selection(Srgb{1, 2, 3}))) << t.id;
    }
    ql_theme_active_ref() = nullptr;
    GtkEntry plain;
    EXPECT_EQ(word_of(plain.selection_color), word_of(Srgb{180, 205, 245}));
    ql_theme_active_ref() = saved;
}

}  // namespace
