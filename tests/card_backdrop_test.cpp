// Cards of a full redraw blended over the frame kept in the client must leave
// the window exactly as cards blended over pixels read back from it.
#include "tests/x_paint_fixture.h"

#include "widgets/card_backdrop.h"

#include <random>

namespace {

using namespace paint_test;

constexpr int kW = 260, kH = 150;
constexpr uint32_t kInk = 0xd02040;

// Something the server paints, as text would be.
struct Mark {
    int x, y, w, h;
};

class Backdrop : public XPaint {
protected:
    void TearDown() override {
        xf::card_backdrop_end();
        XPaint::TearDown();
    }
    // Two overlapping cards, the second over the first one's shadow, with the
    // marks painted between them; with the backdrop kept when `kept`.
    std::vector<uint32_t> paint(Window w, bool kept, const std::vector<Mark>& marks) {
        XClearWindow(dpy, w);
        if (kept) xf::card_backdrop_begin(dpy, w, kBack);
        EXPECT_TRUE(card(w, 30, 20, 230, 52, 16, 0.5));
        XSetForeground(dpy, gc, kInk);
        for (const Mark& m : marks) {
            XFillRectangle(dpy, w, gc, m.x, m.y, static_cast<unsigned>(m.w), static_cast<unsigned>(m.h));
            if (kept) xf::card_backdrop_forget(m.x, m.y, m.x + m.w, m.y + m.h);
        }
        EXPECT_TRUE(card(w, 30, 58, 230, 100, 18, 1.0));
        if (kept) xf::card_backdrop_end();
        XSync(dpy, False);
        return snapshot(dpy, w, kW, kH);
    }
    void expect_same_as_read_back(const std::vector<Mark>& marks) {
        Window w = window(kW, kH);
        std::vector<uint32_t> read = paint(w, false, marks);
        std::vector<uint32_t> kept = paint(w, true, marks);
        ASSERT_EQ(read.size(), kept.size());
        int wrong = 0;
        for (size_t i = 0; i < read.size(); ++i)
            if (read[i] != kept[i] && wrong++ < 5)
                ADD_FAILURE() << "pixel " << i % kW << "," << i / kW << ": " << std::hex << kept[i] << " want "
                              << read[i];
        EXPECT_EQ(wrong, 0);
        // What the backdrop still knows is what the window shows.
        const xf::CardBackdrop& b = xf::card_backdrop();
        ASSERT_EQ(static_cast<size_t>(b.width) * b.height, kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            uint32_t known = xf::card_backdrop_pixel(b, static_cast<int>(i % kW), static_cast<int>(i / kW));
            if (known & xf::kUnknownPixel) continue;
            ASSERT_EQ(known, kept[i]) << i % kW << "," << i / kW;
        }
    }
};

// The cases, each against the same cards drawn by reading the window back:
// marks the second card covers fully; marks in its image but outside what
// it covers (they must survive); and marks under its soft edge and shadow,
// which make it read the window back.
TEST_F(Backdrop, CardsComeOutAsOverTheReadBackWindow) {
    const struct {
        const char* what;
        std::vector<Mark> marks;
    } cases[] = {
        {"nothing painted between the cards", {}},
        {"text inside the first card", {{40, 28, 60, 12}}},
        {"marks in the second card's image, outside its shadow", {{8, 40, 4, 4}, {244, 120, 6, 6}, {5, 125, 3, 3}}},
        {"a mark under the second card's edge", {{28, 70, 4, 10}}},
        {"a mark under the second card's shadow", {{100, 104, 30, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xf::card_cache().clear();
        expect_same_as_read_back(c.marks);
    }
}

// A flat face goes to the server as filled rectangles through the caller's
// context: the pixels are those of the card put as pixels, and the context's
// foreground is as it was.
TEST_F(Backdrop, AFlatFaceIsFilledAndTheForegroundStays) {
    Window w = window(kW, kH);
    auto flat_card = [&](bool kept) {
        XClearWindow(dpy, w);
        if (kept) xf::card_backdrop_begin(dpy, w, kBack);
        XSetForeground(dpy, gc, kInk);
        EXPECT_TRUE(xf::draw_card(dpy, w, gc, 30, 20, 230, 120, 8, {90, 120, 200}, {90, 120, 200}, {0, 255, 0}, 1.0,
                                  nullptr));
        if (kept) xf::card_backdrop_end();
        XFillRectangle(dpy, w, gc, 2, 2, 3, 3);
        XSync(dpy, False);
        return snapshot(dpy, w, kW, kH);
    };
    const std::vector<uint32_t> read = flat_card(false), kept = flat_card(true);
    EXPECT_EQ(kept[kW * 70 + 130], 0x5a78c8u);  // the face's middle
    EXPECT_EQ(kept[kW * 3 + 3], kInk);
    EXPECT_TRUE(read == kept);
}

TEST_F(Backdrop, KeptOnlyForAReadableWindowDuringItsRedraw) {
    Window w = window(kW, kH);
    Pixmap p = pixmap(40, 40);
    EXPECT_EQ(xf::card_backdrop_of(w), nullptr);
    xf::card_backdrop_begin(dpy, w, kBack);
    ASSERT_EQ(xf::card_backdrop_of(w), &xf::card_backdrop());
    EXPECT_EQ(xf::card_backdrop_of(p), nullptr);
    EXPECT_EQ(xf::card_backdrop().width, kW);
    const xf::CardBackdrop& b = xf::card_backdrop();
    EXPECT_EQ(xf::card_backdrop_pixel(b, 0, 0), kBack);
    xf::card_backdrop_forget(-5, -5, 2, 1);  // clipped to the window
    EXPECT_EQ(xf::card_backdrop_pixel(b, 0, 0), xf::kUnknownPixel);
    EXPECT_EQ(xf::card_backdrop_pixel(b, 1, 0), xf::kUnknownPixel);
    EXPECT_EQ(xf::card_backdrop_pixel(b, 2, 0), kBack);
    EXPECT_EQ(xf::card_backdrop_pixel(b, 0, 1), kBack);
    xf::card_backdrop_end();
    EXPECT_EQ(xf::card_backdrop_of(w), nullptr);

    // Off the screen's left edge the window cannot be read, so its cards keep
    // their opaque way out.
    Window off = window_at(-50, 0, 150, 80);
    xf::card_backdrop_begin(dpy, off, kBack);
    EXPECT_EQ(xf::card_backdrop_of(off), nullptr);
}

// A row kept as stretches reads back as a plain row written the same way,
// whatever the writes' overlaps; and a long run of one pixel is kept as a
// run, not as its pixels.
TEST(BackdropRows, ReadBackAsAPlainRowAndKeepRunsAsRuns) {
    const int width = 64;
    const uint32_t bg = 0x102030;
    xf::CardBackdrop b;
    b.width = width;
    b.height = 1;
    b.rows.resize(1);
    b.rows[0].stretches = {xf::BackdropStretch{0, width, bg, -1}};
    std::vector<uint32_t> plain(width, bg);
    auto expect_same = [&](const char* after) {
        std::vector<uint32_t> read(width);
        xf::card_backdrop_read(b, 0, 0, width, read.data());
        ASSERT_EQ(read, plain) << after;
        for (int l = 0; l < width; l += 7) {
            std::vector<uint32_t> part(static_cast<size_t>(width - l));
            xf::card_backdrop_read(b, 0, l, width, part.data());
            ASSERT_TRUE(std::equal(part.begin(), part.end(), plain.begin() + l)) << after << ", from " << l;
            ASSERT_EQ(xf::card_backdrop_pixel(b, l, 0), plain[static_cast<size_t>(l)]) << after;
        }
    };

    std::vector<uint32_t> run(40, 0xabcdef);  // written as pixels, kept as a run
    xf::card_backdrop_write(b, 0, 10, 50, run.data());
    std::copy(run.begin(), run.end(), plain.begin() + 10);
    expect_same("a run written as pixels");
    EXPECT_TRUE(b.rows[0].store.empty());

    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < 3000; ++step) {
        int l = pick(0, width - 1), r = pick(l + 1, width);
        int kind = pick(0, 2);
        std::vector<uint32_t> px(static_cast<size_t>(r - l));
        for (uint32_t& p : px) p = pick(0, 3) == 0 ? 0xff0000u : static_cast<uint32_t>(pick(0, 5));  // short runs too
        if (kind == 0) {
            xf::card_backdrop_write(b, 0, l, r, px.data());
        } else if (kind == 1) {
            std::fill(px.begin(), px.end(), px[0]);
            xf::card_backdrop_fill(b, 0, l, r, px[0]);
        } else {  // pixels, a run, pixels
            int m0 = pick(l, r), m1 = pick(m0, r);
            std::vector<xf::BackdropStretch> parts;
            if (l < m0) parts.push_back(xf::BackdropStretch{l, m0, 0, 0});
            if (m0 < m1) parts.push_back(xf::BackdropStretch{m0, m1, px[0], -1});
            if (m1 < r) parts.push_back(xf::BackdropStretch{m1, r, 0, m1 - l});
            std::fill(px.begin() + (m0 - l), px.begin() + (m1 - l), px[0]);
            xf::card_backdrop_put(b, 0, parts, px.data());
        }
        std::copy(px.begin(), px.end(), plain.begin() + l);
        expect_same(("step " + std::to_string(step)).c_str());
        if (HasFatalFailure()) return;
    }
}

}  // namespace
