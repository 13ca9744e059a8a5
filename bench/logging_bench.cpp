// What the sampler costs the window: a scan of the bench tree from the
// window with --logging at a 0.05 s interval, against the same scan in a
// window without a log, each in a process of its own on a private Xvfb,
// the two alternating. Goal: a ratio of at most 1.05.
//   logging_bench [RUNS]
// Environment: BENCH_TREE (default: a tree made by make_bench_tree for this run).
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/gui_actions.h"
#include "app/scan_window.h"
#include "app/window_widgets.h"
#include "base/dir_ops.h"
#include "tests/support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kScansPerProcess = 5;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// In the child: the window of this process, its scans timed; the median
// goes to result. log "-" means no log.
int child(const std::string& tree, const std::string& log, const std::string& result) {
    XInitThreads();
    if (log != "-") {
        g_opts.logging = log;
        g_opts.interval = 0.05;
    }
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);  // the console echo of the launch example and of the reports
    if (!gui_open()) return 1;
    XEvent ev;
    do XNextEvent(g_display, &ev);
    while (ev.type != Expose);
    draw_all();
    XSync(g_display, False);

    g_dir_entry->set_text(tree);
    std::vector<double> runs;
    for (int i = 0; i <= kScansPerProcess; ++i) {
        Clock::time_point t0 = Clock::now();
        run_gui_action(gui_session());
        draw_all();
        XSync(g_display, False);
        if (i > 0) runs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());  // the first warms the caches
    }
    std::ofstream(result) << median(runs) << "\n";
    return 0;
}

// Runs one child; its median scan time in seconds, or -1.
double timed_child(const char* self, const std::string& tree, const std::string& log, const std::string& result) {
    std::remove(result.c_str());
    pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, "--child", tree.c_str(), log.c_str(), result.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    double t = -1;
    std::ifstream in(result);
    if (!(WIFEXITED(st) && WEXITSTATUS(st) == 0 && (in >> t))) return -1;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return child(argv[2], argv[3], argv[4]);
    int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (runs <= 0) runs = 7;
    char scratch[] = "/tmp/hoardix-logging-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const std::string dir = scratch, log = dir + "/l.csv", result = dir + "/result";
    // The given tree, or a fresh one of the usual shape for this run.
    const char* given = std::getenv("BENCH_TREE");
    const std::string tree = given && *given ? given : dir + "/tree";
    if (!(given && *given) && std::system((std::string(MAKE_BENCH_TREE_BIN) + " " + tree + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "logging_bench: cannot make %s\n", tree.c_str());
        remove_tree(dir);
        return 1;
    }
    XvfbServer server;
    std::string error;
    if (!xvfb_start(server, "800x600x24", error)) {
        std::fprintf(stderr, "logging_bench: %s\n", error.c_str());
        remove_tree(dir);
        return 1;
    }
    setenv("DISPLAY", server.name().c_str(), 1);

    std::vector<double> plain, logged, ratios;
    for (int i = 0; i < runs; ++i) {
        double p = 0, l = 0;
        // Alternating which goes first, so that neither always meets a warmer cache.
        if (i % 2 == 0) {
            p = timed_child(argv[0], tree, "-", result);
            l = timed_child(argv[0], tree, log, result);
        } else {
            l = timed_child(argv[0], tree, log, result);
            p = timed_child(argv[0], tree, "-", result);
        }
        if (p <= 0 || l <= 0) {
            std::fprintf(stderr, "logging_bench: a window run failed\n");
            xvfb_stop(server);
            remove_tree(dir);
            return 1;
        }
        plain.push_back(p);
        logged.push_back(l);
        ratios.push_back(l / p);
    }
    std::ifstream rows(log);
    long n = 0;
    for (std::string line; std::getline(rows, line);) n += line.find(",sample,") != std::string::npos;
    std::printf("bench tree scan from the window: with --logging --interval 0.05 %.1f ms, without %.1f ms "
                "(medians of %d processes, %d scans each; %ld sample rows written)\n",
                median(logged) * 1e3, median(plain) * 1e3, runs, kScansPerProcess, n);
    std::printf("scan ratio logging/plain (median of %d pairs; goal <= 1.05): %.3f\n", runs, median(ratios));
    xvfb_stop(server);
    remove_tree(dir);
    return 0;
}
