// The real program's window on a private X server, driven by real pointer
// and key input: the form, the three buttons, the console echo, what the
// window shows (read back against earlier frames), Expose and closing.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/proc.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_app.h"
#include "tests/support/x_input.h"
#include "tests/support/x_test_display.h"
#include "tests/support/xvfb.h"

namespace {

const char* const kTitle = "hoardix - util_formdeck";

struct Box {
    int x0, y0, x1, y1;
};
const Box kStatus{20, 286, 740, 308}, kView{20, 314, 740, 552}, kSummary{20, 560, 740, 582};

using Pixels = std::vector<uint32_t>;

class ScanWindowE2E : public ::testing::Test {
protected:
    Display* dpy = nullptr;
    TempTree tree;
    std::unique_ptr<WindowApp> app;
    Window win = 0;
    int ox = 0, oy = 0;  // the window's origin on the root
    // Run as an ordinary user (uid 65534), for whom modes are not waived as for root.
    bool as_nobody = false;

    void SetUp() override {
        dpy = test_display();
        ASSERT_NE(dpy, nullptr);
        tree.file("big/a.bin", 50000);
        tree.file("big/inner/b.bin", 3000);
        tree.file("small/c.bin", 100);
    }
    void TearDown() override {
        if (app && win) {
            app->close_window(dpy, win);
            app->wait_exit();
        }
    }

    // Starts the program; unless told otherwise, waits for its first complete
    // frame (which needs the full-size window).
    void start(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {},
               bool wait_frame = true) {
        if (as_nobody) {
            std::vector<std::string> full = {"--reuid=65534", "--regid=65534", "--clear-groups", HOARDIX_BIN};
            full.insert(full.end(), args.begin(), args.end());
            app.reset(new WindowApp("/usr/bin/setpriv", full, env, tree.root()));
        } else {
            app.reset(new WindowApp(HOARDIX_BIN, args, env, tree.root()));
        }
        win = app->find_window(dpy, kTitle);
        ASSERT_NE(win, 0u);
        Window child;
        XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &ox, &oy, &child);
        // The summary line is drawn last: once it shows, the frame is complete.
        if (wait_frame) {
            ASSERT_TRUE(eventually([&] { return !uniform(grab(kSummary)); })) << app->err();
        }
    }

    Pixels grab(const Box& b) {
        Pixels p;
        XImage* img = XGetImage(dpy, win, b.x0, b.y0, static_cast<unsigned>(b.x1 - b.x0),
                                static_cast<unsigned>(b.y1 - b.y0), AllPlanes, ZPixmap);
        if (!img) return p;
        for (int y = 0; y < b.y1 - b.y0; ++y)
            for (int x = 0; x < b.x1 - b.x0; ++x) p.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)));
        XDestroyImage(img);
        return p;
    }
    static bool uniform(const Pixels& p) {
        for (uint32_t v : p)
            if (v != p.front()) return false;
        return true;
    }
    // The box once the window has caught up with the input and holds
    // still: a full redraw clears the window first, so a single read may
    // catch it half painted, and a busy window may not have drawn yet.
    Pixels settled(const Box& b) {
        Pixels p;
        eventually([&] {
            if (!app->caught_up(dpy, win)) {
                ADD_FAILURE() << "the window answers no ping";
                return false;
            }
            p = grab(b);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return grab(b) == p && !uniform(grab(kSummary));
        });
        return p;
    }
    bool changes_from(const Box& b, const Pixels& before) {
        return eventually([&] { return settled(b) != before; });
    }
    bool stays(const Box& b, const Pixels& before) {
        return eventually([&] { return settled(b) == before; });
    }

    // Maps a black window over part of box b, which showed before, and
    // takes it away again.
    void cover_a_while(const Box& b, const Pixels& before) {
        int scr = DefaultScreen(dpy);
        Window cover = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), ox + 100, oy + 100, 300, 300, 0,
                                           BlackPixel(dpy, scr), BlackPixel(dpy, scr));
        XSelectInput(dpy, cover, ExposureMask);
        XMapRaised(dpy, cover);
        XEvent ev;
        XWindowEvent(dpy, cover, ExposureMask, &ev);
        EXPECT_NE(grab(b), before);
        XDestroyWindow(dpy, cover);
        XSync(dpy, False);
    }

    void click(int x, int y) {
        fake_pointer_to(dpy, ox + x, oy + y);
        fake_button(dpy, 1, true);
        fake_button(dpy, 1, false);
    }
    // The view with the keys elsewhere (Top N), so that its focus ring and
    // current line do not count.
    Pixels view_now() {
        click(300, 66);
        return settled(kView);
    }
    bool view_is(const Pixels& p) {
        click(300, 66);
        return stays(kView, p);
    }
    bool view_changes_from(const Pixels& p) {
        click(300, 66);
        return changes_from(kView, p);
    }
    void double_click(int x, int y) {
        click(x, y);
        click(x, y);
    }
    // Where line k of the report shows in the view: rows of 17 pixels below its padding.
    static int line_y(int k) { return 335 + 17 * k; }
    // The middle of a listing's first row, under its header.
    static const int kListRow0 = 355;
    void wheel(unsigned button) {
        fake_pointer_to(dpy, ox + 300, oy + 400);
        fake_button(dpy, button, true);
        fake_button(dpy, button, false);
    }
    void key_with(KeySym modifier, KeySym k) {
        XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
        fake_key_with(dpy, modifier, k);
    }
    void type(const std::string& text) {
        XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
        fake_type(dpy, text);
    }
    void key(KeySym k) {
        XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
        fake_key_tap(dpy, k);
    }
    bool output_is(const std::string& expected) {
        return eventually([&] { return app->out() == expected; });
    }
    // The console report of the same scan, from the console path.
    std::string console_report(const std::vector<std::string>& args) {
        ProcOptions opt;
        opt.cwd = tree.root();
        opt.unset_env = {"DISPLAY"};
        ProcOutput p = run_hoardix(args, opt);
        EXPECT_EQ(p.status, 0) << p.err;
        return p.out;
    }
};

TEST_F(ScanWindowE2E, ScanFromTheFormWithAndWithoutTreeThenSelftestThenClose) {
    start({"--theme", "github-dark"});
    std::string echo = console_report({"--logic", "mock"});
    ASSERT_TRUE(output_is(echo)) << app->out();

    Pixels status = settled(kStatus), view = settled(kView), summary = settled(kSummary);
    click(300, 28);  // the Directory field
    type(tree.root());
    key(XK_Return);
    echo += console_report({tree.root(), "-n", "10", "--min-size", "0", "--depth", "2"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(changes_from(kStatus, status));
    EXPECT_TRUE(changes_from(kSummary, summary));
    EXPECT_TRUE(changes_from(kView, view));

    status = settled(kStatus);
    view = settled(kView);
    summary = settled(kSummary);
    click(155, 179);  // the Tree box
    click(95, 259);   // Scan
    echo += console_report({tree.root(), "--tree", "-n", "10", "--min-size", "0", "--depth", "2"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(changes_from(kSummary, summary));  // the root line now
    EXPECT_TRUE(changes_from(kView, view));
    EXPECT_TRUE(stays(kStatus, status));  // still "scan: rc 0"

    click(270, 259);  // Run selftest
    ASSERT_TRUE(eventually([&] { return app->out().find("selftest: PASS", echo.size()) != std::string::npos; }))
        << app->out();
    EXPECT_TRUE(changes_from(kStatus, status));  // "selftest: rc 0"

    app->close_window(dpy, win);
    EXPECT_EQ(app->wait_exit(), 0);
    EXPECT_EQ(app->err(), "");
    win = 0;
}

TEST_F(ScanWindowE2E, ReturnScansOnlyFromTheDirectoryFieldAndErrorsShowInTheSummary) {
    start({});
    const std::string mock = console_report({"--logic", "mock"});
    ASSERT_TRUE(output_is(mock));
    click(95, 259);   // Scan once, so that the button has been pressed
    ASSERT_TRUE(output_is(mock + console_report({"."})));
    click(300, 66);  // Top N
    type("1");
    key(XK_Return);  // no scan from here
    click(300, 28);
    type(tree.root());
    click(95, 259);
    ASSERT_TRUE(output_is(mock + console_report({"."}) +
                          console_report({tree.root(), "-n", "1", "--min-size", "0", "--depth", "2"})))
        << app->out();

    // An option where a value belongs: the run command's message, last in the summary.
    Pixels status = settled(kStatus), summary = settled(kSummary);
    click(300, 66);
    key(XK_BackSpace);
    type("--theme");
    click(300, 28);
    key(XK_Return);
    ASSERT_TRUE(eventually([&] {
        return app->err() == "hoardix: error: console-only app: GUI option --theme is not supported\n";
    })) << app->err();
    EXPECT_TRUE(changes_from(kStatus, status));  // "scan: rc 2"
    EXPECT_TRUE(changes_from(kSummary, summary));
}

// Each kind of root that cannot be scanned, typed into Directory: the error
// goes to the status and summary lines and the console, nothing else is
// printed, and the report before stays with its tree (a line still opens).
TEST_F(ScanWindowE2E, ARootThatCannotBeScannedIsSaidAndTheReportBeforeStays) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an ordinary user";
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    tree.file("plain", 10);
    tree.file("closed/x", 1);
    ASSERT_EQ(chmod(tree.path("closed").c_str(), 0), 0);
    tree.symlink("dangling", "nowhere");
    as_nobody = true;
    start({});
    std::string echo = console_report({"--logic", "mock"});
    const std::string big = tree.path("big");
    click(300, 28);
    type(big);
    key(XK_Return);
    echo += console_report({big});
    ASSERT_TRUE(output_is(echo)) << app->out() << app->err();
    const Pixels view = view_now();
    const struct {
        std::string root, reason;
    } roots[] = {
        {tree.path("missing"), "No such file or directory"},
        {tree.path("plain"), "Not a directory"},
        {tree.path("closed"), "Permission denied"},
        {tree.path("dangling"), "No such file or directory"},
    };
    std::string said;
    size_t typed = big.size();
    for (const auto& r : roots) {
        const Pixels status = settled(kStatus), summary = settled(kSummary);
        click(300, 28);
        key(XK_End);
        for (size_t i = 0; i < typed; ++i) key(XK_BackSpace);
        type(r.root);
        typed = r.root.size();
        key(XK_Return);
        said += "hoardix: error: cannot scan " + r.root + ": " + r.reason + "\n";
        EXPECT_TRUE(eventually([&] { return app->err() == said; })) << app->err();
        EXPECT_TRUE(changes_from(kStatus, status)) << r.root;
        EXPECT_TRUE(changes_from(kSummary, summary)) << r.root;
        EXPECT_TRUE(view_is(view)) << r.root;
        // Back on the good root: the status and summary lines of a report again.
        click(300, 28);
        key(XK_End);
        for (size_t i = 0; i < typed; ++i) key(XK_BackSpace);
        type(big);
        typed = big.size();
        key(XK_Return);
        echo += console_report({big});
        ASSERT_TRUE(output_is(echo)) << app->out();
        EXPECT_TRUE(stays(kStatus, status)) << r.root;
        EXPECT_TRUE(stays(kSummary, summary)) << r.root;
    }
    // One more failure, then a line of the report before opens from its tree.
    click(300, 28);
    key(XK_End);
    for (size_t i = 0; i < typed; ++i) key(XK_BackSpace);
    type(roots[0].root);
    key(XK_Return);
    said += "hoardix: error: cannot scan " + roots[0].root + ": " + roots[0].reason + "\n";
    ASSERT_TRUE(eventually([&] { return app->err() == said; })) << app->err();
    double_click(300, line_y(3));
    EXPECT_TRUE(view_changes_from(view));
    EXPECT_EQ(app->out(), echo);
    EXPECT_EQ(app->err(), said);
}

// Up to a parent the user may pass through but not read: said, and the
// report below it stays. Before any report, Back and Up say that there is
// nothing to go to, where they once did nothing.
TEST_F(ScanWindowE2E, UpToAParentThatCannotBeReadAndMovesWithNowhereToGoAreSaid) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an ordinary user";
    ASSERT_EQ(chmod(tree.root().c_str(), 0711), 0);
    as_nobody = true;
    start({});
    std::string echo = console_report({"--logic", "mock"});
    ASSERT_TRUE(output_is(echo)) << app->out() << app->err();
    const Pixels launch = settled(kStatus), example = view_now();
    key_with(XK_Alt_L, XK_Left);  // Back
    EXPECT_TRUE(changes_from(kStatus, launch));
    const Pixels no_back = settled(kStatus);
    click(640, 259);  // Up
    EXPECT_TRUE(changes_from(kStatus, no_back));
    EXPECT_TRUE(view_is(example));

    const std::string big = tree.path("big");
    click(300, 28);
    type(big);
    key(XK_Return);
    echo += console_report({big});
    ASSERT_TRUE(output_is(echo)) << app->out() << app->err();
    const Pixels view = view_now(), status = settled(kStatus);
    click(640, 259);  // Up: the tree's root, which cannot be listed
    EXPECT_TRUE(eventually([&] {
        return app->err() == "hoardix: error: cannot scan " + tree.root() + ": Permission denied\n";
    })) << app->err();
    EXPECT_TRUE(changes_from(kStatus, status));
    EXPECT_TRUE(view_is(view));
    click(95, 259);  // Directory still names big
    echo += console_report({big});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(view_is(view));
    EXPECT_TRUE(stays(kStatus, status));
}

// A directory that could not be read: its line carries a mark and the
// status line counts it, in every theme; readable again, the same line has none.
TEST_F(ScanWindowE2E, ADirectoryThatCouldNotBeReadIsMarkedAndCountedInEveryTheme) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an ordinary user";
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    tree.dir("shut");
    as_nobody = true;
    const std::string named = "hoardix: cannot read " + tree.path("shut") + ": Permission denied\n";
    for (const char* theme : {"github-dark", "one-dark", "dracula", "monokai", "tokyo-night", "catppuccin-mocha",
                              "nord", "solarized-dark", "gruvbox-dark", "github-light", "catppuccin-latte",
                              "solarized-light"}) {
        ASSERT_EQ(chmod(tree.path("shut").c_str(), 0), 0);
        start({"--theme", theme});
        ASSERT_TRUE(output_is(console_report({"--logic", "mock"}))) << app->out() << app->err();
        click(155, 179);  // the Tree box
        click(300, 28);
        type(tree.root());
        key(XK_Return);
        ASSERT_TRUE(eventually([&] { return app->err() == named; })) << theme << ": " << app->err();
        const Pixels marked = view_now(), counted = settled(kStatus);

        ASSERT_EQ(chmod(tree.path("shut").c_str(), 0755), 0);  // empty and readable: the same "0B" line
        click(95, 259);
        EXPECT_TRUE(view_changes_from(marked)) << theme;
        EXPECT_TRUE(changes_from(kStatus, counted)) << theme;
        ASSERT_EQ(chmod(tree.path("shut").c_str(), 0), 0);
        click(95, 259);
        EXPECT_TRUE(view_is(marked)) << theme;
        EXPECT_TRUE(stays(kStatus, counted)) << theme;
        EXPECT_TRUE(eventually([&] { return app->err() == named + named; })) << theme << ": " << app->err();
        app->close_window(dpy, win);
        EXPECT_EQ(app->wait_exit(), 0) << theme;
        win = 0;
    }
}

TEST_F(ScanWindowE2E, TheDirectoryIsAPathWhateverItStartsOrEndsWith) {
    tree.file("--bogus/a.bin", 300);
    tree.file(" both ends /b.bin", 200);
    start({});
    std::string echo = console_report({"--logic", "mock"});
    ASSERT_TRUE(output_is(echo));
    type("--bogus");  // Directory has the keys from the start
    key(XK_Return);
    echo += console_report({"./--bogus"});
    // The console can only be given it as ./--bogus; the window scans it as typed.
    size_t dot = echo.find("./--bogus");
    ASSERT_NE(dot, std::string::npos);
    while ((dot = echo.find("./--bogus")) != std::string::npos) echo.erase(dot, 2);
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_EQ(app->err(), "");

    click(300, 28);
    key(XK_End);
    for (int i = 0; i < 7; ++i) key(XK_BackSpace);
    type(" both ends ");
    key(XK_Return);
    echo += console_report({" both ends "});
    ASSERT_TRUE(output_is(echo)) << app->out();
}

TEST_F(ScanWindowE2E, OnlyTheControlThatTakesTheKeysShowsItsFocus) {
    start({});
    const Box dir{145, 12, 741, 45}, top{145, 50, 741, 83};
    Pixels at_launch = settled(dir), top_idle = settled(top);
    click(300, 66);  // Top N takes the keys now
    EXPECT_TRUE(changes_from(dir, at_launch));  // the ring and cursor go
    EXPECT_TRUE(changes_from(top, top_idle));
    Pixels dir_idle = settled(dir);
    type("7");
    click(95, 259);
    ASSERT_TRUE(output_is(console_report({"--logic", "mock"}) + console_report({".", "-n", "7"}))) << app->out();
    EXPECT_TRUE(stays(dir, dir_idle));  // the 7 went to Top N
    click(300, 44);  // the bottom edge of Directory
    EXPECT_TRUE(changes_from(dir, dir_idle));
    type("q");  // reaches it: the scan of ./q has no directory to read
    key(XK_Return);
    ASSERT_TRUE(eventually([&] { return app->err() == "hoardix: error: cannot scan q: No such file or directory\n"; }))
        << app->err();
}

// The report a line opens is the console's report of that directory: the
// view shows the same as after a scan of it, which the console echo names.
TEST_F(ScanWindowE2E, ALineOpensItsDirectoryFromTheTreeInMemoryAndUpGoesBack) {
    tree.file("big/inner/deeper/d.bin", 40);
    start({});
    std::string echo = console_report({"--logic", "mock"});
    const std::string big = tree.path("big"), inner = tree.path("big/inner");
    type(big);
    key(XK_Return);
    echo += console_report({big});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels view_big = view_now(), status_big = settled(kStatus);

    double_click(300, line_y(3));  // big/inner, under big's own row: its listing
    EXPECT_TRUE(view_changes_from(view_big));
    EXPECT_TRUE(changes_from(kStatus, status_big));  // where the listing is
    const Pixels list_inner = view_now();
    EXPECT_EQ(app->out(), echo);  // not echoed

    tree.file("big/inner/new.bin", 5000);  // the disk changes; the tree in memory does not
    click(640, 259);  // Up: big's listing, from the tree, inner selected
    EXPECT_TRUE(view_changes_from(list_inner));
    const Pixels list_big = view_now();
    click(300, kListRow0);  // a.bin, the largest entry, then inner under it
    key(XK_Down);
    key(XK_Return);  // on the selected entry
    EXPECT_TRUE(view_is(list_inner));
    key_with(XK_Alt_L, XK_Left);  // Back: big again, inner still selected
    EXPECT_TRUE(view_is(list_big));
    EXPECT_EQ(app->out(), echo);

    key_with(XK_Alt_L, XK_Right);
    EXPECT_TRUE(view_is(list_inner));
    click(95, 259);  // Scan: Directory now names inner, scanned afresh
    echo += console_report({inner});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels view_inner_now = view_now();

    // Up again: big from the tree with inner refreshed, as a scan of big shows it.
    click(300, line_y(4));
    key(XK_BackSpace);
    EXPECT_TRUE(view_changes_from(view_inner_now));
    key_with(XK_Control_L, XK_l);  // the report of big
    const Pixels view_big_now = view_now();
    EXPECT_NE(view_big_now, view_big);
    click(95, 259);
    echo += console_report({big});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(view_is(view_big_now));
}

TEST_F(ScanWindowE2E, AboveTheScannedRootUpScansTheParentAndBackAndForwardWalkTheReports) {
    start({});
    std::string echo = console_report({"--logic", "mock"});
    const std::string big = tree.path("big");
    type(big);
    key(XK_Return);
    echo += console_report({big});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels view_big = view_now();
    double_click(300, line_y(3));
    EXPECT_TRUE(view_changes_from(view_big));
    const Pixels list_inner = view_now();

    key_with(XK_Alt_L, XK_Up);  // big's listing, from the tree
    EXPECT_TRUE(view_changes_from(list_inner));
    const Pixels list_big = view_now(), status_in_tree = settled(kStatus);
    click(640, 259);  // above the root: the parent is scanned
    EXPECT_TRUE(view_changes_from(list_big));
    EXPECT_TRUE(changes_from(kStatus, status_in_tree));
    const Pixels list_root = view_now();
    EXPECT_EQ(app->out(), echo);
    // The listings back and forward: root, big, inner, then forward to big.
    key_with(XK_Alt_L, XK_Left);
    EXPECT_TRUE(view_is(list_big));
    key_with(XK_Alt_L, XK_Left);
    EXPECT_TRUE(view_is(list_inner));
    key_with(XK_Alt_L, XK_Right);
    EXPECT_TRUE(view_is(list_big));
    key_with(XK_Alt_L, XK_Right);
    EXPECT_TRUE(view_is(list_root));

    key_with(XK_Control_L, XK_l);  // the root's report
    EXPECT_TRUE(view_changes_from(list_root));
    const Pixels view_root = view_now();
    click(95, 259);  // the Directory holds the parent: a scan of it shows the same
    echo += console_report({tree.root()});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(view_is(view_root));

    // The reports: root (scan), root (from the listing), big (scan).
    const Pixels* back[] = {&view_root, &view_big};
    for (const Pixels* p : back) {
        key_with(XK_Alt_L, XK_Left);
        EXPECT_TRUE(view_is(*p));
    }
    key_with(XK_Alt_L, XK_Right);
    EXPECT_TRUE(view_is(view_root));
    EXPECT_EQ(app->out(), echo);
}

// A relative name has "." above it: Up from a scan of "big" scans "." (the
// window's working directory), as a scan of "." then shows.
TEST_F(ScanWindowE2E, UpFromARelativeNameScansTheWorkingDirectory) {
    start({});
    std::string echo = console_report({"--logic", "mock"});
    type("big");
    key(XK_Return);
    echo += console_report({"big"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels view_big = view_now();
    click(640, 259);  // Up: above big's root, a listing of "."
    EXPECT_TRUE(view_changes_from(view_big));
    key_with(XK_Control_L, XK_l);  // its report, as a scan of "." shows it
    const Pixels view_up = view_now();
    EXPECT_EQ(app->out(), echo);
    click(95, 259);  // Scan: the Directory holds "."
    echo += console_report({"."});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(view_is(view_up));
}

// Under Disk usage a file with two names counts where the scan meets it
// first: twin.bin at the root, before big/linked.bin. A scan of big alone
// counts it in big; joined to the tree in memory it would count twice. So it
// starts a tree of its own, and Up scans the root afresh, as Scan then does.
TEST_F(ScanWindowE2E, UnderDiskUsageAScanInsideTheTreeStartsATreeOfItsOwn) {
    tree.file("big/linked.bin", 8192);
    ASSERT_EQ(link(tree.path("big/linked.bin").c_str(), tree.path("twin.bin").c_str()), 0) << std::strerror(errno);
    const std::string big = tree.path("big");
    start({"--window", "--disk-usage"});
    std::string echo = console_report({"--logic", "mock"});
    type(tree.root());
    key(XK_Return);
    echo += console_report({tree.root(), "--disk-usage"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels view_root = view_now();
    double_click(300, line_y(3));  // big
    EXPECT_TRUE(view_changes_from(view_root));
    click(95, 259);  // Scan: big, inside the tree
    echo += console_report({big, "--disk-usage"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels view_big = view_now();
    click(640, 259);  // Up: the root's listing
    EXPECT_TRUE(view_changes_from(view_big));
    key_with(XK_Control_L, XK_l);  // and its report
    const Pixels view_up = view_now();
    EXPECT_EQ(app->out(), echo);
    click(95, 259);  // Scan: the root, counted afresh
    echo += console_report({tree.root(), "--disk-usage"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(view_is(view_up));
    EXPECT_TRUE(view_is(view_root));
}

TEST_F(ScanWindowE2E, TabWalksTheControlsInOrderAndSpaceUsesThem) {
    start({});
    std::string echo = console_report({"--logic", "mock"});
    type(tree.root());
    key(XK_Tab);  // Top N
    type("1");
    key(XK_Return);  // no scan from Top N
    key(XK_Tab);  // Min size
    key(XK_Tab);  // Depth
    type("0");
    key(XK_Tab);  // the Tree box
    key(XK_space);
    key(XK_Tab);  // Exclude
    type("small");
    key(XK_Tab);  // Disk usage
    key(XK_space);
    key(XK_Tab);  // No follow
    key(XK_space);
    key(XK_Tab);  // One file system
    key(XK_space);
    key(XK_Tab);  // Scan
    key(XK_space);
    const std::vector<std::string> switches = {"--exclude", "small", "--disk-usage", "--no-follow", "-x"};
    std::vector<std::string> args = {tree.root(), "-n", "1", "--tree", "--depth", "0"};
    args.insert(args.end(), switches.begin(), switches.end());
    echo += console_report(args);
    ASSERT_TRUE(output_is(echo)) << app->out() << "--- not ---\n" << echo;
    // Shift+Tab from Scan back to the Tree box, and round the end: Up, the view, Directory.
    for (int i = 0; i < 5; ++i) key_with(XK_Shift_L, XK_Tab);  // the switches, Exclude, the box
    key(XK_space);  // the box again: no tree
    for (int i = 0; i < 4; ++i) key(XK_Tab);  // Exclude and the switches
    for (int i = 0; i < 4; ++i) key(XK_Tab);  // Scan, selftest, example data, Up
    key(XK_Tab);  // the view
    key(XK_Tab);  // Directory again
    key(XK_Return);
    args = {tree.root(), "-n", "1"};
    args.insert(args.end(), switches.begin(), switches.end());
    echo += console_report(args);
    ASSERT_TRUE(output_is(echo)) << app->out();
}

TEST_F(ScanWindowE2E, TheWheelScrollsALongReport) {
    for (int i = 0; i < 40; ++i) tree.file("many/d" + std::to_string(i) + "/f", 1000 + i);
    start({});
    type(tree.root());
    key(XK_Tab);
    type("60");
    for (int i = 0; i < 8; ++i) key(XK_Tab);  // Min size, Depth, Tree, Exclude, the switches, Scan
    key(XK_space);
    ASSERT_TRUE(eventually([&] { return app->out().find("many/d39") != std::string::npos; })) << app->out();
    const Pixels top = settled(kView);
    wheel(5);
    EXPECT_TRUE(changes_from(kView, top));
    wheel(4);
    EXPECT_TRUE(stays(kView, top));
}

// A scan that takes long: its readers wait at every directory, one reader.
class SlowScanE2E : public ScanWindowE2E {
protected:
    const Box kScanButton{20, 242, 170, 276};
    std::string echo;
    Pixels button_idle, view_before;

    // The window on a tree with 400 directories under slow, read slowly.
    void start_on_slow_tree(const std::vector<std::string>& args = {}) {
        for (int i = 0; i < 400; ++i) tree.dir("slow/d" + std::to_string(i));
        start(args, {{"HOARDIX_TEST_DIR_DELAY_MS", "50"}, {"HOARDIX_THREADS", "1"}});
    }
    // That window with the example shown and slow typed into Directory.
    void start_slow(const std::vector<std::string>& args = {}) {
        start_on_slow_tree(args);
        echo = console_report({"--logic", "mock"});
        ASSERT_TRUE(output_is(echo));
        view_before = view_now();
        button_idle = settled(kScanButton);
        click(300, 28);
        type(tree.path("slow"));
    }
    // The scan runs once the button reads "Stop".
    bool scan_running() { return changes_from(kScanButton, button_idle); }
};

TEST_F(SlowScanE2E, EscapeOrAClickOnStopEndsTheScanAndTheReportBeforeStays) {
    start_slow();
    const Pixels status_idle = settled(kStatus);
    key(XK_Return);
    ASSERT_TRUE(scan_running());
    key(XK_Escape);
    EXPECT_TRUE(stays(kScanButton, button_idle));  // "Scan" again
    EXPECT_TRUE(changes_from(kStatus, status_idle));  // "scan stopped after N dirs"
    EXPECT_TRUE(view_is(view_before));
    EXPECT_EQ(app->out(), echo);

    click(95, 259);
    ASSERT_TRUE(scan_running());
    const Pixels button_stop = settled(kScanButton);
    click(95, 259);  // Stop
    EXPECT_TRUE(changes_from(kScanButton, button_stop));
    EXPECT_TRUE(view_is(view_before));  // the keys go to Top N: the button has no focus ring
    EXPECT_TRUE(stays(kScanButton, button_idle));
    EXPECT_EQ(app->out(), echo);  // nothing scanned to its end, nothing queued
}

TEST_F(SlowScanE2E, TheWindowAnswersExposePingAndCloseWhileItScans) {
    start_slow({"--logging", "scan.csv", "--interval", "60"});
    key(XK_Return);
    ASSERT_TRUE(scan_running());
    EXPECT_TRUE(app->caught_up(dpy, win));  // a window manager's ping: not hung
    const Box view_part{100, 340, 400, 540};
    const Pixels part = settled(view_part);
    int scr = DefaultScreen(dpy);
    Window cover = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), ox + 100, oy + 340, 300, 200, 0,
                                       BlackPixel(dpy, scr), BlackPixel(dpy, scr));
    XMapRaised(dpy, cover);
    XSync(dpy, False);
    XDestroyWindow(dpy, cover);
    XSync(dpy, False);
    EXPECT_TRUE(stays(view_part, part));  // painted again although the scan goes on
    app->close_window(dpy, win);
    EXPECT_EQ(app->wait_exit(), 0);
    win = 0;
    EXPECT_EQ(app->out(), echo);
    std::string log = read_file_bytes(tree.path("scan.csv"));
    EXPECT_NE(log.find("shutdown"), std::string::npos) << log;
}

// What another client reads from a selection, with a bound in case nobody answers.
std::string read_selection(const char* tool, const std::vector<std::string>& args) {
    ProcOptions opt;
    opt.set_env = {{"DISPLAY", test_display_name()}};
    std::vector<std::string> a = {"10", tool};
    a.insert(a.end(), args.begin(), args.end());
    ProcOutput p = run_program("timeout", a, opt);
    return p.status == 0 ? p.out : "(" + std::string(tool) + " failed: " + p.err + ")";
}

TEST_F(ScanWindowE2E, CtrlCAndTheMenuCopyThePathOfTheLineForOtherClients) {
    tree.file("with space/\xc3\xa9t\xc3\xa9/f", 9000);
    start({});
    type(tree.root());
    key(XK_Return);
    ASSERT_TRUE(output_is(console_report({"--logic", "mock"}) + console_report({tree.root()}))) << app->out();
    // Rows: the root, big, "with space", its "été".
    click(300, line_y(4));
    key_with(XK_Control_L, XK_c);
    const std::string with_space = tree.path("with space");
    // The window takes the selections once it has read the key.
    EXPECT_TRUE(eventually([&] { return read_selection("xclip", {"-o", "-selection", "clipboard"}) == with_space; }));
    EXPECT_EQ(read_selection("xsel", {"-o", "-p"}), with_space);
    EXPECT_EQ(read_selection("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"}),
              "TARGETS\nUTF8_STRING\nSTRING\n");

    // Button 3 on the next line, then the menu's first item.
    fake_pointer_to(dpy, ox + 300, oy + line_y(5));
    fake_button(dpy, 3, true);
    fake_button(dpy, 3, false);
    key(XK_Down);
    key(XK_Return);
    const std::string ete = tree.path("with space/\xc3\xa9t\xc3\xa9");
    EXPECT_TRUE(eventually([&] { return read_selection("xclip", {"-o", "-selection", "clipboard"}) == ete; }));
    EXPECT_EQ(read_selection("xclip", {"-o", "-selection", "clipboard", "-t", "STRING"}),
              tree.path("with space/\xe9t\xe9"));  // Latin-1
}

// Another client owns a selection with text, as xclip does: it serves it
// until someone else takes the selection, which give_up does.
void own_selection(const char* selection, const std::string& text) {
    ProcOptions opt;
    opt.set_env = {{"DISPLAY", test_display_name()}};
    opt.input = text;
    // xclip stays behind to serve: with its output kept, the run would wait for it.
    ProcOutput p = run_program(
        "sh", {"-c", std::string("exec xclip -selection ") + selection + " -i >/dev/null 2>&1"}, opt);
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_TRUE(eventually([&] { return read_selection("xclip", {"-o", "-selection", selection}) == text; }));
}

// The Directory field, whose text shows once a paste has come.
const Box kDirField{145, 12, 741, 45};

void give_up(Display* dpy, Atom selection) {
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, selection, w, CurrentTime);
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
}

// Each chord of Control or Alt types nothing into the field; AltGr's keys do;
// select-all then typing replaces what was there.
TEST_F(ScanWindowE2E, ChordsTypeNothingAndSelectAllThenTypingReplaces) {
    start({});
    std::string echo = console_report({"--logic", "mock"});
    ASSERT_TRUE(output_is(echo));
    type("ab");  // Directory has the keys
    key_with(XK_Control_L, XK_a);
    key_with(XK_Control_L, XK_h);
    type("big");
    key(XK_Return);
    echo += console_report({"big"});
    ASSERT_TRUE(output_is(echo)) << app->out();

    key_with(XK_Control_L, XK_a);
    type("sm");
    for (KeySym k : {XK_z, XK_u, XK_w, XK_x, XK_h, XK_b})
        key_with(XK_Control_L, k);
    for (KeySym k : {XK_b, XK_f, XK_d, XK_a}) key_with(XK_Alt_L, k);
    key_with(XK_ISO_Level3_Shift, XK_a);  // AltGr is Mod5: the key's own character
    type("ll");
    key(XK_Return);
    echo += console_report({"small"});
    ASSERT_TRUE(output_is(echo)) << app->out();
}

// Ctrl+V and Shift+Insert paste the CLIPBOARD of another client, its first
// line without control characters; the middle button pastes PRIMARY where
// it is pressed.
TEST_F(ScanWindowE2E, PasteComesFromTheSelectionOwnersOfOtherClients) {
    start({});
    std::string echo = console_report({"--logic", "mock"});
    ASSERT_TRUE(output_is(echo));
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    own_selection("clipboard", "sm\x01" "all\nsecond line\n");
    Pixels field = settled(kDirField);
    key_with(XK_Control_L, XK_v);
    ASSERT_TRUE(changes_from(kDirField, field));  // the text comes after the key
    key(XK_Return);
    echo += console_report({"small"});
    ASSERT_TRUE(output_is(echo)) << app->out();

    own_selection("clipboard", "big");
    key_with(XK_Control_L, XK_a);
    field = settled(kDirField);
    key_with(XK_Shift_L, XK_Insert);
    ASSERT_TRUE(changes_from(kDirField, field));
    key(XK_Return);
    echo += console_report({"big"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    give_up(dpy, clipboard);

    // The field emptied, a press right of its end pastes there.
    own_selection("primary", "sm\tall");
    key(XK_BackSpace);
    key(XK_BackSpace);
    key(XK_BackSpace);
    field = settled(kDirField);
    fake_pointer_to(dpy, ox + 300, oy + 28);
    fake_button(dpy, 2, true);
    fake_button(dpy, 2, false);
    ASSERT_TRUE(changes_from(kDirField, field));
    key(XK_Return);
    echo += console_report({"small"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    give_up(dpy, XA_PRIMARY);
}

// An owner that answers STRING only, on the test's own connection: the
// window asks for UTF8_STRING, then for STRING, and reads it as Latin-1.
TEST_F(ScanWindowE2E, APasteFallsBackToLatin1) {
    tree.file("\xc3\xa9t\xc3\xa9/f", 10);
    start({});
    ASSERT_TRUE(output_is(console_report({"--logic", "mock"})));
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Window owner = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, clipboard, owner, CurrentTime);
    ASSERT_EQ(XGetSelectionOwner(dpy, clipboard), owner);
    key_with(XK_Control_L, XK_v);
    std::vector<Atom> asked;
    ASSERT_TRUE(eventually([&] {
        XEvent ev;
        while (XCheckTypedWindowEvent(dpy, owner, SelectionRequest, &ev)) {
            const XSelectionRequestEvent& r = ev.xselectionrequest;
            asked.push_back(r.target);
            XSelectionEvent reply = {};
            reply.type = SelectionNotify;
            reply.requestor = r.requestor;
            reply.selection = r.selection;
            reply.target = r.target;
            reply.time = r.time;
            reply.property = None;
            if (r.target == XA_STRING) {
                const char latin1[] = "\xe9t\xe9";
                XChangeProperty(dpy, r.requestor, r.property, XA_STRING, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(latin1), 3);
                reply.property = r.property;
            }
            XEvent out;
            out.xselection = reply;
            XSendEvent(dpy, r.requestor, False, NoEventMask, &out);
            XFlush(dpy);
        }
        return asked.size() >= 2;
    }));
    EXPECT_EQ(asked, (std::vector<Atom>{utf8, XA_STRING}));
    key(XK_Return);
    EXPECT_TRUE(output_is(console_report({"--logic", "mock"}) + console_report({"\xc3\xa9t\xc3\xa9"}))) << app->out();
    XDestroyWindow(dpy, owner);
    XSync(dpy, False);
}

// A field's selection is PRIMARY for other clients; Ctrl+C and Ctrl+X put
// it on the CLIPBOARD, from which Ctrl+V takes it back.
TEST_F(ScanWindowE2E, AFieldsSelectionIsOfferedAndCopiedAndCut) {
    tree.file("smallsmall/f", 10);
    start({});
    std::string echo = console_report({"--logic", "mock"});
    ASSERT_TRUE(output_is(echo));
    type("small");
    key_with(XK_Control_L, XK_a);
    EXPECT_TRUE(eventually([&] { return read_selection("xclip", {"-o", "-selection", "primary"}) == "small"; }));
    key(XK_End);
    key_with(XK_Shift_L, XK_Left);
    key_with(XK_Shift_L, XK_Left);
    EXPECT_TRUE(eventually([&] { return read_selection("xsel", {"-o", "-p"}) == "ll"; }));
    key_with(XK_Control_L, XK_c);
    EXPECT_TRUE(eventually([&] { return read_selection("xclip", {"-o", "-selection", "clipboard"}) == "ll"; }));
    key_with(XK_Control_L, XK_a);
    key_with(XK_Control_L, XK_x);
    EXPECT_TRUE(eventually([&] { return read_selection("xclip", {"-o", "-selection", "clipboard"}) == "small"; }));
    Pixels empty = settled(kDirField);
    key_with(XK_Control_L, XK_v);
    ASSERT_TRUE(changes_from(kDirField, empty));
    Pixels once = settled(kDirField);
    key_with(XK_Control_L, XK_v);
    ASSERT_TRUE(changes_from(kDirField, once));
    key(XK_Return);  // cut, then pasted twice
    echo += console_report({"smallsmall"});
    ASSERT_TRUE(output_is(echo)) << app->out();
}

TEST_F(ScanWindowE2E, OpenHandsThePathAsOneArgumentToTheOpenerAndAMissingOneIsSaid) {
    const std::string name = "-o \"q\" 'r'";
    tree.file(name + "/sub/f", 100);
    // An opener that talks, as xdg-open does when it falls back to another tool.
    tree.text("bin/xdg-open", "#!/bin/sh\necho opener-says-out; echo opener-says-err >&2\nprintf '%s' \"$*\" > \"$OPENED\"\n");
    ASSERT_EQ(run_program("chmod", {"+x", tree.path("bin/xdg-open")}).status, 0);
    const std::string opened = tree.path("opened");
    start({}, {{"PATH", tree.path("bin") + ":/usr/bin:/bin"}, {"OPENED", opened}});
    type(name);  // scanned as typed, relative to the working directory
    key(XK_Return);
    ASSERT_TRUE(eventually([&] { return app->out().find("scanned " + name + ":") != std::string::npos; }))
        << app->out();
    key_with(XK_Control_L, XK_o);  // the summary line names no directory: the report's own
    ASSERT_TRUE(eventually([&] { return read_file_bytes(opened) == "./" + name; })) << read_file_bytes(opened);
    const Pixels status_opened = settled(kStatus);

    click(300, line_y(3));  // the sub row, through the menu's second item
    fake_button(dpy, 3, true);
    fake_button(dpy, 3, false);
    key(XK_Down);
    key(XK_Down);
    key(XK_Return);
    ASSERT_TRUE(eventually([&] { return read_file_bytes(opened) == "./" + name + "/sub"; }))
        << read_file_bytes(opened);
    app->close_window(dpy, win);
    EXPECT_EQ(app->wait_exit(), 0);
    win = 0;
    // The opener's own words went to the null device, not into the report's echo.
    EXPECT_EQ(app->out().find("opener-says"), std::string::npos) << app->out();
    EXPECT_EQ(app->err().find("opener-says"), std::string::npos) << app->err();

    start({}, {{"PATH", tree.path("no-such-bin")}});
    type(name);
    key(XK_Return);
    ASSERT_TRUE(eventually([&] { return app->out().find("scanned " + name + ":") != std::string::npos; }));
    key_with(XK_Control_L, XK_o);
    EXPECT_TRUE(changes_from(kStatus, status_opened));  // no opener: said so, not "opening"
    const Pixels status_missing = settled(kStatus);
    key(XK_Tab);  // still answering
    type("1");
    key(XK_Tab);
    EXPECT_TRUE(stays(kStatus, status_missing));
    EXPECT_TRUE(eventually([&] {
        return app->err().find("hoardix: cannot run xdg-open: No such file or directory\n") != std::string::npos;
    })) << app->err();
    EXPECT_EQ(app->err().find("kelvo-wrap"), std::string::npos) << app->err();
}

TEST_F(ScanWindowE2E, ResizedLargerTheLinesAndTheViewStretchAndBackItIsAsBefore) {
    start({});
    const Box all{0, 0, 760, 600};
    const Pixels before = settled(all);
    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(dpy, win, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 760);  // the form's own size
    EXPECT_EQ(hints.min_height, 600);

    XMoveResizeWindow(dpy, win, 0, 0, 798, 698);  // as large as the test screen takes it
    XSync(dpy, False);
    const Box summary_now{20, 662, 700, 678}, view_right{745, 340, 790, 540};
    EXPECT_TRUE(eventually([&] { return !uniform(grab(summary_now)); }));  // moved down with the bottom
    EXPECT_TRUE(eventually([&] { return !uniform(grab(view_right)); }));   // the view's box reaches right
    XMoveResizeWindow(dpy, win, 20, 20, 760, 600);
    XSync(dpy, False);
    EXPECT_TRUE(stays(all, before));
}

TEST_F(ScanWindowE2E, AUtf8NameIsTypedIntoDirectoryAndScanned) {
    const std::string name = "\xe7\x85\xa7\xe7\x89\x87";  // photos, in two CJK characters
    tree.file(name + "/p.jpg", 4000);
    bind_spare_keys(dpy, {0x1007167, 0x1007247});  // U+7167 and U+7247, as Unicode keysyms
    start({});
    XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
    XSync(dpy, False);
    ProcOptions opt;
    opt.set_env = {{"DISPLAY", test_display_name()}};
    ASSERT_EQ(run_program("xdotool", {"type", "--delay", "50", name}, opt).status, 0);
    key(XK_Return);
    std::string want = console_report({"--logic", "mock"}) + console_report({name});
    ASSERT_NE(want.find("scanned " + name + ": 4000 bytes"), std::string::npos) << want;
    EXPECT_TRUE(output_is(want)) << app->out();
}

TEST_F(ScanWindowE2E, AUtf8NameIsDrawnAsTextAndAControlByteAsItsPlaceholder) {
    // Equal sizes, so the rows differ in their names alone and come in the
    // byte order of their paths: ./a<ESC>b, ./a?b, ./caf\xc3\xa9, ./caf\xff\xfe.
    for (const char* name : {"a\x1b" "b", "a?b", "caf\xc3\xa9", "caf\xff\xfe"})
        tree.file(std::string(name) + "/f.bin", 700);
    start({});
    click(95, 259);  // Scan the working directory, the tree
    const std::string report = console_report({});
    ASSERT_NE(report.find("./a\x1b" "b\n"), std::string::npos) << report;
    ASSERT_TRUE(output_is(console_report({"--logic", "mock"}) + report)) << app->out();
    view_now();
    // Rows 5 to 8 of the report: scanned, header, ., ./big, ./big/inner come first.
    // Row k spans the 17 pixels from 14 above line_y(k).
    auto row = [&](int k) { return grab(Box{22, line_y(k) - 14, 738, line_y(k) + 3}); };
    EXPECT_FALSE(uniform(row(7)));
    // "é" is one character drawn as itself; the two stray bytes are two "?".
    EXPECT_NE(row(7), row(8));
    // The escape byte is never sent to the font raw: it shows as "?" does.
    EXPECT_EQ(row(5), row(6));
}

// The address space of a process, in bytes, from its status file.
long long address_space_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long long kb = -1;
    while (in >> key) {
        if (key == "VmSize:") {
            in >> kb;
            break;
        }
    }
    return kb < 0 ? -1 : kb * 1024;
}

int g_pixmap_error = 0;
int note_error(Display*, XErrorEvent* e) {
    g_pixmap_error = e->error_code;
    return 0;
}

TEST_F(ScanWindowE2E, AWindowTooLargeForTheServersMemoryIsDrawnWithoutTheRetainedFrame) {
    // A server of its own whose address space leaves no room for a pixmap of
    // the largest window (7680 x 4320 x 4 bytes, 132 MB) but enough to draw.
    XvfbServer server;
    std::string error;
    ASSERT_TRUE(xvfb_start(server, "800x600x24", error)) << error;
    struct Stop {
        XvfbServer& s;
        ~Stop() { xvfb_stop(s); }
    } stop{server};
    const long long used = address_space_of(server.pid);
    ASSERT_GT(used, 0);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(used + (48LL << 20));
    ASSERT_EQ(prlimit(server.pid, RLIMIT_AS, &limit, nullptr), 0);
    Display* small = XOpenDisplay(server.name().c_str());
    ASSERT_NE(small, nullptr);
    struct Close {
        Display* d;
        ~Close() { XCloseDisplay(d); }
    } close_small{small};
    XSync(small, False);
    g_pixmap_error = 0;
    XErrorHandler previous = XSetErrorHandler(note_error);
    Pixmap probe = XCreatePixmap(small, DefaultRootWindow(small), 7680, 4320, 24);
    XSync(small, False);
    XSetErrorHandler(previous);
    if (g_pixmap_error != BadAlloc) {
        XFreePixmap(small, probe);
        XSync(small, False);
        GTEST_SKIP() << "the server backs a 7680x4320 pixmap even with its address space limited";
    }

    // The fixture's helpers look at this server now; the program and the
    // fixture's display go back before small is closed, on every way out.
    struct Restore {
        std::function<void()> back;
        ~Restore() { back(); }
    } restore{[this, saved = dpy] {
        app.reset();
        win = 0;
        dpy = saved;
    }};
    dpy = small;
    start({"--geometry", "7680x4320"}, {{"DISPLAY", server.name()}}, false);
    if (HasFatalFailure()) return;
    // The summary line sits at the bottom, off the screen: the status line shows the frame.
    ASSERT_TRUE(eventually([&] { return !uniform(grab(kStatus)); })) << app->err();
    const Box top{0, 0, 760, 560};
    Pixels before;
    ASSERT_TRUE(eventually([&] {
        before = grab(top);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return grab(top) == before;
    }));
    // Covered and shown again: drawn afresh, the program still there.
    cover_a_while(top, before);
    EXPECT_TRUE(eventually([&] { return grab(top) == before; }));
    app->close_window(dpy, win);
    EXPECT_EQ(app->wait_exit(), 0) << app->err();
}

TEST_F(ScanWindowE2E, AnEmptyDepthWithTheTreeOnMeansTwo) {
    tree.file("l1/l2/l3/l4/f", 10);
    const std::string two = console_report({tree.root(), "--tree", "--depth", "2"});
    ASSERT_NE(two, console_report({tree.root(), "--tree", "--depth", "3"}));  // the tree tells them apart
    start({});
    type(tree.root());
    click(155, 179);  // the Tree box
    click(95, 259);
    EXPECT_TRUE(output_is(console_report({"--logic", "mock"}) + two)) << app->out();
}

TEST_F(ScanWindowE2E, EmptyFieldsScanTheWorkingDirectoryAndTheEchoKeepsItsBytes) {
    tree.file("caf\xc3\xa9/d.bin", 700);
    start({});
    const std::string mock = console_report({"--logic", "mock"});
    ASSERT_TRUE(output_is(mock));
    Pixels summary = settled(kSummary);
    click(95, 259);
    const std::string report = console_report({});
    ASSERT_NE(report.find("./caf\xc3\xa9"), std::string::npos) << report;
    ASSERT_TRUE(output_is(mock + report)) << app->out();
    EXPECT_TRUE(changes_from(kSummary, summary));
}

TEST_F(ScanWindowE2E, GeometryAndFullScreen) {
    struct Case {
        std::vector<std::string> args;
        int x, y, w, h;
    };
    const Case cases[] = {
        {{}, 20, 20, 760, 600},
        {{"--geometry", "400x300"}, 20, 20, 400, 300},
        {{"--fullscreen"}, 0, 0, 798, 698},  // the 800 x 700 test screen less 2
    };
    for (const Case& c : cases) {
        start(c.args, {{"QUILLET_ROUNDED", "off"}}, false);
        XWindowAttributes wa;
        ASSERT_TRUE(XGetWindowAttributes(dpy, win, &wa));
        EXPECT_EQ(wa.x, c.x);
        EXPECT_EQ(wa.y, c.y);
        EXPECT_EQ(wa.width, c.w);
        EXPECT_EQ(wa.height, c.h);
        EXPECT_EQ(wa.border_width, 1);
        app->close_window(dpy, win);
        EXPECT_EQ(app->wait_exit(), 0);
        win = 0;
    }
}

TEST_F(ScanWindowE2E, ExposedPartsComeBackAsTheyWere) {
    for (const char* mode : {"retained", "dirty", "immediate"}) {
        start({"--theme", "solarized-light"}, {{"QUILLET_RENDER_MODE", mode}});
        const Box all{0, 0, 760, 600};
        Pixels before = settled(all);
        cover_a_while(all, before);
        EXPECT_TRUE(stays(all, before)) << mode;
        app->close_window(dpy, win);
        EXPECT_EQ(app->wait_exit(), 0);
        win = 0;
    }
}

// The switches' row: the Exclude field and the three boxes, each clicked on its box.
const int kSwitchesY = 218;
const Box kDiskUsageBox{392, 203, 492, 233};

// Each switch in the window against the console's switch, on a tree where it
// matters: after a scan without it, the switch's box (or a pattern in
// Exclude and Return) scans again, and the echo is the console's report with
// the switch. Back then shows the first report again with the form as it
// was, so the next Scan counts as the first did.
TEST_F(ScanWindowE2E, EachSwitchChangesTheReportAsTheConsoleSwitchDoes) {
    TempTree outside;
    outside.file("o.bin", 7000);
    struct Case {
        const char* what;
        std::vector<std::string> console;  // the switch as the console takes it
        Box control;                       // its box, or the Exclude field (x0 145)
    };
    // One file system last: without a mount it skips the rest.
    const Case cases[] = {
        {"sizes on disk, a file with two links once", {"--disk-usage"}, kDiskUsageBox},
        {"links neither followed nor counted", {"--no-follow"}, {502, 203, 595, 233}},
        {"an exclude pattern that drops a directory", {"--exclude", "inner"}, {145, 202, 383, 235}},
        {"one file system", {"-x"}, {605, 203, 740, 233}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree t;
        t.file("big/a.bin", 50000);
        t.file("big/inner/b.bin", 3000);
        t.dir("linked");
        ASSERT_EQ(link(t.path("big/a.bin").c_str(), t.path("linked/a.bin").c_str()), 0) << std::strerror(errno);
        t.symlink("ext", outside.root());
        t.symlink("big/to-a", "a.bin");
        t.dir("mnt");
        SmallTmpfs fs;
        std::string why;
        if (c.console[0] == "-x") {
            if (!fs.mount(t.path("mnt"), 1 << 20, why)) GTEST_SKIP() << "no tmpfs for one file system: " << why;
            t.file("mnt/m.bin", 9000);
        }
        std::vector<std::string> with = {t.root()};
        with.insert(with.end(), c.console.begin(), c.console.end());
        const std::string plain = console_report({t.root()}), switched = console_report(with);
        ASSERT_NE(plain, switched) << "the tree does not tell the switch";

        start({});
        std::string echo = console_report({"--logic", "mock"});
        type(t.root());
        key(XK_Return);
        echo += plain;
        ASSERT_TRUE(output_is(echo)) << app->out();
        click(300, 66);  // the keys elsewhere: no focus ring on the control
        const Pixels unset = settled(c.control);
        click(c.control.x0 + 8, kSwitchesY);
        if (c.console.size() > 1) {  // a pattern, typed
            type(c.console[1]);
            key(XK_Return);
        }
        echo += switched;
        ASSERT_TRUE(output_is(echo)) << app->out() << "--- not ---\n" << echo;

        key_with(XK_Alt_L, XK_Left);  // the first report, and the form as it was
        click(300, 66);
        EXPECT_TRUE(stays(c.control, unset));
        click(95, 259);
        echo += plain;
        EXPECT_TRUE(output_is(echo)) << app->out() << "--- not ---\n" << echo;
        app->close_window(dpy, win);
        EXPECT_EQ(app->wait_exit(), 0);
        win = 0;
    }
}

// "--window --disk-usage" starts with the box checked, as a click on it
// leaves it, and the scan counts sizes on disk; before any scan a click on
// a box scans nothing (the example stays) and the next Scan takes it.
TEST_F(ScanWindowE2E, WindowWithSwitchesStartsWithThemInTheForm) {
    ASSERT_EQ(link(tree.path("big/a.bin").c_str(), tree.path("small/a.bin").c_str()), 0) << std::strerror(errno);
    const std::string mock = console_report({"--logic", "mock"});
    const std::string disk = console_report({tree.root(), "--disk-usage"});
    ASSERT_NE(disk, console_report({tree.root()}));

    start({});
    click(300, 66);
    const Pixels unchecked = settled(kDiskUsageBox);
    click(400, kSwitchesY);
    click(300, 66);
    const Pixels checked = settled(kDiskUsageBox);
    EXPECT_NE(checked, unchecked);
    EXPECT_EQ(app->out(), mock);  // nothing scanned
    click(300, 28);
    type(tree.root());
    key(XK_Return);
    EXPECT_TRUE(output_is(mock + disk)) << app->out();
    app->close_window(dpy, win);
    EXPECT_EQ(app->wait_exit(), 0);
    win = 0;

    start({"--window", "--disk-usage"});
    click(300, 66);
    EXPECT_TRUE(stays(kDiskUsageBox, checked));
    click(300, 28);
    type(tree.root());
    key(XK_Return);
    EXPECT_TRUE(output_is(mock + disk)) << app->out();
}

// A scan counted otherwise than the tree in memory does not join it: the
// tree would count one subtree one way and the rest another. Up from it
// goes above its root, scanning the parent with the same switches.
TEST_F(ScanWindowE2E, AScanWithOtherSwitchesStartsATreeOfItsOwn) {
    tree.file("small/inner/d.bin", 2000);
    start({});
    std::string echo = console_report({"--logic", "mock"});
    const std::string big = tree.path("big");
    type(tree.root());
    key(XK_Return);
    echo += console_report({tree.root()});
    ASSERT_TRUE(output_is(echo)) << app->out();
    double_click(300, line_y(3));  // big
    click(250, kSwitchesY);
    type("inner");
    key(XK_Return);  // Directory names big now
    echo += console_report({big, "--exclude", "inner"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels view_big = view_now();

    click(640, 259);  // Up: above the new tree's root, its listing
    EXPECT_TRUE(view_changes_from(view_big));
    key_with(XK_Control_L, XK_l);  // and its report
    const Pixels view_up = view_now();
    EXPECT_EQ(app->out(), echo);
    click(95, 259);  // Scan: the root with the pattern, as Up showed it
    echo += console_report({tree.root(), "--exclude", "inner"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(view_is(view_up));
}

// A box's change scans again; stopped, the report before stays, and the box
// says again how that report was counted.
TEST_F(SlowScanE2E, AScanStartedByABoxAndStoppedPutsTheBoxBack) {
    start_on_slow_tree();
    type("small");
    key(XK_Return);
    echo = console_report({"--logic", "mock"}) + console_report({"small"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels view_small = view_now(), unchecked = settled(kDiskUsageBox);
    button_idle = settled(kScanButton);
    click(300, 28);
    for (int i = 0; i < 5; ++i) key(XK_BackSpace);
    type("slow");
    click(400, kSwitchesY);  // Disk usage: "slow" is scanned with it
    ASSERT_TRUE(scan_running());
    key(XK_Escape);
    EXPECT_TRUE(stays(kScanButton, button_idle));
    EXPECT_TRUE(view_is(view_small));  // the keys to Top N: the box shows no focus ring
    EXPECT_TRUE(stays(kDiskUsageBox, unchecked));
    EXPECT_EQ(app->out(), echo);
}

}  // namespace

// Top N, Min size, Depth and Tree show the report again from the tree in
// memory: a directory made on disk afterwards shows only once Scan reads it.
TEST_F(ScanWindowE2E, TopNAndTreeShowTheReportAgainFromMemoryWithoutScanning) {
    start({});
    std::string echo = console_report({"--logic", "mock"});
    const std::string big = tree.path("big");
    type(big);
    key(XK_Return);
    echo += console_report({big});
    ASSERT_TRUE(output_is(echo)) << app->out();
    const Pixels ten = view_now();
    tree.file("big/new/x.bin", 90000);
    click(300, 66);  // Top N
    type("1");
    key(XK_Return);
    EXPECT_TRUE(view_changes_from(ten));
    const Pixels one = view_now();
    EXPECT_EQ(app->out(), echo);  // neither scanned nor echoed
    click(150, 179);  // the Tree box
    EXPECT_TRUE(view_changes_from(one));
    click(150, 179);
    EXPECT_TRUE(view_is(one));
    EXPECT_EQ(app->out(), echo);
    click(95, 259);  // Scan: now new/ is read, the largest
    echo += console_report({big, "-n", "1"});
    ASSERT_TRUE(output_is(echo)) << app->out();
    EXPECT_TRUE(view_changes_from(one));
}

// A listing of one directory of 60 files and a subdirectory, driven as a
// file list is, in a dark and a light theme. The names run the other way
// from the sizes: f00 is the smallest, so sorted by name the largest is last.
class ListingE2E : public ScanWindowE2E, public ::testing::WithParamInterface<const char*> {
protected:
    static const int kRows = 11;  // rows in view under the header at the form's size
    static int row_y(int k) { return kListRow0 + 17 * k; }
    // The strip of the scroll indicator, beside the rows.
    const Box kStrip{722, 347, 740, 347 + 17 * kRows};

    void SetUp() override {
        ScanWindowE2E::SetUp();
        for (int i = 0; i < 60; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "many/f%02d", i);
            tree.file(name, static_cast<size_t>(1000 * (i + 1)));
        }
        tree.file("many/sub/inner.bin", 30500);  // between f29 and f30
    }
    // Which row in view carries the selection: its band shows right of the
    // text and bars, where every other row shows the view's face.
    int selected_row() {
        const Pixels p = settled(Box{700, 347, 701, 347 + 17 * kRows});
        // The face is shaded top to bottom: the band stands out from both its neighbours.
        auto far = [&](int a, int b) {
            if (b < 0 || b >= kRows) return true;
            const uint32_t x = p[static_cast<size_t>(17 * a + 8)], y = p[static_cast<size_t>(17 * b + 8)];
            int d = 0;
            for (int shift = 0; shift < 24; shift += 8)
                d = std::max(d, std::abs(static_cast<int>((x >> shift) & 255) - static_cast<int>((y >> shift) & 255)));
            return d > 24;
        };
        int found = -1, count = 0;
        for (int k = 0; k < kRows; ++k)
            if (far(k, k - 1) && far(k, k + 1)) {
                found = k;
                ++count;
            }
        return count == 1 ? found : -1;
    }
    // Gives the list the keys by a click under its last row, which picks nothing.
    void focus_list() { click(300, 546); }
    void drag(int x, int y0, int y1) {
        fake_pointer_to(dpy, ox + x, oy + y0);
        fake_button(dpy, 1, true);
        for (int step = 1; step < 10; ++step) fake_pointer_to(dpy, ox + x, oy + y0 + (y1 - y0) * step / 10);
        fake_pointer_to(dpy, ox + x, oy + y1);
        fake_button(dpy, 1, false);
    }
};

TEST_P(ListingE2E, OpenSortPageEndDragUpAndTypeAheadMoveAsInAFileList) {
    start({"--theme", GetParam()});
    type(tree.path("many"));
    key(XK_Return);
    ASSERT_TRUE(eventually([&] { return app->out().find("many") != std::string::npos; })) << app->out();
    const Pixels report = view_now();
    key_with(XK_Control_L, XK_l);  // the listing of many, largest first
    EXPECT_TRUE(view_changes_from(report));
    EXPECT_EQ(selected_row(), 0);
    const Pixels top = view_now();

    focus_list();
    key(XK_Page_Down);  // f48, a page further: the last row in view
    EXPECT_EQ(selected_row(), kRows - 1);
    const Pixels paged = view_now();
    focus_list();
    key_with(XK_Control_L, XK_Home);
    EXPECT_TRUE(view_is(top));
    focus_list();
    for (int i = 0; i < kRows; ++i) key(XK_Down);  // a page is the rows in view
    EXPECT_TRUE(view_is(paged));
    focus_list();
    key(XK_Page_Up);  // back up a page, to the first row
    EXPECT_EQ(selected_row(), 0);
    key(XK_End);
    EXPECT_EQ(selected_row(), kRows - 1);
    const Pixels strip_end = settled(kStrip), end = view_now();
    focus_list();
    key(XK_Home);
    EXPECT_TRUE(view_is(top));

    // The thumb dragged to the bottom shows the end, the selection left above it.
    drag(735, 352, 552);
    EXPECT_TRUE(stays(kStrip, strip_end));
    EXPECT_EQ(selected_row(), -1);
    drag(735, 520, 340);
    EXPECT_TRUE(view_is(top));
    click(735, 525);  // a click in the trough below the thumb: a page down
    EXPECT_TRUE(view_changes_from(top));
    EXPECT_EQ(selected_row(), -1);
    click(735, 350);  // and above it: back up
    EXPECT_TRUE(view_is(top));

    // A click on NAME sorts by name (f00 first, f59 selected at the end);
    // a second click reverses (sub, then f59: the view scrolls up just far
    // enough to show it, at its top row); a click on SIZE sorts by size again.
    click(250, 337);
    EXPECT_TRUE(view_changes_from(top));
    EXPECT_EQ(selected_row(), kRows - 1);
    click(250, 337);
    EXPECT_EQ(selected_row(), 0);
    EXPECT_TRUE(view_changes_from(top));
    click(60, 337);
    EXPECT_TRUE(view_is(top));

    // Type-ahead: the letters typed together make one prefix.
    focus_list();
    type("f00");
    EXPECT_TRUE(view_is(end));

    // It selects sub, the 31st entry; Return opens it; Up comes back to many
    // with sub selected, where it was.
    focus_list();
    key(XK_Home);
    type("su");
    EXPECT_EQ(selected_row(), kRows - 1);
    const Pixels at_sub = view_now();
    EXPECT_NE(at_sub, top);
    click(300, row_y(kRows - 1));  // sub, selected already
    key(XK_Return);
    EXPECT_TRUE(view_changes_from(at_sub));
    key_with(XK_Alt_L, XK_Up);
    EXPECT_TRUE(view_is(at_sub));
}

INSTANTIATE_TEST_SUITE_P(Themes, ListingE2E, ::testing::Values("github-dark", "solarized-light"));

// --window --compare OLD: the listing of the root gains a change column and
// is sorted by it. Since OLD big/ lost 3000 bytes, small/ grew by 2000 and
// mid/ (10000) is new: by size big, mid, small; by growth mid, small, big.
// A click on the header's first column (CHANGE, SIZE without --compare)
// puts the largest shrinkage first: big, small, mid.
TEST_F(ScanWindowE2E, WithCompareTheListingSortsByChangeAndItsHeaderTurnsItRound) {
    const std::string old = tree.root() + ".old.json";  // beside the tree, not in it
    ProcOptions plain_env;
    plain_env.unset_env = {"DISPLAY"};
    ASSERT_EQ(run_hoardix({tree.root(), "--export", old}, plain_env).status, 0);
    ASSERT_EQ(unlink(tree.path("big/inner/b.bin").c_str()), 0);
    tree.file("small/grown.bin", 2000);
    tree.file("mid/m.bin", 10000);
    auto row_is = [&](int row, const std::string& path) {
        click(300, kListRow0 + 17 * row);
        key_with(XK_Control_L, XK_c);
        return eventually([&] { return read_selection("xclip", {"-o", "-selection", "clipboard"}) == path; });
    };
    auto listing_of_root = [&](const std::vector<std::string>& args) {
        start(args);
        key(XK_Return);  // Directory holds the root the options named: Return scans it
        ASSERT_TRUE(eventually([&] { return app->out().find("scanned " + tree.root()) != std::string::npos; }))
            << app->out();
        key_with(XK_Control_L, XK_l);
    };
    listing_of_root({"--window", tree.root()});
    EXPECT_TRUE(row_is(0, tree.path("big")));
    EXPECT_TRUE(row_is(1, tree.path("mid")));
    click(40, 337);  // SIZE: the smallest first
    EXPECT_TRUE(row_is(0, tree.path("small")));
    app->close_window(dpy, win);
    EXPECT_EQ(app->wait_exit(), 0);

    listing_of_root({"--window", tree.root(), "--compare", old});
    EXPECT_TRUE(row_is(0, tree.path("mid")));
    EXPECT_TRUE(row_is(1, tree.path("small")));
    click(40, 337);  // CHANGE: the largest shrinkage first
    EXPECT_TRUE(row_is(0, tree.path("big")));
    EXPECT_TRUE(row_is(1, tree.path("small")));
    std::remove(old.c_str());
}

namespace {

bool on_disk(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The confirmation box opens at a fifth of the width, a third of the height
// (152, 200 in the form's size), its items 19 pixels apart under 4 of padding.
int confirm_item_y(int k) { return 200 + 4 + 19 * k + 9; }
const Box kConfirm{152, 200, 400, 280};  // where its first items show

}  // namespace

// Removal from the listing by real input: Delete asks and Return answers No,
// the default; Down and Return answer Yes and the entry goes to the trash.
// Ctrl+click marks two, Shift+Delete asks, a click on No keeps them and a
// click on Yes deletes both.
TEST_F(ScanWindowE2E, TheListingMovesToTheTrashAndDeletesOnlyWhenYesIsAnswered) {
    tree.file("big/z1.bin", 700);
    tree.file("big/z2.bin", 600);
    start({}, {{"XDG_DATA_HOME", tree.path("data")}});
    std::string echo = console_report({"--logic", "mock"});
    const std::string big = tree.path("big");
    type(big);
    key(XK_Return);
    echo += console_report({big});
    ASSERT_TRUE(output_is(echo)) << app->out();
    key_with(XK_Control_L, XK_l);  // big's listing: a.bin, inner/, z1.bin, z2.bin
    click(300, kListRow0);         // a.bin selected, the listing has the keys
    const Pixels before = settled(kConfirm);
    key(XK_Delete);
    ASSERT_TRUE(changes_from(kConfirm, before));  // the box over the form
    key(XK_Return);
    ASSERT_TRUE(app->caught_up(dpy, win));
    EXPECT_TRUE(on_disk(big + "/a.bin"));
    EXPECT_TRUE(stays(kConfirm, before));  // the box gone
    key(XK_Delete);
    ASSERT_TRUE(changes_from(kConfirm, before));
    key(XK_Down);
    key(XK_Return);
    EXPECT_TRUE(eventually([&] { return !on_disk(big + "/a.bin"); }));
    EXPECT_TRUE(on_disk(tree.path("data/Trash/files/a.bin")));
    EXPECT_TRUE(on_disk(tree.path("data/Trash/info/a.bin.trashinfo")));
    // Now inner/, z1.bin, z2.bin: Control held over two clicks marks the files.
    ASSERT_TRUE(app->caught_up(dpy, win));
    const Pixels unmarked = settled(kView);
    const KeyCode control = XKeysymToKeycode(dpy, XK_Control_L);
    XTestFakeKeyEvent(dpy, control, True, CurrentTime);
    click(300, kListRow0 + 17);
    click(300, kListRow0 + 34);
    XTestFakeKeyEvent(dpy, control, False, CurrentTime);
    XFlush(dpy);
    EXPECT_TRUE(changes_from(kView, unmarked));  // a "*" on each
    key_with(XK_Shift_L, XK_Delete);
    ASSERT_TRUE(app->caught_up(dpy, win));
    click(200, confirm_item_y(3));  // the question, two paths, No
    ASSERT_TRUE(app->caught_up(dpy, win));
    EXPECT_TRUE(on_disk(big + "/z1.bin"));
    EXPECT_TRUE(on_disk(big + "/z2.bin"));
    key_with(XK_Shift_L, XK_Delete);
    ASSERT_TRUE(app->caught_up(dpy, win));
    click(200, confirm_item_y(4));  // Yes, delete permanently
    EXPECT_TRUE(eventually([&] { return !on_disk(big + "/z1.bin") && !on_disk(big + "/z2.bin"); }));
    EXPECT_TRUE(on_disk(big + "/inner/b.bin"));
    EXPECT_FALSE(on_disk(tree.path("data/Trash/files/z1.bin")));
}
