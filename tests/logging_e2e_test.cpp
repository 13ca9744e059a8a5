// The real program's window with --screenshot and --logging: the capture,
// the log's rows, and the ways the process ends.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/live_proc.h"
#include "tests/support/png_decode.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_app.h"
#include "tests/support/x_input.h"
#include "tests/support/x_test_display.h"

namespace {

// Starts the real program in a temporary tree on the test X display and judges it from outside: by
// its exit status, its stderr, its window's pixels and the files it leaves. A test calls start(),
// polls the window or the growing log until the program has got far enough, ends it by a signal or
// a closed window or lets it end itself, and calls wait_exit() before reading the final files.
// rows_of() then sorts the log's lines, while launch_frame() supplies the reference picture for
// screenshots.
const char* const kTitle = "hoardix - util_formdeck";
const std::string kHeader = "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes";
const int kWidth = 760, kHeight = 600;

// The rows of a log by event; every line must be the header or a whole row.
struct Rows {
    int samples = 0, shutdowns = 0;
    bool header_first = false, shutdown_last = false, all_whole = true;
};

// An empty log gives all_whole true but header_first and shutdown_last false, so tests check the
// three flags together.
Rows rows_of(const std::string& path) {
    Rows r;
    std::string text = read_file_bytes(path);
    std::vector<std::string> lines = split_lines(text);
    r.header_first = !lines.empty() && lines[0] == kHeader;
    // Splitting hides a missing last newline. A final row cut inside its last number would still
    // look like a sample, so the raw text is checked here.
    r.all_whole = text.empty() || text.back() == '\n';
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // 2026-12-22T05:49:10Z,hoardix,sample,77554130944,25191149568
        size_t e = l.find(",hoardix,");
        // The stamp fills columns 0 to 19, so the comma after it must be at 20. Testing e first
        // also keeps l[19] and l[10] inside the line.
        bool stamped = e == 20 && l[19] == 'Z' && l[10] == 'T';
        // ",hoardix," is 9 characters, so the event starts at 20 + 9 = 29. A line with no stamp
        // becomes "" and ends in the failure branch.
        std::string rest = stamped ? l.substr(e + 9) : "";
        if (rest == "shutdown,,") {
            ++r.shutdowns;
        } else if (rest.compare(0, 7, "sample,") == 0 && rest.find_first_not_of("0123456789,", 7) == std::string::npos &&
                   std::count(rest.begin(), rest.end(), ',') == 2 && rest.back() != ',' && rest[7] != ',') {
            // Two commas, one after "sample" and one between the figures, with digits at both
            // ends, mean that neither value is empty: "sample,5,7" passes, "sample,,7" and
            // "sample,5," do not.
            ++r.samples;
        } else {
            r.all_whole = false;
            ADD_FAILURE() << "not a whole row: " << l;
        }
    }
    // "shutdown,," is 10 characters; the size test keeps the subtraction from wrapping round on a
    // shorter line.
    r.shutdown_last = lines.size() > 1 && lines.back().size() >= 10 &&
                      lines.back().compare(lines.back().size() - 10, 10, "shutdown,,") == 0;
    return r;
}

class LoggingE2E : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests may use dpy unchecked.
    void SetUp() override {
        dpy = test_display();
        ASSERT_NE(dpy, nullptr);
    }

    void start(const std::vector<std::string>& args) {
        // The new WindowApp is built before reset() destroys the old one, so a test that starts
        // the program twice waits for the first exit to keep two windows from sharing the title.
        app.reset(new WindowApp(HOARDIX_BIN, args, {}, tree.root()));
    }

    // Pixels come row by row from the top, three bytes each, the same layout the decoded PNG is
    // compared in. The result is empty when the server gives no image.
    std::vector<uint8_t> grab_rgb(Window w) {
        std::vector<uint8_t> rgb;
        XImage* img = XGetImage(dpy, w, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!img) return rgb;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7:
                // 0x112233 becomes 0x11, 0x22, 0x33.
                unsigned long p = XGetPixel(img, x, y);
                rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            }
        XDestroyImage(img);
        return rgb;
    }

    // The launch frame of a window run without options, once it holds still.
    std::vector<uint8_t> launch_frame() {
        start({});
        Window w = app->find_window(dpy, kTitle);
        std::vector<uint8_t> frame;
        EXPECT_TRUE(eventually([&] {
            frame = grab_rgb(w);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Two grabs 100 ms apart must agree, or a half-drawn window could become the
            // reference. The empty test comes first because has_summary() indexes the frame
            // without a check.
            return !frame.empty() && grab_rgb(w) == frame && has_summary(frame);
        }));
        app->close_window(dpy, w);
        EXPECT_EQ(app->wait_exit(), 0);
        return frame;
    }

    // The summary line is drawn last: some dark text in its row means the frame is complete.
    static bool has_summary(const std::vector<uint8_t>& rgb) {
        for (int x = 20; x < 740; ++x) {
            // Needs a full frame. Pixel (20, 570) starts at byte (570 * 760 + 20) * 3 = 1299660 of
            // 1368000; the byte read is its red part.
            size_t i = (static_cast<size_t>(570) * kWidth + static_cast<size_t>(x)) * 3;
            if (rgb[i] < 128) return true;
        }
        return false;
    }

    // Counts by text alone, so it can be polled while the program is still writing; rows_of() does
    // the strict check after the exit.
    int samples(const std::string& rel) { return static_cast<int>(count_prefix(rel, ",hoardix,sample,")); }
    size_t count_prefix(const std::string& rel, const std::string& what) {
        std::string text = read_file_bytes(tree.path(rel));
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    bool exists(const std::string& rel) {
        struct stat st;
        return stat(tree.path(rel).c_str(), &st) == 0;
    }

    Display* dpy = nullptr;
    TempTree tree;
    // Declared after tree, so it is destroyed first, before the directory the program ran in.
    std::unique_ptr<WindowApp> app;
};

TEST_F(LoggingE2E, ScreenshotIsTheWindowAndEndsTheProgram) {
    // This run has exited by the time the next one starts; the comparison below is between two
    // separate launches and needs both to draw the same pixels.
    const std::vector<uint8_t> frame = launch_frame();
    ASSERT_FALSE(frame.empty());
    start({"--screenshot", "shot.png"});
    EXPECT_EQ(app->wait_exit(), 0);
    EXPECT_EQ(app->err(), "screenshot written to shot.png\n");
    DecodedPng d = decode_png_independently(tree.path("shot.png"));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, kWidth);
    EXPECT_EQ(d.height, kHeight);
    EXPECT_TRUE(d.rgb == frame) << "the file is not the window's launch frame";
}

TEST_F(LoggingE2E, QuietScreenshotSaysNothing) {
    // The tree has no shots directory, so the program has to create it.
    start({"--quiet", "--screenshot", "shots/q.png"});
    EXPECT_EQ(app->wait_exit(), 0);
    EXPECT_EQ(app->err(), "");
    DecodedPng d = decode_png_independently(tree.path("shots/q.png"));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, kWidth);
    EXPECT_EQ(d.height, kHeight);
}

// A black window over it: with no backing store the server hands out what
// the screen shows, so every capture comes back black.
TEST_F(LoggingE2E, BlackCaptureFailsWithStatus1AfterTheShutdownRow) {
    XSetWindowAttributes a{};
    // Override-redirect keeps a window manager from moving or framing the cover, which must stay
    // at the origin to hide the window.
    a.override_redirect = True;
    a.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
    Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 800, 700, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapWindow(dpy, cover);
    start({"--logging", "l.csv", "--screenshot", "shot.png"});
    app->find_window(dpy, kTitle);
    // Raised only after the search for the window, since a window mapped later may be stacked
    // above the cover. XSync then waits until the server has carried out the raise.
    XRaiseWindow(dpy, cover);
    XSync(dpy, False);
    EXPECT_EQ(app->wait_exit(), 1);
    EXPECT_EQ(app->err(), "error: screenshot is solid black after retries\n");
    EXPECT_FALSE(exists("shot.png"));
    Rows r = rows_of(tree.path("l.csv"));
    EXPECT_TRUE(r.header_first && r.all_whole && r.shutdown_last);
    EXPECT_EQ(r.samples, 1);
    EXPECT_EQ(r.shutdowns, 1);
    // The checks above are EXPECTs, which do not leave the test, so the cover is removed even when
    // one fails.
    XDestroyWindow(dpy, cover);
}

// Samples fall due at 0, 0.5 and 1.0 s, so SIGINT at about 1.2 s finds three.
// The signal goes once three are there and 1.2 s have passed since the first;
// on a machine too slow to keep to that, the rows due by then still bound the count.
TEST_F(LoggingE2E, SigintAfterAboutOnePointTwoSecondsLeavesThreeSamples) {
    // Taken before the spawn, so it is no later than the program's own start and the bound
    // computed from it cannot come out too low.
    const long long spawned = monotonic_ms();
    start({"--logging", "l.csv", "--interval", "0.5"});
    ASSERT_TRUE(wait_until([&] { return samples("l.csv") >= 1; }, 60000));
    const long long first = monotonic_ms();
    ASSERT_TRUE(wait_until([&] { return monotonic_ms() >= first + 1200 && samples("l.csv") >= 3; }, 60000));
    const long long signalled = monotonic_ms();
    kill(app->pid(), SIGINT);
    EXPECT_EQ(app->wait_exit(), 0);
    Rows r = rows_of(tree.path("l.csv"));
    EXPECT_TRUE(r.header_first && r.all_whole && r.shutdown_last);
    EXPECT_EQ(r.shutdowns, 1);
    // One row at 0 plus one for each full 500 ms: 1300 ms gives 1 + 2 = 3, 2600 ms gives 1 + 5 =
    // 6. The wait lasts at least 1200 ms, so the bound is not below 3.
    const int due = 1 + static_cast<int>((signalled - spawned) / 500);
    EXPECT_GE(r.samples, 3);
    EXPECT_LE(r.samples, due);
}

TEST_F(LoggingE2E, SigtermUnderFastSamplingWhileScanningLeavesWholeRows) {
    tree.file("data/a.bin", 5000);
    start({"--logging", "logs/run/l.csv", "--interval", "0.05"});
    Window w = app->find_window(dpy, kTitle);
    ASSERT_NE(w, 0u);
    int ox = 0, oy = 0;
    Window child;
    // Fake pointer moves take root coordinates, so the window's origin is needed to turn the
    // button's place, (95, 259) in the window, into a place on the screen.
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &ox, &oy, &child);
    // The Scan button, again and again while the rows come in.
    ASSERT_TRUE(wait_until([&] {
        fake_pointer_to(dpy, ox + 95, oy + 259);
        fake_button(dpy, 1, true);
        fake_button(dpy, 1, false);
        // At 0.05 s a row, 60 rows take about 3 s, which leaves time for many clicks before the
        // signal.
        return samples("logs/run/l.csv") >= 60;
    }, 60000));
    kill(app->pid(), SIGTERM);
    EXPECT_EQ(app->wait_exit(), 0);
    Rows r = rows_of(tree.path("logs/run/l.csv"));
    EXPECT_TRUE(r.header_first);
    EXPECT_TRUE(r.all_whole);
    EXPECT_TRUE(r.shutdown_last);
    EXPECT_EQ(r.shutdowns, 1);
    EXPECT_GE(r.samples, 60);
}

TEST_F(LoggingE2E, ClosingTheWindowWritesOneShutdownRow) {
    start({"--logging", "l.csv", "--interval", "0.05"});
    Window w = app->find_window(dpy, kTitle);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(wait_until([&] { return samples("l.csv") >= 5; }, 60000));
    app->close_window(dpy, w);
    EXPECT_EQ(app->wait_exit(), 0);
    Rows r = rows_of(tree.path("l.csv"));
    EXPECT_TRUE(r.header_first && r.all_whole && r.shutdown_last);
    EXPECT_EQ(r.shutdowns, 1);
}

TEST_F(LoggingE2E, LogThatCannotBeOpenedEndsWithStatus2BeforeTheWindowShows) {
    tree.text("l.csv", "timestamp,app,event\n");
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    // The selection must have reached the server before the program starts, or an early MapNotify
    // would be missed.
    XSync(dpy, False);
    start({"--logging", "l.csv", "--screenshot", "shot.png"});
    EXPECT_EQ(app->wait_exit(), 2);
    EXPECT_EQ(app->err(), "error: logging file l.csv exists with different header 'timestamp,app,event', expected '" +
                              kHeader + "'; refusing to append/truncate\n");
    EXPECT_EQ(app->out(), "");
    EXPECT_EQ(read_file_bytes(tree.path("l.csv")), "timestamp,app,event\n");
    // The program has exited; this round trip brings in the events it caused, so that XPending
    // sees them all.
    XSync(dpy, False);
    bool mapped = false;
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        mapped = mapped || ev.type == MapNotify;
    }
    EXPECT_FALSE(mapped) << "the window was mapped";
    // Stops root events from piling up on this connection after the test.
    XSelectInput(dpy, DefaultRootWindow(dpy), 0);
}

// ---- The screenshot's size and place, and a log sharing its path ----

TEST_F(LoggingE2E, LaunchScreenshotIsSmallAndTheWindowsPixels) {
    const std::vector<uint8_t> frame = launch_frame();
    ASSERT_FALSE(frame.empty());
    start({"--quiet", "--screenshot", "shot.png"});
    EXPECT_EQ(app->wait_exit(), 0);
    // The raw pixels are 760 * 600 * 3 = 1368000 bytes, so the file must be compressed to under a
    // sixtieth of that.
    EXPECT_LT(read_file_bytes(tree.path("shot.png")).size(), 20000u);
    DecodedPng d = decode_png_independently(tree.path("shot.png"));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_TRUE(d.rgb == frame) << "the file is not the window's launch frame";
}

// As root in a sticky directory anyone may write to, a link planted at the
// path must not hand the PNG to the file it points at.
TEST_F(LoggingE2E, LinkPlantedAtTheScreenshotPathIsReplacedNotFollowed) {
    tree.dir("shared");
    chmod(tree.path("shared").c_str(), 01777);
    tree.text("target", "not a picture\n");
    tree.symlink("shared/shot.png", tree.path("target"));
    start({"--quiet", "--screenshot", "shared/shot.png"});
    EXPECT_EQ(app->wait_exit(), 0);
    EXPECT_EQ(read_file_bytes(tree.path("target")), "not a picture\n");
    struct stat st;
    // lstat looks at the path itself. stat would follow a link that was still there and report the
    // regular file behind it.
    ASSERT_EQ(lstat(tree.path("shared/shot.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    DecodedPng d = decode_png_independently(tree.path("shared/shot.png"));
    EXPECT_TRUE(d.ok) << d.error;
}

TEST_F(LoggingE2E, SamePathForLogAndScreenshotIsRefusedBeforeAnythingIsWritten) {
    // The header is the right one, so the log's header check would accept this file; the refusal
    // has to come from comparing the two paths.
    tree.text("kept.csv", kHeader + "\n2026-12-22T08:35:02Z,hoardix,sample,1,2\n");
    struct Case {
        const char* log;
        const char* shot;
    };
    // Neither both.png nor sub exists, so the second pair has to be recognised as one file without
    // either being there to look up.
    for (Case c : {Case{"both.png", "both.png"}, Case{"./sub/../both.png", "both.png"}, Case{"kept.csv", "./kept.csv"}}) {
        SCOPED_TRACE(std::string(c.log) + " " + c.shot);
        start({"--logging", c.log, "--screenshot", c.shot});
        EXPECT_EQ(app->wait_exit(), 2);
        EXPECT_EQ(app->err(), std::string("error: --logging and --screenshot name the same file ") + c.shot + "\n");
        EXPECT_EQ(app->out(), "");
    }
    EXPECT_FALSE(exists("both.png"));
    EXPECT_EQ(read_file_bytes(tree.path("kept.csv")), kHeader + "\n2026-12-22T08:35:02Z,hoardix,sample,1,2\n");
}

}  // namespace
