// Labels: ampersands, wrapping, alignment and what fits their box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/widget_window.h"
#include "widgets/label.h"

namespace {

const Srgb kDisabledGrey{140, 140, 140};

// Label texts after ampersand processing and wrapping.
struct LabelCase {
    const char* text;
    bool mnemonic;
    bool wrap;
    std::vector<std::string> lines;
};

const LabelCase kLabels[] = {
    {"Save && Quit", true, false, {"Save & Quit"}},
    {"&File", true, false, {"File"}},
    {"Exit&", true, false, {"Exit"}},
    {"a&&&b", true, false, {"a&b"}},
    {"Save && Quit", false, false, {"Save && Quit"}},
    {"abcd efgh ijkl", true, true, {"abcd efgh", "ijkl"}},   // 72 <= 96, then 112 > 96
    {"abcdefghijklmn xy", true, true, {"abcdefghijklmn", "xy"}},  // a long word stands alone
    {"ab  cd", true, true, {"ab  cd"}},                      // the empty word keeps its blank
    {"one\ntwo", true, false, {"one\ntwo"}},
};

class LabelLines : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelLines, AsDrawn) {
    const LabelCase& c = GetParam();
    GtkLabel l;  // no font: 8 pixels a byte; width 100 with the pad of 2
    l.x1 = 100;
    l.y1 = 22;
    l.label = c.text;
    l.use_mnemonic = c.mnemonic;
    l.wrap = c.wrap;
    EXPECT_EQ(l.wrap_lines(SStyle()), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelLines, ::testing::ValuesIn(kLabels));

class LabelTest : public WidgetWindow {};

TEST_F(LabelTest, DrawsOnlyTheLinesThatFitFromTheTop) {
    GtkLabel l;
    attach(l, 10, 10, 100, 39);  // room for one 15-pixel line and most of a second
    l.wrap = true;
    l.yalign = 0.0;
    l.label = "abc def ghi jkl mno pqr";
    SStyle s = styles.resolve("");
    ASSERT_GE(l.wrap_lines(s).size(), 2u);
    l.draw();
    EXPECT_GT(count_colour(10, 10, 100, 25, kInk), 0);
    EXPECT_EQ(count_colour(0, 25, 200, 60, kInk), 0);
}

TEST_F(LabelTest, AlignsByFractionsAndGreysWhenDisabled) {
    GtkLabel l;
    attach(l, 10, 10, 210, 32);
    l.label = "Top N:";
    l.xalign = 1.0;
    l.draw();
    int tw = text_width("Top N:");
    EXPECT_EQ(count_colour(10, 10, 208 - tw, 32, kInk), 0);
    EXPECT_GT(count_colour(208 - tw, 10, 208, 32, kInk), 0);
    XClearWindow(dpy, win);
    l.enabled = false;
    l.draw();
    EXPECT_EQ(count_colour(10, 10, 210, 32, kInk), 0);
    EXPECT_GT(count_colour(10, 10, 210, 32, kDisabledGrey), 0);
}

TEST_F(LabelTest, ALineWiderThanTheBoxEndsInsideIt) {
    GtkLabel l;
    attach(l, 10, 10, 110, 32);  // 96 pixels inside the pad of 2
    l.label = std::string(40, 'x');
    l.draw();
    EXPECT_GT(count_colour(12, 10, 108, 32, kInk), 0);
    EXPECT_EQ(count_colour(108, 10, 300, 32, kInk), 0);
}

}  // namespace
