// The terminal browser's keys in a directory of 100,000 entries: each key
// with everything it takes to show its result (the browser's operation, the
// screen worked out, ncurses' update written out), against a 60 Hz frame.
//   tui_bench ROOT [REPEATS]
// ROOT: a tree whose first entries lead down to a directory of many entries
// (make_bench_tree ROOT 1 1 1 100000 makes one). The terminal is TERM's
// (xterm-256color when unset), 80x24, written to /dev/null.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tui_keys.h"
#include "app/tui_screen.h"
#include "app/tui_terminal.h"
#include "browse/browser.h"
#include "scan/scan_parallel.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tui_bench ROOT [REPEATS]\n");
        return 2;
    }
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 21;
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("TERM", std::getenv("TERM") ? std::getenv("TERM") : "xterm-256color", 0);
    ScanOptions o;
    o.keep_entries = true;
    auto tree = std::make_shared<ScanTree>(scan_totalled(argv[1], scan_thread_count(), o));
    BrowseScanner none = [](const std::string&, const ScanSwitches&) { return BrowseScan(); };
    Browser browser(tree, argv[1], ScanSwitches(), none);
    while (browser.view().listing->entries.size() < 1000 && !browser.view().listing->entries.empty() &&
           browser.view().listing->entries[0].node >= 0)
        browser.open(0);
    const size_t entries = browser.view().listing->entries.size();

    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    TuiTerminal term;
    if (!out || !in || !term.open(out, in)) {
        std::fprintf(stderr, "tui_bench: cannot open the terminal %s\n", std::getenv("TERM"));
        return 1;
    }
    term.resize(80, 24);
    TuiSession session(browser, ScanSwitches(), false);
    auto redraw = [&] { term.draw(session.screen(term.width(), term.height())); };
    redraw();
    auto timed = [&](const std::function<void()>& step) {
        std::vector<double> ms;
        for (int i = 0; i < repeats; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            step();
            redraw();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        return median(ms);
    };
    auto key = [&](bool function, uint32_t code) {
        return [&, function, code] { session.key(TuiKey{function, code}, tui_list_rows(term.height())); };
    };
    const double frame = 1000.0 / 60;
    std::vector<std::pair<std::string, double>> rows;
    rows.emplace_back("Down", timed(key(true, KEY_DOWN)));
    rows.emplace_back("Page Down", timed(key(true, KEY_NPAGE)));
    rows.emplace_back("End, Home", timed([&] {
        key(true, KEY_END)();
        redraw();
        key(true, KEY_HOME)();
    }) / 2);
    rows.emplace_back("sort (n, s)", timed([&] {
        key(false, 'n')();
        redraw();
        key(false, 's')();
    }) / 2);
    rows.emplace_back("up, then open (h, Enter)", timed([&] {
        key(false, 'h')();
        redraw();
        key(false, '\r')();
    }) / 2);
    bool wide = false;
    rows.emplace_back("resize (80x24, 120x40)", timed([&] {
        wide = !wide;
        term.resize(wide ? 120 : 80, wide ? 40 : 24);
        session.resized(tui_list_rows(term.height()));
    }));
    term.close();
    std::printf("a directory of %zu entries, %s, median of %d, each with its redraw:\n", entries,
                std::getenv("TERM"), repeats);
    for (const auto& r : rows)
        std::printf("  %-26s %7.3f ms  (%.3f of a 60 Hz frame)\n", r.first.c_str(), r.second, r.second / frame);
    return 0;
}
