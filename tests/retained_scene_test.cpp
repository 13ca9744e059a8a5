// The retained scene: captures after a full redraw, and Expose answered from
// it in the dirty and retained render modes.
// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "tests/support/proc.h"
#include "tests/support/x_test_display.h"
#include "framework/render_mode.h"
#include "widgets/retained_scene.h"

namespace {

// Three different colours let one pixel tell its source: the captured frame, the damage painted
// over it, or the untouched window background.
const uint32_t kFrame = 0x20a040, kClobber = 0x000000, kBack = 0x808080;

class Retained : public ::testing::Test {
protected:
    void SetUp() override {
        dpy = test_display();
        // The macros on the next line read through the display pointer, so a null one must stop
        // the setup here.
        ASSERT_NE(dpy, nullptr);
        gc = DefaultGC(dpy, DefaultScreen(dpy));
        saved_mode = xf::render_mode_state();
        win = map_test_window(dpy, 200, 100, kBack);
    }
    // The scene and the render mode are reached by reference and outlive a test, so both are put
    // back. The pixmap is freed before the scene is overwritten, because the scene holds the id
    // needed to free it.
    void TearDown() override {
        xf::RetainedScene& s = xf::retained_scene();
        if (s.pixmap) XFreePixmap(dpy, s.pixmap);
        s = xf::RetainedScene();
        XDestroyWindow(dpy, win);
        XSync(dpy, False);
        xf::render_mode_state() = saved_mode;
    }
    // The default size is that of the window made in SetUp; a test that resizes the window must
    // pass the new size or part of it stays unpainted.
    void paint(uint32_t colour, int w = 200, int h = 100) {
        XSetForeground(dpy, gc, colour);
        XFillRectangle(dpy, win, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XSync(dpy, False);
    }
    // A full redraw: the frame, then the capture that ends every one.
    void full_redraw() {
        paint(kFrame);
        xf::retained_capture(dpy, win);
        XSync(dpy, False);
    }
    uint32_t at(int x, int y) {
        XSync(dpy, False);
        return pixel_at(dpy, win, x, y);
    }

    Display* dpy = nullptr;
    GC gc = nullptr;
    Window win = 0;
    int saved_mode = 0;
};

// The first call to retained_present returns false but switches capturing on, and only a redraw
// after it fills the scene. The other tests therefore make one such call before full_redraw.
TEST_F(Retained, NothingIsCapturedBeforeTheFirstExpose) {
    xf::render_mode_state() = xf::kRenderRetained;
    full_redraw();
    EXPECT_EQ(xf::retained_scene().pixmap, 0u);
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 200, 100));  // the first Expose redraws
    EXPECT_TRUE(xf::retained_scene().capture_enabled);
    full_redraw();
    const xf::RetainedScene& s = xf::retained_scene();
    EXPECT_TRUE(s.valid);
    EXPECT_NE(s.pixmap, 0u);
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.height, 100);
    EXPECT_EQ(s.window, win);
}

TEST_F(Retained, DirtyCopiesBackOnlyTheExposedRectangle) {
    xf::render_mode_state() = xf::kRenderDirty;
    // Only switches capturing on; there is no scene to copy yet, so the result is ignored.
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    full_redraw();
    // Painting over the window without a capture stands for damage: the scene still holds kFrame,
    // so a pixel that is kFrame again was copied back.
    paint(kClobber);
    ASSERT_TRUE(xf::retained_present(dpy, win, 10, 10, 50, 20));
    // The rectangle at 10,10 of 50 x 20 covers x 10 to 59 and y 10 to 29. So 59,29 is its last
    // pixel, while 60,20 and 30,30 lie just outside it.
    struct Case {
        int x, y;
        uint32_t colour;
    } cases[] = {{10, 10, kFrame}, {59, 29, kFrame}, {30, 20, kFrame}, {60, 20, kClobber},
                 {30, 30, kClobber}, {9, 10, kClobber}, {10, 9, kClobber}, {150, 80, kClobber}};
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(Retained, DirtyClipsToTheSceneAndCopiesAllForAnEmptyRectangle) {
    xf::render_mode_state() = xf::kRenderDirty;
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    full_redraw();
    paint(kClobber);
    // From -20 a width of 40 ends at 19, so after clipping the pixels 0 to 19 are copied each way
    // and 20,20 keeps the damage.
    ASSERT_TRUE(xf::retained_present(dpy, win, -20, -20, 40, 40));
    EXPECT_EQ(at(0, 0), kFrame);
    EXPECT_EQ(at(19, 19), kFrame);
    EXPECT_EQ(at(20, 20), kClobber);
    EXPECT_TRUE(xf::retained_present(dpy, win, 500, 500, 10, 10));  // nothing to copy, still served
    EXPECT_EQ(at(150, 80), kClobber);
    // A width of 0 asks for the whole scene even though the height is 20, so pixels far from 10,10
    // come back too.
    ASSERT_TRUE(xf::retained_present(dpy, win, 10, 10, 0, 20));
    EXPECT_EQ(at(150, 80), kFrame);
    EXPECT_EQ(at(199, 99), kFrame);
}

TEST_F(Retained, RetainedCopiesTheWholeFrame) {
    xf::render_mode_state() = xf::kRenderRetained;
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    full_redraw();
    paint(kClobber);
    // The exposed part is only 5 x 5, yet both far corners of the window must be restored.
    ASSERT_TRUE(xf::retained_present(dpy, win, 10, 10, 5, 5));
    EXPECT_EQ(at(0, 0), kFrame);
    EXPECT_EQ(at(199, 99), kFrame);
}

TEST_F(Retained, ImmediateAlwaysRedraws) {
    xf::render_mode_state() = xf::kRenderImmediate;
    // In the other modes this call would switch capturing on; here the full redraw after it must
    // still leave no pixmap.
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 200, 100));
    full_redraw();
    EXPECT_EQ(xf::retained_scene().pixmap, 0u);
    paint(kClobber);
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 200, 100));
    EXPECT_EQ(at(100, 50), kClobber);
}

TEST_F(Retained, AnotherWindowIsNotServed) {
    xf::render_mode_state() = xf::kRenderRetained;
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    full_redraw();
    // The same size as the first window, so the refusal can only come from the window id.
    Window other = map_test_window(dpy, 200, 100, kBack);
    EXPECT_FALSE(xf::retained_present(dpy, other, 0, 0, 200, 100));
    // Its own capture takes the scene over.
    xf::retained_capture(dpy, other);
    EXPECT_EQ(xf::retained_scene().window, other);
    EXPECT_TRUE(xf::retained_scene().valid);
    // There is one scene for all windows, so the first window is no longer served once the other
    // has been captured.
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 200, 100));
    XDestroyWindow(dpy, other);
}

TEST_F(Retained, UnmappedWindowIsNotCaptured) {
    xf::render_mode_state() = xf::kRenderRetained;
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    XUnmapWindow(dpy, win);
    // The server must have carried out the unmapping before the capture looks at the window.
    XSync(dpy, False);
    xf::retained_capture(dpy, win);
    EXPECT_EQ(xf::retained_scene().pixmap, 0u);
    EXPECT_FALSE(xf::retained_scene().valid);
}

TEST_F(Retained, ResizeRedrawsAndRecapturesAtTheNewSize) {
    xf::render_mode_state() = xf::kRenderRetained;
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    full_redraw();
    Pixmap first = xf::retained_scene().pixmap;
    XResizeWindow(dpy, win, 300, 150);
    XSync(dpy, False);
    // The scene is still 200 x 100, so the call refuses and also marks it invalid; the redraw and
    // capture that follow make it valid again.
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 300, 150));
    EXPECT_FALSE(xf::retained_scene().valid);
    paint(kFrame, 300, 150);
    xf::retained_capture(dpy, win);
    const xf::RetainedScene& s = xf::retained_scene();
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.width, 300);
    EXPECT_EQ(s.height, 150);
    EXPECT_NE(s.pixmap, first);
    paint(kClobber, 300, 150);
    ASSERT_TRUE(xf::retained_present(dpy, win, 0, 0, 300, 150));
    // This pixel lies outside the old 200 x 100 scene, so only a capture at the new size can
    // supply it.
    EXPECT_EQ(at(299, 149), kFrame);
}

// Read once per process, so each value gets a process of its own.
TEST(RenderModeVariable, ChoosesTheModeOnceAndDefaultsToRetained) {
    // Only the exact words count: another case or a trailing space gives mode 2, the same as an
    // unset variable.
    struct Case {
        const char* value;  // null: unset
        int mode;
    } cases[] = {{"immediate", 0}, {"dirty", 1}, {"retained", 2}, {"prerender", 2},
                 {"Dirty", 2},     {"", 2},      {"dirty ", 2},   {nullptr, 2}};
    for (const Case& c : cases) {
        ProcOptions opt;
        if (c.value)
            opt.set_env.push_back({"QUILLET_RENDER_MODE", c.value});
        else
            opt.unset_env.push_back("QUILLET_RENDER_MODE");
        ProcOutput r = run_program(DRAW_ENV_PROBE, {"render-mode"}, opt);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "mode=" + std::to_string(c.mode) + " later=" + std::to_string(c.mode) + "\n")
            << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
