// The scan window's full redraw, in this process on a private X server: the
// copy of the frame its cards blend over must agree with what the window
// shows wherever it claims to know a pixel, in every state the widgets draw.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/scan_window.h"
#include "app/window_widgets.h"
#include "framework/ql_design.h"
#include "framework/ql_theme.h"
#include "tests/support/x_test_display.h"
#include "widgets/card_backdrop.h"

namespace {

class WindowFrame : public ::testing::Test {
protected:
    // One window for the whole program: its widgets live until exit.
    static void SetUpTestSuite() {
        setenv("DISPLAY", test_display_name().c_str(), 1);
        g_theme = ql_theme_find("github-dark");
        ql_theme_active_ref() = g_theme;
        ql_apply_design(g_theme);
        opened = gui_open();
    }
    void TearDown() override { unsetenv("QUILLET_ROUNDED"); }

    // Redraws the window and compares every pixel the backdrop knows; with
    // the polished look it knows some shadow around the cards.
    void expect_backdrop_agrees(bool cards) {
        draw_all();
        XSync(g_display, False);
        XWindowAttributes wa;
        ASSERT_TRUE(XGetWindowAttributes(g_display, g_window, &wa));
        const xf::CardBackdrop& b = xf::card_backdrop();
        ASSERT_EQ(b.width, wa.width);  // it was kept for this redraw
        ASSERT_EQ(b.height, wa.height);
        XImage* img = XGetImage(g_display, g_window, 0, 0, static_cast<unsigned>(wa.width),
                                static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        const uint32_t background = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xffffff;
        int shaded = 0, wrong = 0;
        for (int y = 0; y < wa.height; ++y) {
            for (int x = 0; x < wa.width; ++x) {
                uint32_t kept = xf::card_backdrop_pixel(b, x, y);
                if (kept & xf::kUnknownPixel) continue;
                if (kept != background) ++shaded;
                uint32_t shown = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xffffff;
                if (shown != kept && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex << shown << ", kept "
                                  << kept;
            }
        }
        XDestroyImage(img);
        EXPECT_EQ(wrong, 0);
        if (cards)
            EXPECT_GT(shaded, 1000);
        else
            EXPECT_EQ(shaded, 0);
    }

    static bool opened;
};

bool WindowFrame::opened = false;

// Each state is drawn on top of the ones before it, as a user would leave them.
TEST_F(WindowFrame, BackdropAgreesWithTheWindowInEveryWidgetState) {
    ASSERT_TRUE(opened);
    const struct {
        const char* what;
        bool cards;
        std::function<void()> set;
    } states[] = {
        {"the first frame", true, [] {}},
        {"a focused entry with text", true, [] {
             g_focused_entry = g_dir_entry;
             g_dir_entry->focused = true;
             g_dir_entry->set_text("/some/where/to/scan");
         }},
        {"a selection in another entry", true, [] {
             g_top_entry->set_text("12345");
             g_top_entry->cursor = 1;
             g_top_entry->anchor = 4;
         }},
        {"a pressed and a focused button", true, [] {
             g_scan_button->pressed = true;
             g_selftest_button->focused = true;
         }},
        {"a focused, checked box", true, [] {
             g_tree_check->focused = true;
             g_tree_check->checked = true;
         }},
        {"a focused, checked switch and patterns", true, [] {
             g_disk_usage_check->focused = true;
             g_disk_usage_check->checked = true;
             g_exclude_entry->set_text("\"My Documents\" .git");
         }},
        {"a focused view", true, [] { g_view->focused = true; }},
        {"the plain look", false, [] { setenv("QUILLET_ROUNDED", "off", 1); }},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        s.set();
        expect_backdrop_agrees(s.cards);
    }
}

}  // namespace
