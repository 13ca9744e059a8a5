// Buttons, labels and the check button on a real X server, driven by real
// pointer and key input, with what they drew read back.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/widget_window.h"
#include "widgets/button.h"
#include "widgets/check_button.h"
#include "widgets/label.h"

namespace {

const Srgb kDisabledGrey{140, 140, 140};

class ButtonTest : public WidgetWindow {
protected:
    GtkButton b;
    int clicks = 0;
    void SetUp() override {
        WidgetWindow::SetUp();
        attach(b, 100, 100, 250, 134);
        b.label = "Scan";
        b.on_click = [this] { ++clicks; };
    }
};

// Press and release at two places; what each handler says and whether the
// click ran.
struct PressReleaseCase {
    int px, py;
    unsigned press_button;
    int rx, ry;
    unsigned release_button;
    bool press_result, release_result;
    int clicks;
};

const PressReleaseCase kPressRelease[] = {
    {175, 117, 1, 180, 120, 1, true, true, 1},    // a click
    {175, 117, 1, 175, 200, 1, true, true, 0},    // moved off before release: cancelled
    {100, 100, 1, 101, 101, 1, true, true, 1},    // the corner counts in the plain look
    {250, 134, 1, 249, 133, 1, true, true, 1},    // so does the far corner (edges inclusive)
    {175, 117, 3, 176, 117, 3, false, false, 0},  // another button does nothing
    {175, 117, 3, 176, 118, 1, false, false, 0},  // button 1 up without its press
    {99, 117, 1, 175, 117, 1, false, false, 0},   // a press just outside
};

class ButtonPressRelease : public ButtonTest, public ::testing::WithParamInterface<PressReleaseCase> {};

TEST_P(ButtonPressRelease, HandlersAndClick) {
    const PressReleaseCase& c = GetParam();
    XButtonEvent p = press(c.px, c.py, c.press_button);
    EXPECT_EQ(b.on_button_press(p.x, p.y, p.button), c.press_result);
    EXPECT_EQ(b.pressed, c.press_result);
    EXPECT_EQ(b.focused, c.press_result);
    XButtonEvent r = release(c.rx, c.ry, c.press_button);
    if (c.release_button != c.press_button) {
        // The other button goes down and up at the release point.
        press(c.rx, c.ry, c.release_button);
        r = release(c.rx, c.ry, c.release_button);
    }
    EXPECT_EQ(b.on_button_release(r.x, r.y, r.button), c.release_result);
    EXPECT_FALSE(b.pressed);
    EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonPressRelease, ::testing::ValuesIn(kPressRelease));

TEST_F(ButtonTest, RoundedCornerMissesOnlyWithThePolishedLook) {
    polished(true);
    XButtonEvent p = press(100, 100);
    EXPECT_FALSE(b.on_button_press(p.x, p.y, p.button));
    EXPECT_FALSE(b.pressed);
    release(100, 100);
    // radius_for(150, 34, 0) is 8: (108, 100) lies on the straight top edge.
    p = press(108, 100);
    EXPECT_TRUE(b.on_button_press(p.x, p.y, p.button));
    release(108, 100);
    b.pressed = false;

    setenv("QUILLET_ROUNDED", "off", 1);
    p = press(100, 100);
    EXPECT_TRUE(b.on_button_press(p.x, p.y, p.button));
    XButtonEvent r = release(100, 100);
    EXPECT_TRUE(b.on_button_release(r.x, r.y, r.button));
    EXPECT_EQ(clicks, 1);
    unsetenv("QUILLET_ROUNDED");
}

TEST_F(ButtonTest, ReturnAndSpaceClickOnlyAFocusedEnabledButton) {
    TypedKey k = key(XK_Return);
    EXPECT_FALSE(b.on_key(k.keysym, k.text));
    b.focused = true;
    EXPECT_TRUE(b.on_key(k.keysym, k.text));
    k = key(XK_space);
    EXPECT_TRUE(b.on_key(k.keysym, k.text));
    k = key(XK_a);
    EXPECT_FALSE(b.on_key(k.keysym, k.text));
    EXPECT_EQ(clicks, 2);
    b.enabled = false;
    k = key(XK_Return);
    EXPECT_FALSE(b.on_key(k.keysym, k.text));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, DisabledIgnoresPressesAndDrawsGreyText) {
    b.enabled = false;
    XButtonEvent p = press(175, 117);
    EXPECT_FALSE(b.on_button_press(p.x, p.y, p.button));
    release(175, 117);
    b.draw();
    EXPECT_GT(count_colour(100, 100, 250, 134, kDisabledGrey), 10);
    EXPECT_EQ(count_colour(100, 100, 250, 134, kInk), 0);
}

TEST_F(ButtonTest, DrawsFaceTextAndPressedFace) {
    b.draw();
    EXPECT_EQ(pixel(105, 117), word_of(kFace));
    EXPECT_EQ(pixel(100, 117), word_of(kBorder));  // the plain outline
    EXPECT_GT(count_colour(100, 100, 250, 134, kInk), 10);
    // The text sits centred: as much room left of it as right of it.
    int tw = text_width("Scan");
    int left = 100 + (150 - tw) / 2;
    EXPECT_EQ(count_colour(101, 101, left, 133, kInk), 0);
    EXPECT_EQ(count_colour(left + tw, 101, 249, 133, kInk), 0);

    b.pressed = true;
    b.draw();
    EXPECT_EQ(pixel(105, 117), word_of(kActive));
    EXPECT_EQ(count_colour(100, 100, 250, 134, kFace), 0);
}

TEST_F(ButtonTest, FocusRingInsideTheFace) {
    b.draw();
    EXPECT_EQ(pixel(103, 117), word_of(kFace));
    b.focused = true;
    b.draw();
    EXPECT_EQ(pixel(103, 117), word_of(kBorder));
    EXPECT_EQ(pixel(175, 103), word_of(kBorder));
}

TEST_F(ButtonTest, TooLongALabelEndsInAnEllipsis) {
    b.x1 = 160;  // 60 wide, 56 inside the padding
    b.label = "Show example data";
    b.draw();
    // The longest head that fits with its ellipsis in 56 pixels of the
    // fixed font's cells ("Show ..." with 7-pixel cells); it starts at the padding.
    int cw = text_width("a");
    int shown = 56 / cw * cw;
    EXPECT_GT(count_colour(102, 101, 102 + shown, 133, kInk), 0);
    EXPECT_EQ(count_colour(102 + shown, 101, 159, 133, kInk), 0);
}

TEST_F(ButtonTest, MakeButtonPlacesItInTheBottomRow) {
    GtkButton* m = make_button("Run selftest", 180, 180);
    EXPECT_EQ(m->x0, 180);
    EXPECT_EQ(m->y0, 202);
    EXPECT_EQ(m->x1, 360);
    EXPECT_EQ(m->y1, 236);
    EXPECT_EQ(m->label, "Run selftest");
    EXPECT_EQ(m->type_name, "GtkButton");
    delete m;
}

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

class CheckTest : public WidgetWindow {
protected:
    GtkCheckButton c;
    std::vector<bool> toggles;
    int clicks = 0;
    void SetUp() override {
        WidgetWindow::SetUp();
        attach(c, 100, 100, 400, 130);
        c.label = "Tree view";
        c.box_color = Srgb{255, 255, 255};
        c.on_toggled = [this](bool on) { toggles.push_back(on); };
        c.on_click = [this] { ++clicks; };
    }
    // Ink pixels inside the box, where the tick goes.
    int tick_pixels() { return count_colour(103, 108, 117, 122, kInk); }
};

TEST_F(CheckTest, ClickTogglesAndTellsBothHandlers) {
    XButtonEvent p = press(250, 115);
    EXPECT_TRUE(c.on_button_press(p.x, p.y, p.button));
    EXPECT_TRUE(c.pressed);
    XButtonEvent r = release(251, 115);
    EXPECT_TRUE(c.on_button_release(r.x, r.y, r.button));
    EXPECT_TRUE(c.checked);
    EXPECT_FALSE(c.pressed);
    EXPECT_EQ(toggles, std::vector<bool>{true});
    EXPECT_EQ(clicks, 1);
}

TEST_F(CheckTest, ReleaseOffTheBoxOrOfAnotherButtonDoesNotToggle) {
    XButtonEvent p = press(250, 115);
    ASSERT_TRUE(c.on_button_press(p.x, p.y, p.button));
    XButtonEvent r = release(250, 200);
    EXPECT_TRUE(c.on_button_release(r.x, r.y, r.button));
    EXPECT_FALSE(c.checked);
    p = press(250, 115, 3);
    EXPECT_FALSE(c.on_button_press(p.x, p.y, p.button));
    r = release(250, 115, 3);
    EXPECT_FALSE(c.on_button_release(r.x, r.y, r.button));
    EXPECT_TRUE(toggles.empty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckTest, ReturnAndSpaceToggleWhenFocused) {
    TypedKey k = key(XK_space);
    EXPECT_FALSE(c.on_key(k.keysym, k.text));
    c.focused = true;
    EXPECT_TRUE(c.on_key(k.keysym, k.text));
    k = key(XK_Return);
    EXPECT_TRUE(c.on_key(k.keysym, k.text));
    k = key(XK_x);
    EXPECT_FALSE(c.on_key(k.keysym, k.text));
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

TEST_F(CheckTest, ProgramChangeTellsOnlyTheToggleHandler) {
    c.set_checked(true);
    c.set_checked(false);
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckTest, DrawsTheTickOnlyWhenChecked) {
    c.draw();
    EXPECT_EQ(tick_pixels(), 0);
    EXPECT_EQ(pixel(102, 108), word_of(kBorder));  // the square's outline, plain look
    EXPECT_GT(count_colour(123, 100, 400, 130, kInk), 10);  // the label, right of the box
    c.checked = true;
    c.draw();
    EXPECT_GT(tick_pixels(), 8);
}

TEST_F(CheckTest, RoundedCornerMissWithThePolishedLook) {
    polished(true);
    XButtonEvent p = press(100, 100);
    EXPECT_FALSE(c.on_button_press(p.x, p.y, p.button));
    release(100, 100);
    p = press(250, 115);
    EXPECT_TRUE(c.on_button_press(p.x, p.y, p.button));
    release(250, 115);
}

}  // namespace
