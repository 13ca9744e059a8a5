// Push buttons on a real X server, driven by real pointer and key input,
// with what they drew read back.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <stdlib.h>

#include <cstdlib>

#include "tests/support/widget_window.h"
#include "widgets/button.h"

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

// The shaded face of the polished look shows the press too: the face is
// drawn from the pressed colour while button 1 is held on it.
TEST_F(ButtonTest, PolishedPressedFaceDiffersFromTheUnpressedOne) {
    polished(true);
    b.label = "";
    b.draw();
    const uint32_t up = pixel(175, 117);
    XButtonEvent p = press(175, 117);
    ASSERT_TRUE(b.on_button_press(p.x, p.y, p.button));
    b.draw();
    const uint32_t down = pixel(175, 117);
    EXPECT_NE(up, down);
    auto distance = [](uint32_t a, Srgb c) {
        return std::abs(static_cast<int>(a >> 16 & 0xff) - c.r) + std::abs(static_cast<int>(a >> 8 & 0xff) - c.g) +
               std::abs(static_cast<int>(a & 0xff) - c.b);
    };
    EXPECT_LT(distance(down, kActive), distance(down, kFace));
    EXPECT_LT(distance(up, kFace), distance(up, kActive));
    XButtonEvent r = release(175, 117);
    EXPECT_TRUE(b.on_button_release(r.x, r.y, r.button));
    b.draw();
    EXPECT_EQ(pixel(175, 117), up);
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

}  // namespace
