// The popup menu on a real X server: where it opens, the item under the
// pointer, a click on an item or elsewhere, and the keys.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

#include "tests/support/widget_window.h"
#include "widgets/popup_menu.h"

namespace {

// Drives one GtkMenu through its handlers with made-up pointer and key events and checks its box,
// highlight, callbacks and return values. SetUp() attaches the menu and makes on_choose and
// on_close record into chosen and closed; each test then calls popup(), which places and opens the
// menu, before sending input. A handler's true means that the menu took the event or, for motion,
// that it needs redrawing.
class MenuTest : public WidgetWindow {
protected:
    GtkMenu m;
    std::vector<int> chosen;
    int closed = 0;
    int lh = 0;
    void SetUp() override {
        WidgetWindow::SetUp();
        // An empty box will do, because popup() sets the real one from the labels and the font.
        attach(m, 0, 0, 0, 0);
        m.items = {"Copy path", "Open"};
        m.bg_color = Srgb{250, 250, 250};
        m.hover_color = Srgb{255, 255, 0};
        m.text_color = kInk;
        m.on_choose = [this](int i) { chosen.push_back(i); };
        m.on_close = [this] { ++closed; };
        // The row height the tests expect: the font's height plus 6. item_y() and the colour
        // counts rest on it, so it must change along with the menu's own row height.
        lh = font()->ascent + font()->descent + 6;
    }
    // Window y of the middle of item i.
    int item_y(int i) const { return m.y0 + 4 + i * lh + lh / 2; }
};

TEST_F(MenuTest, OpensAtThePointAndStaysInsideTheWindow) {
    m.popup(100, 50, 600, 300);
    EXPECT_TRUE(m.open);
    EXPECT_EQ(m.x0, 100);
    EXPECT_EQ(m.y0, 50);
    // Widest label plus padding; two rows plus padding.
    EXPECT_EQ(m.x1 - m.x0, text_width("Copy path") + 20);
    EXPECT_EQ(m.y1 - m.y0, 2 * lh + 8);
    // Opened 10 pixels from the right edge and 5 from the bottom, the menu is moved back until its
    // far corner sits at (600, 300).
    m.popup(590, 295, 600, 300);
    EXPECT_EQ(m.x1, 600);
    EXPECT_EQ(m.y1, 300);
    EXPECT_EQ(m.item_at(m.x0 + 5, item_y(0)), 0);
    EXPECT_EQ(m.item_at(m.x0 + 5, item_y(1)), 1);
    EXPECT_EQ(m.item_at(m.x0 - 1, item_y(1)), -1);
}

TEST_F(MenuTest, TheItemUnderThePointerIsHighlighted) {
    m.popup(100, 50, 600, 300);
    m.draw();
    // Before any motion no row is highlighted.
    EXPECT_EQ(count_colour(m.x0, m.y0, m.x1, m.y1, m.hover_color), 0);
    EXPECT_GT(count_colour(m.x0, m.y0, m.x1, m.y0 + 4 + lh, kInk), 10);
    XMotionEvent e = motion(m.x0 + 10, item_y(1));
    EXPECT_TRUE(m.on_motion(e.x, e.y));
    EXPECT_EQ(m.hover, 1);
    m.draw();
    EXPECT_EQ(count_colour(m.x0, m.y0, m.x1, m.y0 + 4 + lh, m.hover_color), 0);
    // The highlight must cover a real part of the second row, more than ten pixels for each pixel
    // of row height, and not just a thin line.
    EXPECT_GT(count_colour(m.x0, m.y0 + 4 + lh, m.x1, m.y1, m.hover_color), lh * 10);
    e = motion(m.x0 + 12, item_y(1));
    EXPECT_FALSE(m.on_motion(e.x, e.y));  // same item: nothing to redraw
    e = motion(m.x1 + 30, item_y(1));
    EXPECT_TRUE(m.on_motion(e.x, e.y));
    EXPECT_EQ(m.hover, -1);
}

TEST_F(MenuTest, AClickOnAnItemChoosesIt) {
    m.popup(100, 50, 600, 300);
    XButtonEvent p = press(m.x0 + 10, item_y(1));
    EXPECT_TRUE(m.on_button_press(p.x, p.y, p.button));
    release(m.x0 + 10, item_y(1));
    EXPECT_FALSE(m.open);
    EXPECT_EQ(chosen, std::vector<int>{1});
    // A choice does not count as a close: on_close is left for a click elsewhere or Escape.
    EXPECT_EQ(closed, 0);
    // Closed, it takes nothing.
    p = press(m.x0 + 10, item_y(0));
    EXPECT_FALSE(m.on_button_press(p.x, p.y, p.button));
    release(m.x0 + 10, item_y(0));
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(MenuTest, AClickElsewhereOrEscapeClosesIt) {
    m.popup(100, 50, 600, 300);
    XButtonEvent p = press(400, 250);
    EXPECT_TRUE(m.on_button_press(p.x, p.y, p.button));  // taken: nothing under it sees it
    release(400, 250);
    EXPECT_FALSE(m.open);
    EXPECT_EQ(closed, 1);
    m.popup(100, 50, 600, 300);
    TypedKey k = key(XK_Escape);
    EXPECT_TRUE(m.on_key(k.keysym, k.text));
    EXPECT_FALSE(m.open);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(chosen.empty());
    // A closed menu leaves Escape to others.
    k = key(XK_Escape);
    EXPECT_FALSE(m.on_key(k.keysym, k.text));
}

TEST_F(MenuTest, ArrowsAndReturnChoose) {
    m.popup(100, 50, 600, 300);
    TypedKey k = key(XK_Down);
    EXPECT_TRUE(m.on_key(k.keysym, k.text));
    k = key(XK_Down);
    m.on_key(k.keysym, k.text);
    // Nothing is highlighted at first, so two Downs go through item 0 to item 1, which Return then
    // chooses.
    EXPECT_EQ(m.hover, 1);
    k = key(XK_Return);
    EXPECT_TRUE(m.on_key(k.keysym, k.text));
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_FALSE(m.open);
}

}  // namespace
