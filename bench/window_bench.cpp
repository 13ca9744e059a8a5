// The scan window's speed, each figure against a peer in the same run on a
// private Xvfb:
//   - process start to the first complete frame of the example report,
//     against a bare Xlib program that maps a window of the same size and
//     draws one string (goal: at most 2.0);
//   - one full warm redraw (draw_all), against one 60 Hz frame and against
//     the read-back floor of the card bench;
//   - a scan of the bench tree from the window (progress line included),
//     against the same scan on the console path (goal: at most 1.05);
//   - opening a directory of the report, going up and going back, each with
//     the redraw that shows it, from the tree in memory of the navigation
//     tree, table and tree report, against one 60 Hz frame (goal: below it)
//     and against the warm redraw alone; the first opening, whose report is
//     computed rather than shown again, on its own line.
//   - in a directory of 100,000 files: its listing opened (built and sorted),
//     a sort change, Page_Down and End, a sort shown before and a new one,
//     each with the redraw, against one 60 Hz frame (goal: below it);
//   - the window's peak RSS after scanning the memory tree with its files
//     kept and showing its listing, against ncdu's browsing the same tree
//     after its own scan, which keeps every entry (goal: at most half);
//   - the treemap of the navigation tree's root in a window of 760x600 and
//     of 1600x1000: shown first, redrawn warm (its layout kept), the pointer
//     moved onto another rectangle, a click, a directory opened and Up, each
//     with the redraw, against one 60 Hz frame (goal: below it).
//   window_bench [RUNS [--navigation|--listing|--memory|--treemap]]
//   (the last figures, the listing's and memory's, memory's or the treemap's alone)
// Environment: BENCH_TREE (default build/bench-tree, made when missing);
// NAV_TREE, the tree to navigate, and MEMORY_TREE, the tree the memory
// figures scan (both by default build/bench-tree-big when it is there, the
// bench tree otherwise).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <X11/keysym.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/gui_actions.h"
#include "app/run_command.h"
#include "app/scan_window.h"
#include "app/window_treemap.h"
#include "app/window_widgets.h"
#include "bench/readback_floor.h"
#include "framework/ql_design.h"
#include "framework/ql_options.h"
#include "framework/ql_theme.h"
#include "tests/support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

struct Box {
    int x0, y0, x1, y1;
};

Window titled(Display* dpy, const char* title) {
    Window root, parent, *kids = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(dpy, kids[i], &name) && name) {
            if (std::string(name) == title) found = kids[i];
            XFree(name);
        }
    }
    if (kids) XFree(kids);
    return found;
}

// Whether the box of win shows anything but one colour.
bool drawn(Display* dpy, Window win, const Box& b) {
    XImage* img = XGetImage(dpy, win, b.x0, b.y0, static_cast<unsigned>(b.x1 - b.x0),
                            static_cast<unsigned>(b.y1 - b.y0), AllPlanes, ZPixmap);
    if (!img) return false;
    unsigned long first = XGetPixel(img, 0, 0);
    bool mixed = false;
    for (int y = 0; y < b.y1 - b.y0 && !mixed; ++y)
        for (int x = 0; x < b.x1 - b.x0 && !mixed; ++x) mixed = XGetPixel(img, x, y) != first;
    XDestroyImage(img);
    return mixed;
}

// Seconds from the fork of program to the moment its window titled title
// shows something in box; the program is ended afterwards.
double time_to_frame(Display* obs, const std::string& program, const std::vector<std::string>& args,
                     const char* title, const Box& box) {
    Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Window win = 0;
    double spent = -1;
    while (seconds_since(t0) < 30) {
        if (!win) win = titled(obs, title);
        if (win && drawn(obs, win, box)) {
            spent = seconds_since(t0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XSync(obs, False);
    return spent;
}

// Seconds per call of f over n calls.
double per_call(int n, const std::function<void()>& f) {
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < n; ++i) f();
    return seconds_since(t0) / n;
}

// The window's first frame, in this process, with a dark theme's look.
bool open_window_here() {
    g_theme = ql_theme_find("github-dark");
    ql_theme_active_ref() = g_theme;
    ql_apply_design(g_theme);
    if (!gui_open()) return false;
    XEvent ev;
    do XNextEvent(g_display, &ev);
    while (ev.type != Expose);
    draw_all();
    XSync(g_display, False);
    return true;
}

std::string bench_tree(const char* self) {
    const char* env = std::getenv("BENCH_TREE");
    std::string tree = env ? env : std::string(HOARDIX_SOURCE_DIR) + "/build/bench-tree";
    struct stat st;
    if (stat(tree.c_str(), &st) != 0) {
        std::string make = std::string(MAKE_BENCH_TREE_BIN) + " " + tree + " >/dev/null";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot make %s\n", self, tree.c_str());
            return std::string();
        }
    }
    return tree;
}

// The tree the navigation figures use: the 4,000,000-file tree when it was
// made (bench/scan_vs_du.sh --big), else the bench tree.
std::string navigation_tree(const std::string& fallback) {
    if (const char* env = std::getenv("NAV_TREE")) return env;
    std::string big = std::string(HOARDIX_SOURCE_DIR) + "/build/bench-tree-big";
    struct stat st;
    return stat(big.c_str(), &st) == 0 ? big : fallback;
}

double shown_in(const std::function<void()>& step) {
    Clock::time_point t0 = Clock::now();
    step();
    draw_all();
    XSync(g_display, False);
    return seconds_since(t0);
}

// Open the largest subdirectory (line `first` of the report), up to the
// root, back to the subdirectory, forward to the root: the medians of each.
void navigation_figures(const char* mode, int runs, int first, double redraw) {
    std::vector<double> open, up, back, forward;
    double first_open = 0;
    for (int i = 0; i <= runs; ++i) {
        double o = shown_in([&] { open_line(gui_session(), first); });
        double u = shown_in([] { go_up(gui_session()); });
        double b = shown_in([] { go_back(gui_session()); });
        double f = shown_in([] { go_forward(gui_session()); });
        if (i == 0) {  // warms the caches; the report opened is computed, later ones come back from memory
            first_open = o;
            continue;
        }
        open.push_back(o);
        up.push_back(u);
        back.push_back(b);
        forward.push_back(f);
    }
    const double frame = 1.0 / 60;
    auto line = [&](const char* what, const std::vector<double>& v) {
        double m = median(v);
        std::printf("%s %s: %.3f ms; /60 Hz frame: %.3f; /warm redraw: %.2f\n", mode, what, m * 1e3, m / frame,
                    m / redraw);
    };
    std::printf("%s first open of the largest subdirectory (its report computed): %.3f ms; /60 Hz frame: %.3f\n",
                mode, first_open * 1e3, first_open / frame);
    line("open the largest subdirectory", open);
    line("up to the root", up);
    line("back to the subdirectory", back);
    line("forward to the root", forward);
    std::fflush(stdout);
}

// 1. Start-up, the two programs alternating.
void startup_figures(Display* obs, int runs) {
    std::vector<double> bare, window, ratios;
    for (int i = 0; i < runs; ++i) {
        double b = time_to_frame(obs, BARE_WINDOW_BIN, {}, "bare window", Box{0, 0, 760, 60});
        double w = time_to_frame(obs, HOARDIX_BIN, {"--theme", "github-dark"}, "hoardix - util_formdeck",
                                 Box{20, 560, 740, 582});
        bare.push_back(b);
        window.push_back(w);
        ratios.push_back(w / b);
    }
    std::printf("start to first frame: hoardix %.1f ms, bare Xlib window %.1f ms (medians of %d)\n",
                median(window) * 1e3, median(bare) * 1e3, runs);
    std::printf("start-up ratio hoardix/bare (median of %d pairs; goal <= 2.0): %.3f\n", runs, median(ratios));
    std::fflush(stdout);
}

// 3. A scan of the bench tree from the window (progress line on, the
// report shown in the widgets, then the redraw that shows it) against
// the console path, alternating; the reports go to /dev/null.
void scan_figures(const std::string& tree, int runs, int devnull, int saved) {
    g_dir_entry->set_text(tree);
    auto console_scan = [&] {
        Clock::time_point t0 = Clock::now();
        print_result(logic_run({tree, "-n", "10", "--min-size", "0", "--depth", "2"}));
        return seconds_since(t0);
    };
    std::vector<double> console_runs, action_runs, window_runs, action_ratios, window_ratios;
    for (int i = 0; i <= runs; ++i) {
        dup2(devnull, 1);
        double c = 0, a = 0, w = 0;
        auto window_scan = [&] {
            Clock::time_point t0 = Clock::now();
            run_gui_action(gui_session());
            a = seconds_since(t0);
            draw_all();
            XSync(g_display, False);
            w = seconds_since(t0);
        };
        if (i % 2) {  // either goes first half of the time
            window_scan();
            c = console_scan();
        } else {
            c = console_scan();
            window_scan();
        }
        dup2(saved, 1);
        if (i == 0) continue;  // the first pair warms the caches
        console_runs.push_back(c);
        action_runs.push_back(a);
        window_runs.push_back(w);
        action_ratios.push_back(a / c);
        window_ratios.push_back(w / c);
    }
    std::printf("bench tree scan: console %.1f ms, window action %.1f ms, with its redraw %.1f ms (medians of %d)\n",
                median(console_runs) * 1e3, median(action_runs) * 1e3, median(window_runs) * 1e3, runs);
    std::printf("scan ratio window action/console, progress line on (median of %d pairs; goal <= 1.05): %.3f\n",
                runs, median(action_ratios));
    std::printf("scan ratio window action and redraw/console (median of %d pairs): %.3f\n", runs,
                median(window_ratios));
    std::fflush(stdout);
}

}  // namespace

// A directory of 100,000 files of scattered sizes (holes, no data), made once.
std::string wide_directory() {
    const std::string d = std::string(HOARDIX_SOURCE_DIR) + "/build/bench-wide";
    struct stat st;
    if (stat((d + "/f099999").c_str(), &st) == 0) return d;
    mkdir(d.c_str(), 0755);
    for (long i = 0; i < 100000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%06ld", i);
        int fd = open((d + name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || ftruncate(fd, (i * 7919) % 100003 + 1) != 0) return std::string();
        close(fd);
    }
    return d;
}

void listing_figures(int runs, int devnull, int saved) {
    const std::string wide = wide_directory();
    if (wide.empty()) {
        std::fprintf(stderr, "window_bench: cannot make the wide directory\n");
        return;
    }
    g_dir_entry->set_text(wide);
    dup2(devnull, 1);
    run_gui_action(gui_session());
    print_echo(gui_session());
    dup2(saved, 1);
    std::vector<double> opened, sorted, paged, ended, resorted, reversed;
    for (int i = 0; i <= runs; ++i) {
        double o = shown_in([] { toggle_listing(gui_session()); });
        double s = shown_in([] { g_list->on_header(3); });  // by name
        double p = shown_in([] { g_list->on_key(XK_Page_Down, "", 0, 0); });
        double e = shown_in([] { g_list->on_key(XK_End, "", 0, 0); });
        double r = shown_in([] { g_list->on_header(0); });  // by size, as the listing opened
        double v = shown_in([] { g_list->on_header(0); });  // by size, smallest first
        shown_in([] { toggle_listing(gui_session()); });  // the report again
        if (i == 0) continue;
        opened.push_back(o);
        sorted.push_back(s);
        paged.push_back(p);
        ended.push_back(e);
        resorted.push_back(r);
        reversed.push_back(v);
    }
    const double frame = 1.0 / 60;
    auto line = [&](const char* what, const std::vector<double>& v) {
        std::printf("100,000 entries, %s: %.3f ms; /60 Hz frame: %.3f\n", what, median(v) * 1e3, median(v) / frame);
    };
    line("listing opened", opened);
    line("sorted by name", sorted);
    line("Page_Down", paged);
    line("End", ended);
    line("sorted by size again (shown before)", resorted);
    line("sorted by size reversed", reversed);
    std::fflush(stdout);
}

// The treemap's figures in this process's window, of the root of nav.
void treemap_figures(int runs, const std::string& nav, int devnull, int saved) {
    WindowSession& s = gui_session();
    g_dir_entry->set_text(nav);
    dup2(devnull, 1);
    run_gui_action(s);
    print_echo(s);
    dup2(saved, 1);
    const double first = shown_in([&] { toggle_treemap(s); });
    const auto redraw = [] {
        draw_all();
        XSync(g_display, False);
    };
    const double warm = per_call(40, redraw);
    const XRectangle area = g_treemap->map_area();
    const Treemap& root = *s.treemap.map;
    // The pointer between the middles of the two largest entries' first
    // entries; a click on each; the largest opened by its title and Up.
    auto middle = [&](uint32_t cell, int& x, int& y) {
        const TreemapRect& r = root.cells[cell].r;
        x = area.x + (r.x0 + r.x1) / 2, y = area.y + (r.y0 + r.y1) / 2;
    };
    int hx[2], hy[2];
    middle(root.cells[0].nchildren ? root.cells[0].first_child : 0, hx[0], hy[0]);
    middle(root.top_count > 1 ? 1 : 0, hx[1], hy[1]);
    const int tx = area.x + root.cells[0].r.x0 + 4, ty = area.y + root.cells[0].r.y0 + 3;
    std::vector<double> hover, click, open, up;
    for (int i = 0; i <= runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            XMotionEvent m = {};
            m.type = MotionNotify, m.x = hx[k], m.y = hy[k];
            hover.push_back(shown_in([&] { listing_face_motion(s, m); }));
            XButtonEvent b = {};
            b.type = ButtonPress, b.x = hx[k], b.y = hy[k], b.button = 1;
            b.time = static_cast<Time>(10000 * (2 * i + k + 1));  // far apart: no double click
            click.push_back(shown_in([&] { listing_face_press(s, b); }));
        }
        open.push_back(shown_in([&] { g_treemap->on_activate(tx, ty); }));
        up.push_back(shown_in([&] { go_up(s); }));
    }
    const double frame = 1.0 / 60;
    std::printf("treemap of %s at %dx%d (map %ux%u, %zu rectangles):\n", nav.c_str(), g_opts.width, g_opts.height,
                area.width, area.height, root.cells.size());
    auto line = [&](const char* what, double v) {
        std::printf("  %s: %.3f ms; /60 Hz frame: %.3f\n", what, v * 1e3, v / frame);
    };
    line("shown first (listing, layout and draw)", first);
    line("layout and draw warm", warm);
    line("hover onto another rectangle", median(hover));
    line("click", median(click));
    line("open the largest directory", median(open));
    line("up to the root (laid out again)", median(up));
    std::fflush(stdout);
}

// In a child of its own per window size (the window's size is fixed at its start).
void treemap_sizes(const char* self, int runs) {
    for (const char* size : {"760x600", "1600x1000"}) {
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            execl(self, self, std::to_string(runs).c_str(), "--treemap-at", size, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("treemap at %s: not measured\n", size);
    }
}

// In a child of its own: the window opened, the tree scanned from it and
// its listing shown, the peak RSS in KB (-1 when not measured).
long window_peak_kb(const char* self, const std::string& tree) {
    char out[] = "/tmp/hoardix-window-rss-XXXXXX";
    int fd = mkstemp(out);
    if (fd < 0) return -1;
    close(fd);
    pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, "1", "--rss-of", tree.c_str(), out, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    long kb = -1;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        if (FILE* f = std::fopen(out, "r")) {
            if (std::fscanf(f, "%ld", &kb) != 1) kb = -1;
            std::fclose(f);
        }
    unlink(out);
    return kb;
}

// VmHWM of a process, in KB: its own peak, whatever its children take.
long peak_kb_of(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string output_of(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// ncdu browsing the tree after its own scan, which keeps every entry, in a
// private tmux at 80x24: its peak RSS in KB once its browse screen shows.
long ncdu_browsing_peak_kb(const std::string& tree) {
    char sock[] = "/tmp/hoardix-bench-ncdu-XXXXXX";
    int fd = mkstemp(sock);
    if (fd < 0) return -1;
    close(fd);
    unlink(sock);
    const std::string tm = "tmux -u -S " + shell_quoted(sock) + " ";
    const std::string ncdu = "exec ncdu " + shell_quoted(tree);
    if (std::system((tm + "-f /dev/null new-session -d -x 80 -y 24 " + shell_quoted(ncdu)).c_str()) != 0) return -1;
    const pid_t pid = static_cast<pid_t>(std::atol(output_of(tm + "display -p -t 0 '#{pane_pid}'").c_str()));
    long kb = -1;
    const Clock::time_point t0 = Clock::now();
    // Until the browse screen shows, or ncdu has gone (its status then holds no VmHWM).
    while (pid > 0 && seconds_since(t0) < 600 && peak_kb_of(pid) >= 0) {
        const std::string screen = output_of(tm + "capture-pane -p -t 0");
        // An empty directory's screen has no total; the scan's box stands over that same line.
        const bool browsing = screen.find("Total disk usage:") != std::string::npos ||
                              (screen.find("No items to display.") != std::string::npos &&
                               screen.find("Scanning...") == std::string::npos);
        if (browsing) {
            kb = peak_kb_of(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::system((tm + "kill-server 2>/dev/null").c_str());
    unlink(sock);
    return kb;
}

// The tree the memory figures use: MEMORY_TREE, else the 4,000,000-file
// tree when it was made, else the bench tree.
std::string memory_tree(const std::string& fallback) {
    if (const char* env = std::getenv("MEMORY_TREE")) return env;
    return navigation_tree(fallback);
}

void memory_figures(const char* self, const std::string& fallback) {
    const std::string tree = memory_tree(fallback);
    struct stat st;
    if (stat(tree.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::printf("peak RSS: not measured (%s is no directory)\n", tree.c_str());
        return;
    }
    const long w = window_peak_kb(self, tree), n = ncdu_browsing_peak_kb(tree);
    if (w < 0 || n < 0) {
        std::printf("peak RSS: not measured (window %ld KB, ncdu %ld KB)\n", w, n);
        return;
    }
    std::printf("peak RSS on %s, files kept: window %ld KB / ncdu browsing %ld KB: %.3f (goal: at most 0.5)\n",
                tree.c_str(), w, n, static_cast<double>(w) / static_cast<double>(n));
}

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (runs <= 0) runs = 7;
    const bool navigation_only = argc > 2 && std::string(argv[2]) == "--navigation";
    const bool listing_only = argc > 2 && std::string(argv[2]) == "--listing";
    const bool memory_only = argc > 2 && std::string(argv[2]) == "--memory";
    const bool rss_child = argc > 4 && std::string(argv[2]) == "--rss-of";
    const bool treemap_only = argc > 2 && std::string(argv[2]) == "--treemap";
    const bool treemap_child = argc > 3 && std::string(argv[2]) == "--treemap-at";
    std::string tree = bench_tree(argv[0]);
    if (tree.empty()) return 1;
    if (treemap_only) {
        treemap_sizes(argv[0], runs);
        return 0;
    }
    XvfbServer server;
    std::string error;
    if (!xvfb_start(server, treemap_child ? "1700x1100x24" : "800x700x24", error)) {
        std::fprintf(stderr, "window_bench: %s\n", error.c_str());
        return 1;
    }
    setenv("DISPLAY", server.name().c_str(), 1);
    XSetErrorHandler(ignore_x_errors);  // a window may vanish under the observer
    Display* obs = XOpenDisplay(nullptr);
    if (!obs) {
        std::fprintf(stderr, "window_bench: cannot open %s\n", server.name().c_str());
        xvfb_stop(server);
        return 1;
    }

    if (rss_child) {  // the child memory_figures measures: the window, one scan and its listing, nothing else
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        if (!open_window_here()) return 1;
        g_dir_entry->set_text(argv[3]);
        run_gui_action(gui_session());
        print_echo(gui_session());
        toggle_listing(gui_session());
        draw_all();
        XSync(g_display, False);
        FILE* out = std::fopen(argv[4], "w");
        if (!out || std::fprintf(out, "%ld\n", peak_kb_of(getpid())) < 0 || std::fclose(out) != 0) return 1;
        XCloseDisplay(obs);
        xvfb_stop(server);
        return 0;
    }
    if (memory_only) {
        memory_figures(argv[0], tree);
        XCloseDisplay(obs);
        xvfb_stop(server);
        return 0;
    }
    if (treemap_child) {  // one window of the size asked for
        int saved = dup(1), devnull = open("/dev/null", O_WRONLY);
        if (std::sscanf(argv[3], "%dx%d", &g_opts.width, &g_opts.height) != 2) return 2;
        dup2(devnull, 1);
        const bool opened = open_window_here();
        dup2(saved, 1);
        if (opened) treemap_figures(runs, navigation_tree(tree), devnull, saved);
        XCloseDisplay(obs);
        xvfb_stop(server);
        return opened ? 0 : 1;
    }
    if (!navigation_only && !listing_only) startup_figures(obs, runs);

    // 2. One full redraw, warm, against the read-back floor. The window's
    // console echo goes to /dev/null.
    int saved = dup(1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    bool opened = open_window_here();
    dup2(saved, 1);
    if (!opened) {
        xvfb_stop(server);
        return 1;
    }
    const int frames = 40;
    auto redraw = [] {
        draw_all();
        XSync(g_display, False);
    };
    redraw();
    double draw = per_call(frames, redraw);
    double floor = per_call(frames, [] { readback_frame(g_display, g_window, g_gc); });
    redraw();
    std::printf("draw_all warm: %.3f ms per frame (60 Hz frame: 16.667 ms; goal below it)\n", draw * 1e3);
    std::printf("draw_all/60 Hz frame: %.3f\n", draw / (1.0 / 60));
    std::printf("card read-back floor: %.3f ms per frame; draw_all/read-back ratio: %.3f\n", floor * 1e3,
                draw / floor);
    std::fflush(stdout);

    if (!navigation_only && !listing_only) scan_figures(tree, runs, devnull, saved);
    if (!navigation_only) {
        listing_figures(runs, devnull, saved);
        memory_figures(argv[0], tree);
    }
    if (listing_only) {
        XCloseDisplay(obs);
        xvfb_stop(server);
        return 0;
    }

    // 4. Open, up and back on the navigation tree, scanned once from the
    // window; the table's line 3 and the tree's line 1 are the largest
    // subdirectory of the root.
    const std::string nav = navigation_tree(tree);
    g_dir_entry->set_text(nav);
    dup2(devnull, 1);
    run_gui_action(gui_session());
    print_echo(gui_session());  // the report's echo goes with it
    dup2(saved, 1);
    std::printf("navigation tree %s: %s\n", nav.c_str(), g_status_label->label.c_str());
    std::printf("  (%s)\n", line_directory(gui_session(), 3).c_str());
    double warm = per_call(frames, redraw);
    std::printf("warm redraw with the root's report: %.3f ms\n", warm * 1e3);
    navigation_figures("table:", runs, 3, warm);
    g_tree_check->checked = true;
    g_depth_entry->set_text("2");
    dup2(devnull, 1);
    run_gui_action(gui_session());
    print_echo(gui_session());  // the report's echo goes with it
    dup2(saved, 1);
    warm = per_call(frames, redraw);
    std::printf("warm redraw with the root's tree report: %.3f ms\n", warm * 1e3);
    navigation_figures("tree, depth 2:", runs, 1, warm);
    XCloseDisplay(obs);
    xvfb_stop(server);
    treemap_sizes(argv[0], runs);
    return 0;
}
