// The check button on a real X server, driven by real pointer and key input.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

#include "tests/support/widget_window.h"
#include "widgets/check_button.h"

namespace {

// Each test calls the widget's handlers directly with coordinates and keys taken from the events
// that the helpers return, so the X input and the handler results are checked together. The toggle
// list and click counter record which handler ran and in what order.
class CheckTest : public WidgetWindow {
protected:
    GtkCheckButton c;
    std::vector<bool> toggles;
    int clicks = 0;
    void SetUp() override {
        WidgetWindow::SetUp();
        // The numbers are two corners, not a size: 250,115 lies inside and 250,200 below the lower
        // edge.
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
    // One pixel off the press point still counts as a click.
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
    // The release is still taken, because the press was, but it neither toggles nor clicks.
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
    // Without focus the key is refused; the two-entry list at the end also proves that it toggled
    // nothing.
    EXPECT_FALSE(c.on_key(k.keysym, k.text));
    c.focused = true;
    EXPECT_TRUE(c.on_key(k.keysym, k.text));
    k = key(XK_Return);
    EXPECT_TRUE(c.on_key(k.keysym, k.text));
    k = key(XK_x);
    EXPECT_FALSE(c.on_key(k.keysym, k.text));
    // Space switches on and Return switches off again; the refused keys leave no entry.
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
    // Setting the field directly skips both handlers, as only the drawing matters here.
    c.checked = true;
    c.draw();
    EXPECT_GT(tick_pixels(), 8);
}

TEST_F(CheckTest, RoundedCornerMissWithThePolishedLook) {
    polished(true);
    // This is the very corner of the bounding box, which the rounding cuts off.
    XButtonEvent p = press(100, 100);
    EXPECT_FALSE(c.on_button_press(p.x, p.y, p.button));
    // Lets the button up so that the next press starts from a released pointer.
    release(100, 100);
    p = press(250, 115);
    EXPECT_TRUE(c.on_button_press(p.x, p.y, p.button));
    release(250, 115);
}

}  // namespace
