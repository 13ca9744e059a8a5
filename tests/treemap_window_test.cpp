// The treemap in the real program's window on a private X server, driven by
// real pointer and key input: what the pointer's rectangle says, the listing
// selecting what a click picked, a double click opening, Up; and the pixels
// read back: each file's rectangle in its type's colour, of its share of the
// map, in a dark theme and a light one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_app.h"
#include "tests/support/x_input.h"
#include "tests/support/x_test_display.h"

namespace {

const char* const kTitle = "hoardix - util_formdeck";

struct Box {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};
// The status line, the view's place (where the treemap shows) and the summary at the form's size.
const Box kStatus{20, 286, 740, 308}, kView{20, 314, 740, 552}, kSummary{20, 560, 740, 582};

// The first colours of the treemap's palette, the largest type first, as
// 24-bit pixels: blue, orange, red, teal.
const uint32_t kHue0 = 0x4E79A7, kHue1 = 0xF28E2B, kHue2 = 0xE15759, kHue3 = 0x76B7B2;

struct Pixels {
    Box box;
    std::vector<uint32_t> p;
    uint32_t at(int x, int y) const { return p[static_cast<size_t>((y - box.y0) * box.width() + (x - box.x0))]; }
    bool operator==(const Pixels& o) const { return p == o.p; }
    bool operator!=(const Pixels& o) const { return p != o.p; }
};

// Where a colour fills a rectangle of the map: the box of its rows wider
// than a legend key (a key is a 10-pixel square in the same colour).
struct Region {
    Box box{0, 0, 0, 0};
    long count = 0;  // pixels of the colour inside box
    int cx() const { return (box.x0 + box.x1) / 2; }
    int cy() const { return (box.y0 + box.y1) / 2; }
};

Region region_of(const Pixels& px, uint32_t colour) {
    Region r;
    bool any = false;
    for (int y = px.box.y0; y < px.box.y1; ++y) {
        int n = 0, x0 = px.box.x1, x1 = px.box.x0;
        for (int x = px.box.x0; x < px.box.x1; ++x)
            if (px.at(x, y) == colour) {
                ++n;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
            }
        if (n <= 12) continue;
        if (!any) r.box = Box{x0, y, x1, y + 1};
        any = true;
        r.box = Box{std::min(r.box.x0, x0), std::min(r.box.y0, y), std::max(r.box.x1, x1), y + 1};
    }
    for (int y = r.box.y0; y < r.box.y1; ++y)
        for (int x = r.box.x0; x < r.box.x1; ++x) r.count += px.at(x, y) == colour;
    return r;
}

// A 30% darker border around each file large enough, as the map draws it.
uint32_t bordered(uint32_t c) {
    auto d = [](uint32_t v) { return static_cast<uint32_t>(std::lround(v * 0.7)); };
    return d(c >> 16 & 255) << 16 | d(c >> 8 & 255) << 8 | d(c & 255);
}

std::string read_selection() {
    ProcOptions opt;
    opt.set_env = {{"DISPLAY", test_display_name()}};
    ProcOutput p = run_program("timeout", {"10", "xclip", "-o", "-selection", "clipboard"}, opt);
    return p.status == 0 ? p.out : "(xclip failed: " + p.err + ")";
}

// R/: big/ (a.mp4 60000, inner/ (b.dat 20000)), notes.txt 15000, small/
// (c.jpg 5000): 100000 bytes; by type .mp4 60%, .dat 20%, .txt 15%, .jpg 5%.
// flat/: a.mp4 60000, b.dat 30000, c.jpg 10000.
class TreemapWindow : public ::testing::TestWithParam<const char*> {
protected:
    Display* dpy = nullptr;
    TempTree tree;
    std::unique_ptr<WindowApp> app;
    Window win = 0;
    int ox = 0, oy = 0;

    void SetUp() override {
        dpy = test_display();
        ASSERT_NE(dpy, nullptr);
        tree.file("R/big/a.mp4", 60000);
        tree.file("R/big/inner/b.dat", 20000);
        tree.file("R/notes.txt", 15000);
        tree.file("R/small/c.jpg", 5000);
        tree.file("flat/a.mp4", 60000);
        tree.file("flat/b.dat", 30000);
        tree.file("flat/c.jpg", 10000);
    }
    void TearDown() override {
        if (app && win) {
            app->close_window(dpy, win);
            app->wait_exit();
        }
    }
    // The window with the treemap of dir (scanned, then Ctrl+T).
    void start_on(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& env = {}) {
        app.reset(new WindowApp(HOARDIX_BIN, {"--theme", GetParam()}, env, tree.root()));
        win = app->find_window(dpy, kTitle);
        ASSERT_NE(win, 0u);
        Window child;
        XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &ox, &oy, &child);
        ASSERT_TRUE(eventually([&] { return !uniform(grab(kSummary)); }));
        type(dir);
        key(XK_Return);
        ASSERT_TRUE(eventually([&] { return app->out().find("scanned " + dir) != std::string::npos; }))
            << app->out();
        const Pixels report = settled(kView);
        key_with(XK_Control_L, XK_t);
        ASSERT_TRUE(eventually([&] { return settled(kView) != report; }));
    }

    Pixels grab(const Box& b) {
        Pixels px{b, {}};
        XImage* img = XGetImage(dpy, win, b.x0, b.y0, static_cast<unsigned>(b.width()), static_cast<unsigned>(b.height()),
                                AllPlanes, ZPixmap);
        if (!img) return px;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) px.p.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
        XDestroyImage(img);
        return px;
    }
    static bool uniform(const Pixels& px) {
        return std::all_of(px.p.begin(), px.p.end(), [&](uint32_t v) { return v == px.p.front(); });
    }
    // The box once the window has caught up with the input and holds still.
    Pixels settled(const Box& b) {
        Pixels px;
        eventually([&] {
            if (!app->caught_up(dpy, win)) return false;
            px = grab(b);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return grab(b) == px;
        });
        return px;
    }
    void point(int x, int y) { fake_pointer_to(dpy, ox + x, oy + y); }
    void press(unsigned button, int x, int y) {
        point(x, y);
        fake_button(dpy, button, true);
        fake_button(dpy, button, false);
    }
    void key(KeySym k) {
        XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
        fake_key_tap(dpy, k);
    }
    void key_with(KeySym modifier, KeySym k) {
        XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
        fake_key_with(dpy, modifier, k);
    }
    void type(const std::string& text) {
        XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
        fake_type(dpy, text);
    }
    // What Ctrl+C copies: the path of the entry the listing has selected
    // (a file's: the directory listed).
    std::string copied() {
        // Nobody's first, so that a copy of the same path again is seen.
        Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False), w, CurrentTime);
        XDestroyWindow(dpy, w);
        XSync(dpy, False);
        key_with(XK_Control_L, XK_c);
        std::string now;
        eventually([&] {
            now = read_selection();
            return now.rfind("(xclip", 0) != 0;
        });
        return now;
    }
};

TEST_P(TreemapWindow, EachFileIsARectangleInItsTypesColourOfItsShare) {
    start_on(tree.path("flat"));
    point(5, 5);  // no rectangle outlined under the pointer
    const Pixels px = settled(kView);
    const uint32_t hues[] = {kHue0, kHue1, kHue2};
    const double shares[] = {0.6, 0.3, 0.1};
    Box full[3];
    long total = 0;
    for (int k = 0; k < 3; ++k) {
        const Region r = region_of(px, hues[k]);
        ASSERT_GT(r.count, 0) << "no rectangle of colour " << k;
        // Filled whole but for its name (in black or white), inside a border one pixel wide.
        long ink = 0;
        for (int y = r.box.y0; y < r.box.y1; ++y)
            for (int x = r.box.x0; x < r.box.x1; ++x) ink += px.at(x, y) == 0 || px.at(x, y) == 0xFFFFFF;
        EXPECT_GT(ink, 0) << k << ": no name drawn";
        EXPECT_EQ(r.count + ink, long(r.box.width()) * r.box.height()) << k;
        EXPECT_EQ(px.at(r.box.x0 - 1, r.cy()), bordered(hues[k])) << k;
        EXPECT_EQ(px.at(r.box.x1, r.cy()), bordered(hues[k])) << k;
        full[k] = Box{r.box.x0 - 1, r.box.y0 - 1, r.box.x1 + 1, r.box.y1 + 1};
        total += long(full[k].width()) * full[k].height();
    }
    // The three tile the map: each its share of the whole, within a pixel per edge.
    for (int k = 0; k < 3; ++k) {
        const double area = double(full[k].width()) * full[k].height();
        EXPECT_LE(std::fabs(area - shares[k] * double(total)), full[k].width() + full[k].height() + 1.0)
            << k << ": " << area << " of " << total;
    }
}

TEST_P(TreemapWindow, HoverClickDoubleClickAndUpAsInTheListing) {
    start_on(tree.path("R"));
    const Pixels map = settled(kView);
    const Region mp4 = region_of(map, kHue0), dat = region_of(map, kHue1), txt = region_of(map, kHue2),
                 jpg = region_of(map, kHue3);
    ASSERT_GT(mp4.count, 0);
    ASSERT_GT(dat.count, 0);
    ASSERT_GT(txt.count, 0);
    ASSERT_GT(jpg.count, 0);

    // The pointer over notes.txt says so; a move inside it says nothing new;
    // over a.mp4 something else; back over notes.txt the same as before.
    point(5, 5);
    const Pixels placed = settled(kStatus);
    point(txt.cx(), txt.cy());
    const Pixels over_txt = settled(kStatus);
    EXPECT_NE(over_txt, placed);
    point(txt.cx() + 2, txt.cy() + 1);
    EXPECT_EQ(settled(kStatus), over_txt);
    point(mp4.cx(), mp4.cy());
    const Pixels over_mp4 = settled(kStatus);
    EXPECT_NE(over_mp4, over_txt);
    point(txt.cx(), txt.cy());
    EXPECT_EQ(settled(kStatus), over_txt);

    // A click on c.jpg selects small, the entry it lies in (not big, the
    // first): the listing shows it selected (Ctrl+T back) and copies its path.
    press(1, jpg.cx(), jpg.cy());
    settled(kView);
    key_with(XK_Control_L, XK_t);
    EXPECT_EQ(copied(), tree.path("R/small"));
    key_with(XK_Control_L, XK_t);

    // The menu on b.dat copies its own path.
    press(3, dat.cx(), dat.cy());
    key(XK_Down);
    key(XK_Return);
    EXPECT_TRUE(eventually([&] { return read_selection() == tree.path("R/big/inner/b.dat"); })) << read_selection();

    // A double click on b.dat opens inner, the directory it is in: b.dat
    // fills the map alone, the largest type there and so in the first
    // colour; Ctrl+C copies inner's path.
    press(1, dat.cx(), dat.cy());
    press(1, dat.cx(), dat.cy());
    EXPECT_TRUE(eventually([&] { return region_of(settled(kView), kHue0).count > mp4.count; }));
    EXPECT_EQ(region_of(settled(kView), kHue1).count, 0);
    EXPECT_EQ(copied(), tree.path("R/big/inner"));

    // Up: big's treemap, a.mp4 and b.dat in it, inner selected as the listing shows it.
    key_with(XK_Alt_L, XK_Up);
    EXPECT_TRUE(eventually([&] { return region_of(settled(kView), kHue1).count > 0; }));
    EXPECT_GT(region_of(settled(kView), kHue0).count, 0);
    EXPECT_EQ(copied(), tree.path("R/big/inner"));
    key_with(XK_Control_L, XK_t);
    EXPECT_EQ(copied(), tree.path("R/big/inner"));
}

// Delete on a rectangle deep below the directory shown removes that file,
// not the entry of R it lies in: after a click on b.dat (in big/inner) the
// question (No chosen) is answered Yes with Down and Return, b.dat goes to
// the trash, and the treemap shows inner, where it was, now empty of it;
// big/a.mp4 and the rest stay. Without a click first nothing is asked.
TEST_P(TreemapWindow, DeleteOnARectangleRemovesThatFileWhereverItLies) {
    start_on(tree.path("R"), {{"XDG_DATA_HOME", tree.path("data")}});
    const Pixels map = settled(kView);
    const Region dat = region_of(map, kHue1);
    ASSERT_GT(dat.count, 0);
    key(XK_Delete);  // no rectangle picked: the status says so, no question
    ASSERT_TRUE(app->caught_up(dpy, win));
    press(1, dat.cx(), dat.cy());
    ASSERT_TRUE(app->caught_up(dpy, win));
    key(XK_Delete);
    ASSERT_TRUE(app->caught_up(dpy, win));
    key(XK_Down);
    key(XK_Return);
    auto on_disk = [](const std::string& p) { return access(p.c_str(), F_OK) == 0; };
    EXPECT_TRUE(eventually([&] { return !on_disk(tree.path("R/big/inner/b.dat")); }));
    EXPECT_TRUE(on_disk(tree.path("data/Trash/files/b.dat")));
    EXPECT_TRUE(on_disk(tree.path("R/big/a.mp4")));
    EXPECT_TRUE(on_disk(tree.path("R/big/inner")));
    EXPECT_TRUE(on_disk(tree.path("R/notes.txt")));
    EXPECT_TRUE(on_disk(tree.path("R/small/c.jpg")));
    EXPECT_EQ(copied(), tree.path("R/big/inner"));  // shown where it was
}

// Colours by entry, from the menu: R's entries by size are big (first
// colour), notes.txt (second) and small (third), so notes.txt turns from the
// third colour (.txt) to the second, c.jpg in small from the fourth (.jpg)
// to the third, b.dat in big from the second (.dat) to the first.
TEST_P(TreemapWindow, ColoursByEntryGiveEachTopEntryItsOwn) {
    start_on(tree.path("R"));
    point(5, 5);
    const Pixels by_type = settled(kView);
    const Region txt = region_of(by_type, kHue2), jpg = region_of(by_type, kHue3), dat = region_of(by_type, kHue1);
    ASSERT_GT(txt.count, 0);
    ASSERT_GT(jpg.count, 0);
    ASSERT_GT(dat.count, 0);
    press(3, txt.cx(), txt.cy());
    for (int i = 0; i < 6; ++i) key(XK_Down);
    key(XK_Return);
    point(5, 5);
    ASSERT_TRUE(eventually([&] { return settled(kView) != by_type; }));
    const Pixels by_entry = settled(kView);
    EXPECT_EQ(by_entry.at(txt.cx(), txt.cy() + 5), kHue1);
    EXPECT_EQ(by_entry.at(jpg.cx(), jpg.cy() + 5), kHue2);
    EXPECT_EQ(by_entry.at(dat.cx(), dat.cy() + 5), kHue0);
}

// "By type" from the menu: a list in the treemap's place; a click on TYPE
// sorts it by name (.dat, .jpg, .mp4, .txt, where size put .mp4 first), a
// second reverses, a click on SIZE brings back the first order; "By type"
// again shows the listing, Ctrl+T the treemap as it was, its pick kept.
TEST_P(TreemapWindow, ByTypeListsTheTypesAndSortsByTheirHeaders) {
    start_on(tree.path("R"));
    press(3, 300, 450);  // the menu's button picks the rectangle under it: outlined from now on
    key(XK_Escape);
    point(5, 5);
    const Pixels map = settled(kView);
    auto menu_item = [&](int item) {
        press(3, 300, 450);
        for (int i = 0; i <= item; ++i) key(XK_Down);
        key(XK_Return);
    };
    menu_item(4);  // By type
    ASSERT_TRUE(eventually([&] { return settled(kView) != map; }));
    const Pixels by_size = settled(kView);
    EXPECT_EQ(region_of(by_size, kHue0).count, 0);  // no rectangle of the map left
    const int header_y = 337;
    press(1, 250, header_y);  // TYPE
    EXPECT_TRUE(eventually([&] { return settled(kView) != by_size; }));
    const Pixels by_name = settled(kView);
    press(1, 250, header_y);
    EXPECT_TRUE(eventually([&] { return settled(kView) != by_name; }));
    press(1, 60, header_y);  // SIZE
    EXPECT_TRUE(eventually([&] { return settled(kView) == by_size; }));
    menu_item(4);
    EXPECT_TRUE(eventually([&] { return settled(kView) != by_size; }));
    key_with(XK_Control_L, XK_t);
    point(5, 5);
    EXPECT_TRUE(eventually([&] { return settled(kView) == map; }));
}

INSTANTIATE_TEST_SUITE_P(Themes, TreemapWindow, ::testing::Values("github-dark", "solarized-light"));

}  // namespace
