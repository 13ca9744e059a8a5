// The multi-line text view: rows, wrapping, cursor keys, paging and clicks,
// with keys and clicks from real input on a private X server.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/widget_window.h"
#include "widgets/text_view.h"

namespace {

using Rows = std::vector<std::pair<int, int>>;

// Rows of texts in a font-less view (8 pixels a byte) whose breaking width is
// the given one: the view is that width plus twice the pad of 6 plus 4.
struct RowsCase {
    const char* text;
    int breaking_width;
    bool wrap;
    Rows rows;
};

const RowsCase kRows[] = {
    {"a\n\nb", 200, true, {{0, 1}, {2, 0}, {3, 1}}},
    {"ab\n", 200, true, {{0, 2}, {3, 0}}},
    {"", 200, true, {{0, 0}}},
    // The 11-byte prefix (88 pixels) is too wide and no blank fits: cut after ten bytes.
    {"abcdefghij klm", 80, true, {{0, 10}, {10, 4}}},
    // A blank that fits: the row breaks after it, the blank stays on the row.
    {"abc defgh ijk", 80, true, {{0, 10}, {10, 3}}},
    {"ab cd efgh", 48, true, {{0, 6}, {6, 4}}},
    // A word longer than the width is cut inside the word.
    {"abcdefghijklmnopqrstu", 80, true, {{0, 10}, {10, 10}, {20, 1}}},
    // A width of 10 or less, or wrapping off: one row per logical line.
    {"abcdefghijklmnop\nq", 10, true, {{0, 16}, {17, 1}}},
    {"abcdefghijklmnop\nq", 80, false, {{0, 16}, {17, 1}}},
    // Even one byte wider than the width gets a row of its own.
    {"abc", 11, true, {{0, 1}, {1, 1}, {2, 1}}},
};

class TextViewRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(TextViewRows, BreakAtLineFeedsAndBlanks) {
    const RowsCase& c = GetParam();
    SStyle_Manager no_fonts;
    GtkTextView v;
    v.style_manager = &no_fonts;
    v.x1 = c.breaking_width + 2 * 6 + 4;
    v.y1 = 200;
    v.wrap = c.wrap;
    v.text = c.text;
    Rows rows;
    v.build_lines(rows);
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextViewRows, ::testing::ValuesIn(kRows));

class TextViewTest : public WidgetWindow {
protected:
    GtkTextView v;
    int lh = 0, cw = 0;
    static const int kX0 = 20, kY0 = 20;
    void SetUp() override {
        WidgetWindow::SetUp();
        lh = font()->ascent + font()->descent + 4;
        cw = text_width("a");
        // Nine rows high with the plain look's pad of 6.
        attach(v, kX0, kY0, kX0 + 400, kY0 + 12 + 9 * lh);
        v.focused = true;
    }
    std::string numbered_lines(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? "\n" : "") + std::string("line ") + std::to_string(i);
        return s;
    }
    bool tap(KeySym k) {
        TypedKey t = key(k);
        return v.on_key(t.keysym, t.text);
    }
};

TEST_F(TextViewTest, VisibleRowsFollowTheFontAndHeight) {
    EXPECT_EQ(v.visible_rows(), 9);
    v.y1 = v.y0 + 5;
    EXPECT_EQ(v.visible_rows(), 1);
    EXPECT_EQ(v.pad_px(), 6);
    polished(true);
    EXPECT_EQ(v.pad_px(), 14);
}

TEST_F(TextViewTest, PagingStopsWithTheLastRowAtTheBottom) {
    v.set_text(numbered_lines(20));
    EXPECT_TRUE(tap(XK_Page_Down));
    EXPECT_EQ(v.top_row, 9);
    EXPECT_TRUE(tap(XK_Page_Down));
    EXPECT_EQ(v.top_row, 11);  // 20 rows, 9 shown
    EXPECT_TRUE(tap(XK_Page_Down));
    EXPECT_EQ(v.top_row, 11);
    EXPECT_EQ(v.cursor, 0);  // paging leaves the cursor
    v.top_row = 2;
    EXPECT_TRUE(tap(XK_Page_Up));
    EXPECT_EQ(v.top_row, 0);
    v.set_text("short");
    EXPECT_TRUE(tap(XK_Page_Down));
    EXPECT_EQ(v.top_row, 0);
}

TEST_F(TextViewTest, UpAndDownKeepTheColumnAndScrollToTheCursor) {
    v.set_text("abcdefghij\nxyz\nlast");
    v.cursor = 7;
    EXPECT_TRUE(tap(XK_Up));  // first line: nothing
    EXPECT_EQ(v.cursor, 7);
    EXPECT_TRUE(tap(XK_Down));
    EXPECT_EQ(v.cursor, 14);  // column 7 into "xyz": its end
    EXPECT_TRUE(tap(XK_Down));
    EXPECT_EQ(v.cursor, 18);  // column 3 of "last"
    EXPECT_TRUE(tap(XK_Down));  // last line: nothing
    EXPECT_EQ(v.cursor, 18);
    EXPECT_TRUE(tap(XK_Up));
    EXPECT_EQ(v.cursor, 14);
    EXPECT_TRUE(tap(XK_Home));
    EXPECT_EQ(v.cursor, 11);
    EXPECT_TRUE(tap(XK_End));
    EXPECT_EQ(v.cursor, 14);
    EXPECT_TRUE(tap(XK_Right));
    EXPECT_EQ(v.cursor, 15);
    EXPECT_TRUE(tap(XK_Left));
    EXPECT_TRUE(tap(XK_Left));
    EXPECT_EQ(v.cursor, 13);

    v.set_text(numbered_lines(20));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(tap(XK_Down));
    EXPECT_EQ(v.top_row, 2);  // row 10 is the ninth shown
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(tap(XK_Up));
    EXPECT_EQ(v.top_row, 0);
}

TEST_F(TextViewTest, KeysNeedFocusAndAReadOnlyViewRefusesEdits) {
    v.set_text("report");
    v.editable = false;
    EXPECT_FALSE(tap(XK_a));
    EXPECT_FALSE(tap(XK_Return));
    EXPECT_FALSE(tap(XK_BackSpace));
    EXPECT_EQ(v.text, "report");
    v.focused = false;
    EXPECT_FALSE(tap(XK_Down));
    v.focused = true;
    v.enabled = false;
    EXPECT_FALSE(tap(XK_Right));
}

// Edits of an editable view holding "ab" with the cursor at 1.
struct EditCase {
    KeySym key;
    bool accept;  // accept_tab and accept_return
    bool result;
    const char* text;
    int cursor;
};

const EditCase kEdits[] = {
    {XK_Return, true, true, "a\nb", 2},   {XK_Return, false, false, "ab", 1},
    {XK_Tab, true, true, "a\tb", 2},      {XK_Tab, false, false, "ab", 1},
    {XK_BackSpace, true, true, "b", 0},   {XK_Delete, true, true, "a", 1},
    {XK_x, true, true, "axb", 2},         {XK_Escape, true, false, "ab", 1},
};

class TextViewEdit : public TextViewTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextViewEdit, ChangesTheText) {
    const EditCase& c = GetParam();
    int changes = 0;
    v.on_change = [&] { ++changes; };
    v.set_text("ab");
    v.cursor = 1;
    v.accept_tab = v.accept_return = c.accept;
    EXPECT_EQ(tap(c.key), c.result);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.cursor, c.cursor);
    EXPECT_EQ(changes, c.result ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextViewEdit, ::testing::ValuesIn(kEdits));

TEST_F(TextViewTest, BackspaceAtTheStartAndDeleteAtTheEndChangeNothing) {
    int changes = 0;
    v.on_change = [&] { ++changes; };
    v.set_text("ab");
    EXPECT_TRUE(tap(XK_BackSpace));
    v.cursor = 2;
    EXPECT_TRUE(tap(XK_Delete));
    EXPECT_EQ(v.text, "ab");
    EXPECT_EQ(changes, 0);
}

TEST_F(TextViewTest, ClickPlacesTheCursorWithoutScrolling) {
    v.focused = false;
    v.set_text(numbered_lines(20));
    v.top_row = 3;
    // Row 2 of those shown is line 5; two and a bit cells in.
    XButtonEvent p = press(kX0 + 6 + 2 * cw + 2, kY0 + 6 + 2 * lh + 3);
    EXPECT_TRUE(v.on_button_press(p.x, p.y, p.button));
    release(p.x, p.y);
    EXPECT_TRUE(v.focused);
    EXPECT_EQ(v.top_row, 3);
    EXPECT_EQ(v.cursor, 5 * 7 + 2);  // lines 0..4 are 6 bytes and a line feed each
}

TEST_F(TextViewTest, ClickBelowTheLastRowLandsInIt) {
    v.set_text("ab\ncd");
    XButtonEvent p = press(kX0 + 300, v.y1 - 8);
    EXPECT_TRUE(v.on_button_press(p.x, p.y, p.button));
    release(p.x, p.y);
    EXPECT_EQ(v.cursor, 5);
    p = press(kX0 + 300, v.y1 - 9, 3);
    EXPECT_FALSE(v.on_button_press(p.x, p.y, p.button));
    release(p.x, p.y, 3);
}

TEST_F(TextViewTest, DrawsTheRowsShownAndTheCursor) {
    v.set_text(numbered_lines(20));
    v.top_row = 11;
    v.cursor = 0;  // on row 0: out of sight, no cursor line
    v.draw();
    Srgb white{255, 255, 255}, cursor{20, 20, 20};
    EXPECT_EQ(pixel(kX0 + 3, kY0 + 3), word_of(white));
    // Nine rows of ink, none below them.
    for (int i = 0; i < 9; ++i)
        EXPECT_GT(count_colour(kX0 + 6, kY0 + 6 + i * lh, kX0 + 200, kY0 + 6 + (i + 1) * lh, kInk), 0) << i;
    EXPECT_EQ(count_colour(kX0 + 1, kY0 + 6 + 9 * lh, v.x1 - 1, v.y1 - 1, kInk), 0);
    EXPECT_EQ(count_colour(v.x0, v.y0, v.x1, v.y1, cursor), 0);
    v.cursor = 10 * 7 + 2 * 8 + 3;  // "lin" into line 12, shown second
    v.draw();
    int x = kX0 + 6 + text_width("lin");
    EXPECT_EQ(pixel(x, kY0 + 6 + lh + 5), word_of(cursor));
}

TEST_F(TextViewTest, CursorAtTheEndOfAWrappedRowShowsOnTheUpperRow) {
    v.x1 = kX0 + 10 * cw + 2 * 6 + 4;  // breaking width of ten cells
    v.set_text("abcdefghij klm");
    Rows rows;
    v.build_lines(rows);
    ASSERT_EQ(rows, (Rows{{0, 10}, {10, 4}}));
    v.cursor = 10;
    v.draw();
    Srgb cursor{20, 20, 20};
    EXPECT_EQ(pixel(kX0 + 6 + 10 * cw, kY0 + 6 + 5), word_of(cursor));
    EXPECT_EQ(count_colour(kX0 + 1, kY0 + 6 + lh, v.x1 - 1, kY0 + 6 + 2 * lh, cursor), 0);
}

}  // namespace
