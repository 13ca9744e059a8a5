// The multi-line text view: rows, wrapping, cursor keys, paging and clicks,
// with keys and clicks from real input on a private X server.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/widget_window.h"
#include "widgets/text_view.h"
#include "framework/ql_theme.h"
#include "widgets/derived_colours.h"
#include "widgets/utf8_text.h"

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

// The text view as a report: the wheel, the scroll indicator, bars behind
// the lines, the current line, double clicks, Return and button 3, UTF-8
// rows, and nothing drawn below the last row; real input on a private server.
namespace {

const Srgb kWhite{255, 255, 255};

class ReportViewTest : public WidgetWindow {
protected:
    GtkTextView v;
    int lh = 0, cw = 0;
    std::vector<int> activated;
    static const int kX0 = 20, kY0 = 20, kX1 = 420;
    void SetUp() override {
        WidgetWindow::SetUp();
        lh = font()->ascent + font()->descent + 4;
        cw = text_width("a");
        attach(v, kX0, kY0, kX1, kY0 + 12 + 9 * lh);  // nine rows, pad 6
        v.editable = false;
        v.accent_color = Srgb{0, 0, 255};
        v.current_color = Srgb{255, 255, 0};
        v.indicator_color = Srgb{0, 200, 0};
        v.on_activate = [this](int line) { activated.push_back(line); };
    }
    std::string numbered_lines(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? "\n" : "") + std::string("line ") + std::to_string(i);
        return s;
    }
    int row_y(int shown) const { return kY0 + 6 + shown * lh; }
    bool tap(KeySym k) {
        TypedKey t = key(k);
        return v.on_key(t.keysym, t.text);
    }
    bool wheel(unsigned button) {
        XButtonEvent p = press(200, row_y(4) + 3, button);
        bool r = v.on_button_press(p.x, p.y, p.button, p.time);
        release(200, row_y(4) + 3, button);
        return r;
    }
};

TEST_F(ReportViewTest, TheWheelScrollsThreeRowsANotch) {
    v.set_text(numbered_lines(20));  // 20 rows, 9 shown: top row 0..11
    EXPECT_TRUE(wheel(5));
    EXPECT_EQ(v.top_row, 3);
    EXPECT_TRUE(wheel(5));
    EXPECT_TRUE(wheel(5));
    EXPECT_EQ(v.top_row, 9);
    EXPECT_TRUE(wheel(5));
    EXPECT_EQ(v.top_row, 11);  // the last row at the bottom, no further
    EXPECT_TRUE(wheel(4));
    EXPECT_EQ(v.top_row, 8);
    for (int i = 0; i < 4; ++i) wheel(4);
    EXPECT_EQ(v.top_row, 0);
    EXPECT_EQ(v.cursor, 0);  // the wheel leaves the cursor
    // Outside the view the wheel is not the view's.
    XButtonEvent p = press(500, 100, 5);
    EXPECT_FALSE(v.on_button_press(p.x, p.y, p.button, p.time));
    release(500, 100, 5);
    EXPECT_EQ(v.top_row, 0);
}

TEST_F(ReportViewTest, TheIndicatorShowsWhereTheRowsShownLie) {
    const int x = kX1 - 6 + 1;  // three pixels inside the right pad
    v.set_text(numbered_lines(5));
    v.draw();
    EXPECT_EQ(count_colour(kX0, kY0, kX1, v.y1, v.indicator_color), 0);  // everything fits: none
    v.set_text(numbered_lines(90));  // a tenth shown
    v.draw();
    const int track = 9 * lh, thumb = track * 9 / 90;
    EXPECT_EQ(count_colour(x, row_y(0), x + 3, row_y(0) + thumb, v.indicator_color), 3 * thumb);
    EXPECT_EQ(count_colour(kX0, row_y(0) + thumb, kX1, v.y1, v.indicator_color), 0);
    v.top_row = 81;  // the end
    v.draw();
    EXPECT_EQ(count_colour(x, row_y(9) - thumb, x + 3, row_y(9), v.indicator_color), 3 * thumb);
    EXPECT_EQ(count_colour(kX0, kY0, kX1, row_y(9) - thumb, v.indicator_color), 0);
    // It keeps clear of the text.
    EXPECT_EQ(count_colour(x - 2, kY0, x, v.y1, kInk), 0);
}

TEST_F(ReportViewTest, BarsShowEachLinesShareBehindItsText) {
    v.set_text("full\nhalf\nnone\nnegative\nbeyond the bars");
    v.line_bars = {1.0f, 0.5f, 0.0f, -1.0f};
    v.draw();
    const Srgb bar = v.bar_color();
    const int inner = (kX1 - kX0) - 12;  // 388
    auto pixels = [&](int shown, Srgb c) { return count_colour(kX0, row_y(shown), kX1, row_y(shown + 1), c); };
    // Two pixel rows of the accent under the text, as long as the share.
    EXPECT_EQ(pixels(0, v.accent_color), 2 * inner);
    EXPECT_EQ(pixels(1, v.accent_color), 2 * 194);
    EXPECT_EQ(count_colour(kX0 + 6, row_y(1) + lh - 3, kX0 + 6 + 194, row_y(1) + lh - 1, v.accent_color), 2 * 194);
    // The blend behind the text fills the rest of the bar but the text's ink.
    EXPECT_GT(pixels(0, bar), inner * (lh - 4) * 8 / 10);
    EXPECT_NEAR(pixels(1, bar) * 2, pixels(0, bar), inner);
    EXPECT_EQ(count_colour(kX0 + 6 + 194, row_y(1), kX1, row_y(2), bar), 0);
    for (int shown = 2; shown < 5; ++shown) {
        EXPECT_EQ(pixels(shown, bar), 0) << shown;
        EXPECT_EQ(pixels(shown, v.accent_color), 0) << shown;
    }
    // The row's top and bottom pixel rows stay the face.
    EXPECT_EQ(count_colour(kX0 + 6, row_y(0), kX1 - 6, row_y(0) + 1, kWhite), inner);
    EXPECT_EQ(count_colour(kX0 + 6, row_y(1) - 1, kX1 - 6, row_y(1), kWhite), inner);
    // The bar does not cover the text: the ink is still there, in its colour.
    EXPECT_GT(count_colour(kX0 + 6, row_y(0), kX0 + 6 + 4 * cw, row_y(1), kInk), 10);
    // The bar is the accent blended into the face: between the two.
    EXPECT_LT(bar.r, 255);
    EXPECT_LT(bar.g, 255);
    EXPECT_EQ(bar.b, 255);
    EXPECT_EQ(bar.r, bar.g);
}

// A line that wraps is one line with one share: its bar lies behind its first
// row only, and a row that continues a line, shown at the top, has none.
TEST_F(ReportViewTest, AWrappedLineDrawsItsBarOnItsFirstRowOnly) {
    const int inner = (kX1 - kX0) - 12;  // 388
    std::string wide;
    while (text_width(wide.c_str()) < 2 * inner + inner / 2) wide += "word ";
    v.set_text(wide + "\nhalf");
    std::vector<std::pair<int, int>> rows;
    v.build_lines(rows);
    ASSERT_EQ(rows.size(), 4u) << "the first line is to take three rows";
    v.line_bars = {1.0f, 0.5f};
    v.draw();
    auto pixels = [&](int shown, Srgb c) { return count_colour(kX0, row_y(shown), kX1, row_y(shown + 1), c); };
    EXPECT_EQ(pixels(0, v.accent_color), 2 * inner);
    EXPECT_GT(pixels(0, v.bar_color()), 0);
    for (int shown : {1, 2}) {
        EXPECT_GT(pixels(shown, kInk), 0) << shown;  // the line goes on here
        EXPECT_EQ(pixels(shown, v.accent_color), 0) << shown;
        EXPECT_EQ(pixels(shown, v.bar_color()), 0) << shown;
    }
    EXPECT_EQ(pixels(3, v.accent_color), 2 * 194);  // the next line's own bar
    v.top_row = 1;  // the first line's second row at the top
    v.draw();
    EXPECT_EQ(pixels(0, v.accent_color), 0);
    EXPECT_EQ(pixels(0, v.bar_color()), 0);
    EXPECT_EQ(pixels(2, v.accent_color), 2 * 194);
}

TEST_F(ReportViewTest, NothingIsDrawnBelowTheLastRow) {
    v.focused = true;
    v.set_text(numbered_lines(40));
    v.line_bars.assign(40, 1.0f);
    v.set_current_line(12);  // scrolls it in sight, at the bottom
    v.top_row = 4;
    v.draw();
    const int below = row_y(9);
    for (Srgb c : {kInk, v.bar_color(), v.accent_color, v.current_color, v.indicator_color, v.cursor_color})
        EXPECT_EQ(count_colour(kX0 + 2, below, kX1 - 2, v.y1 - 2, c), 0);
    // Everything left below the rows is the face.
    EXPECT_EQ(count_colour(kX0 + 6, below, kX1 - 6, v.y1 - 2, kWhite), (kX1 - kX0 - 12) * (v.y1 - 2 - below));
    // A text shorter than the view: nothing below its own last row either.
    v.set_text("one\ntwo");
    v.line_bars = {1.0f, 1.0f};
    v.draw();
    EXPECT_GT(count_colour(kX0 + 6, row_y(1), kX1 - 6, row_y(2), v.bar_color()), 0);
    EXPECT_EQ(count_colour(kX0 + 6, row_y(2), kX1 - 6, v.y1 - 2, kWhite), (kX1 - kX0 - 12) * (v.y1 - 2 - row_y(2)));
}

TEST_F(ReportViewTest, TheCurrentLineIsHighlightedWhenReadOnlyAndFocused) {
    v.set_text(numbered_lines(5));
    v.cursor = 2 * 7 + 3;  // in line 2
    EXPECT_EQ(v.current_line(), 2);
    v.draw();
    EXPECT_EQ(count_colour(kX0, kY0, kX1, v.y1, v.current_color), 0);  // not focused
    v.focused = true;
    v.draw();
    EXPECT_EQ(count_colour(kX0, row_y(0), kX1, row_y(2), v.current_color), 0);
    EXPECT_GT(count_colour(kX0, row_y(2), kX1, row_y(3), v.current_color), 10 * lh);
    EXPECT_EQ(count_colour(kX0, row_y(3), kX1, v.y1, v.current_color), 0);
    v.editable = true;
    v.draw();
    EXPECT_EQ(count_colour(kX0, kY0, kX1, v.y1, v.current_color), 0);
}

TEST_F(ReportViewTest, LinesUnderPointsAndTheCurrentLine) {
    v.wrap = true;
    v.x1 = kX0 + 10 * cw + 16;  // ten cells: line 1 wraps into two rows
    v.set_text("short\nabcdefghij klm\nlast");
    EXPECT_EQ(v.line_count(), 3);
    EXPECT_EQ(v.line_at(kX0 + 8, row_y(0) + 2), 0);
    EXPECT_EQ(v.line_at(kX0 + 8, row_y(1) + 2), 1);
    EXPECT_EQ(v.line_at(kX0 + 8, row_y(2) + 2), 1);
    EXPECT_EQ(v.line_at(kX0 + 8, row_y(3) + 2), 2);
    EXPECT_EQ(v.line_at(kX0 + 8, row_y(4) + 2), -1);  // below the last row
    EXPECT_EQ(v.line_at(kX0 - 5, row_y(0) + 2), -1);  // outside
    EXPECT_EQ(v.line_start(2), 21);
    v.set_current_line(2);
    EXPECT_EQ(v.cursor, 21);
    EXPECT_EQ(v.current_line(), 2);
    v.top_row = 1;
    EXPECT_EQ(v.line_at(kX0 + 8, row_y(0) + 2), 1);
}

TEST_F(ReportViewTest, ADoubleClickOnALineActivatesIt) {
    v.set_text(numbered_lines(20));
    v.top_row = 5;
    const int y = row_y(2) + 4;  // line 7
    XButtonEvent a = press(100, y);
    EXPECT_TRUE(v.on_button_press(a.x, a.y, a.button, a.time));
    release(100, y);
    EXPECT_TRUE(activated.empty());
    XButtonEvent b = press(100, y);
    ASSERT_LE(b.time - a.time, 400u);
    EXPECT_TRUE(v.on_button_press(b.x, b.y, b.button, b.time));
    release(100, y);
    EXPECT_EQ(activated, std::vector<int>{7});
    EXPECT_EQ(v.current_line(), 7);
    // A third press starts over: no second activation.
    XButtonEvent c = press(100, y);
    v.on_button_press(c.x, c.y, c.button, c.time);
    release(100, y);
    EXPECT_EQ(activated.size(), 1u);
    // Two presses on different lines, or too far apart in time, are two clicks.
    XButtonEvent d = press(100, row_y(4) + 4);
    v.on_button_press(d.x, d.y, d.button, d.time);
    release(100, row_y(4) + 4);
    EXPECT_EQ(activated.size(), 1u);
    XButtonEvent e = press(100, row_y(4) + 4);
    v.on_button_press(e.x, e.y, e.button, d.time + 401);
    release(100, row_y(4) + 4);
    EXPECT_EQ(activated.size(), 1u);
    // Without event times no double click is seen.
    XButtonEvent f = press(100, y);
    v.on_button_press(f.x, f.y, f.button);
    v.on_button_press(f.x, f.y, f.button);
    release(100, y);
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(ReportViewTest, ReturnActivatesTheCurrentLineOfAReadOnlyView) {
    v.set_text(numbered_lines(20));
    v.focused = true;
    EXPECT_TRUE(tap(XK_Down));
    EXPECT_TRUE(tap(XK_Down));
    EXPECT_TRUE(tap(XK_Return));
    EXPECT_TRUE(tap(XK_KP_Enter));
    EXPECT_EQ(activated, (std::vector<int>{2, 2}));
    EXPECT_EQ(v.text, numbered_lines(20));
    v.editable = true;
    EXPECT_TRUE(tap(XK_Return));  // an editable view takes it as a line feed
    EXPECT_EQ(activated.size(), 2u);
}

TEST_F(ReportViewTest, ButtonThreeAsksForTheContextOfALine) {
    std::vector<int> asked;
    v.on_context = [&](int line, int x, int y) {
        asked.push_back(line);
        EXPECT_EQ(x, 120);
        (void)y;
    };
    v.set_text(numbered_lines(4));
    XButtonEvent p = press(120, row_y(3) + 3, 3);
    EXPECT_TRUE(v.on_button_press(p.x, p.y, p.button, p.time));
    release(120, row_y(3) + 3, 3);
    p = press(120, row_y(6) + 3, 3);  // below the text
    EXPECT_TRUE(v.on_button_press(p.x, p.y, p.button, p.time));
    release(120, row_y(6) + 3, 3);
    EXPECT_EQ(asked, (std::vector<int>{3, -1}));
    EXPECT_EQ(v.current_line(), 3);  // the menu's line is the cursor's
    EXPECT_TRUE(v.focused);
}

TEST_F(ReportViewTest, PageKeysAndArrowsWhenFocused) {
    v.set_text(numbered_lines(100000));
    v.focused = true;
    EXPECT_TRUE(tap(XK_Page_Down));
    EXPECT_EQ(v.top_row, 9);
    EXPECT_TRUE(tap(XK_End));
    EXPECT_TRUE(tap(XK_Down));
    EXPECT_EQ(v.current_line(), 1);
    v.set_current_line(99999);
    EXPECT_EQ(v.top_row, 99999 - 8);
    EXPECT_TRUE(tap(XK_Page_Down));
    EXPECT_EQ(v.top_row, 99991);
    v.draw();
    EXPECT_GT(count_colour(kX0 + 6, row_y(8), kX1 - 6, row_y(9), kInk), 10);  // "line 99999"
    // The text replaced from outside is laid out again.
    v.text = "a\nb";
    v.top_row = 0;
    EXPECT_EQ(v.line_count(), 2);
}

TEST_F(ReportViewTest, RowsOfUtf8TextAreDrawnAsNames) {
    v.set_text("caf\xc3\xa9");
    v.draw();
    auto ink = [&] {
        std::vector<bool> out;
        for (int y = row_y(0); y < row_y(1); ++y)
            for (int x = kX0 + 6; x < kX0 + 6 + 5 * cw; ++x) out.push_back(pixel(x, y) == word_of(kInk));
        return out;
    };
    std::vector<bool> named = ink();
    v.set_text("caf\xff");
    v.draw();
    EXPECT_NE(ink(), named);
    v.set_text("caf?");
    v.draw();
    EXPECT_NE(ink(), named);
    // Wrapping counts characters, not bytes: ten two-byte letters fit ten cells.
    v.x1 = kX0 + 10 * cw + 16;
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "\xc3\xa9";
    v.set_text(ten + ten);
    std::vector<std::pair<int, int>> rows;
    v.build_lines(rows);
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0, 20}, {20, 20}}));
    v.focused = true;
    v.editable = true;
    v.cursor = 20;
    EXPECT_TRUE(tap(XK_Left));
    EXPECT_EQ(v.cursor, 18);
    EXPECT_TRUE(tap(XK_BackSpace));
    EXPECT_EQ(v.cursor, 16);
    EXPECT_EQ(v.text.size(), 38u);
}

}  // namespace

namespace {

TEST_F(ReportViewTest, ACursorLeftBeyondANewTextStaysAtItsEnd) {
    v.focused = true;
    v.editable = true;
    v.set_text(numbered_lines(30));
    v.cursor = 200;
    v.text = "ab\ncd";  // assigned from outside, as the window does
    v.top_row = 0;
    EXPECT_EQ(v.current_line(), 1);
    v.draw();
    // The cursor line at the end of "cd".
    EXPECT_EQ(pixel(kX0 + 6 + 2 * cw, row_y(1) + 5), word_of(v.cursor_color));
}

}  // namespace
