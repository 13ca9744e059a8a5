// What draw_card really puts on a window or a pixmap of a real X server.
#include "tests/x_paint_fixture.h"

namespace {

using namespace paint_test;

TEST_F(XPaint, CardOnAPixmapIsBlendedOverWhatWasThere) {
    Pixmap p = pixmap(200, 120);
    ASSERT_TRUE(card(p, 40, 30, 140, 70, 8, 1.0));
    expect_blended_card(p, 200, 120, 40, 30, face_spec(100, 40, 8, 1.0));
}

TEST_F(XPaint, CardOnAWindowIsClippedToIt) {
    Window w = window(160, 100);
    // Radius beyond half the height is cut down to it.
    ASSERT_TRUE(card(w, -10, 50, 90, 80, 40, 0.5));
    expect_blended_card(w, 160, 100, -10, 50, face_spec(100, 30, 15, 0.5));
}

TEST_F(XPaint, SmallAndFarAwayCards) {
    Pixmap p = pixmap(60, 40);
    EXPECT_FALSE(card(p, 10, 10, 12, 30, 4, 1.0));  // 2 wide
    EXPECT_FALSE(card(p, 10, 10, 30, 12, 4, 1.0));  // 2 high
    EXPECT_TRUE(card(p, 500, 500, 540, 530, 4, 1.0));  // nothing of it inside
    for (uint32_t v : snapshot(dpy, p, 60, 40)) ASSERT_EQ(v, kBack);  // nothing drawn
    xf::card_cache().clear();
    EXPECT_TRUE(card(p, 20, 20, 23, 23, 4, 0.0));
    expect_blended_card(p, 60, 40, 20, 20, face_spec(3, 3, 1, 0.0));
}

TEST_F(XPaint, SameButtonTwiceRendersOnce) {
    Pixmap p = pixmap(200, 100);
    xf::draw_polished_control(dpy, p, gc, style, 20, 20, 170, 54);
    ASSERT_EQ(xf::card_cache().size(), 1u);
    const uint32_t* pixels = xf::card_cache().begin()->second.image.pixels.data();
    xf::draw_polished_control(dpy, p, gc, style, 20, 20, 170, 54);
    EXPECT_EQ(xf::card_cache().size(), 1u);
    EXPECT_EQ(xf::card_cache().begin()->second.image.pixels.data(), pixels);
    SStyle pressed = style;
    pressed.bg = Srgb{90, 90, 90};
    xf::draw_polished_control(dpy, p, gc, pressed, 20, 20, 170, 54);
    EXPECT_EQ(xf::card_cache().size(), 2u);
}

// A window hanging off the screen's left edge cannot be read back there,
// so the card is painted opaque over the design's window background.
TEST_F(XPaint, UnreadableAreaGetsTheOpaqueCard) {
    Window w = window_at(-50, 0, 150, 80);
    ASSERT_TRUE(card(w, 30, 20, 90, 50, 6, 1.0));
    XSync(dpy, False);
    xf::CardSpec cs = face_spec(60, 30, 6, 1.0);
    int iw = 0, ih = 0;
    std::vector<uint32_t> opaque = xf::render_card(cs, iw, ih);
    int m = xf::card_margin(cs);
    // The visible part starts at window x 50.
    for (int y = 0; y < 80; y += 3) {
        for (int x = 50; x < 150; x += 3) {
            int cx = x - (30 - m), cy = y - (20 - m);
            uint32_t want = (cx < iw && cy >= 0 && cy < ih) ? opaque[static_cast<size_t>(cy) * iw + cx] : kBack;
            ASSERT_EQ(pixel_at(dpy, w, x, y), want) << x << "," << y;
        }
    }
}

}  // namespace
