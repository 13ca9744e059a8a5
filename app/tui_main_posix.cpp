#include "app/tui_main.h"

// The wide-character interface, and functions rather than macros, which would
// rename the browser's own move() and scroll().
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/app_state.h"
#include "app/compare_report.h"
#include "app/run_command.h"
#include "app/tui_keys.h"
#include "app/tui_terminal.h"
#include "app/tui_screen.h"
#include "base/exit_status.h"
#include "scan/json_import.h"
#include "scan/read_failures.h"
#include "scan/scan_parallel.h"
#include "scan/text_format.h"

namespace {

volatile sig_atomic_t g_stop_signal = 0;

void on_stop_signal(int s) { g_stop_signal = s; }

// The signals that end the program end it through the loop, which restores
// the terminal first. Installed before the terminal library starts, which
// then leaves them to us.
void catch_stop_signals() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
}

// Standard input closed or hung up: the terminal has gone away.
bool terminal_gone() {
    struct pollfd p = {0, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Why the program ends early: a stop signal, the terminal gone, or the user's stop.
bool asked_to_end() { return g_stop_signal != 0 || terminal_gone(); }

// Scans path with its progress on screen; q or Escape (or a stop signal) stops it.
class ScreenScanner {
public:
    explicit ScreenScanner(TuiTerminal& term) : term_(term) {}

    BrowseScan operator()(const std::string& path, const ScanSwitches& switches) {
        std::atomic<bool> cancel{false};
        ScanOptions o;
        o.switches = switches;
        o.keep_entries = true;
        o.cancel = &cancel;
        o.progress = [&](const ScanProgress& p) {
            term_.draw(tui_progress_screen(path, p, term_.look(), term_.width(), term_.height()));
            TuiKey k;
            while (term_.key(k, 0))
                if (!k.function && (k.code == 'q' || k.code == 27)) cancel = true;
            if (asked_to_end()) cancel = true;
        };
        term_.draw(tui_progress_screen(path, ScanProgress(), term_.look(), term_.width(), term_.height()));
        BrowseScan b;
        b.tree = scan_totalled(path.c_str(), scan_thread_count(), o);
        b.stopped = cancel.load();
        if (!b.stopped) b.error = scan_root_error(b.tree, path);
        return b;
    }

private:
    TuiTerminal& term_;
};

struct TuiOptions {
    RunOptions run;
    bool print_on_exit = false;
};

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The end a stop signal asks for, now that the terminal is restored.
int end_by_signal() {
    const int s = g_stop_signal;
    if (s == 0) return kExitOk;
    signal(s, SIG_DFL);
    raise(s);
    return 128 + s;
}

// The export in file, under disk_usage its sizes on disk (a file of several
// names once), totalled; false with why. meta, when given, gets what the
// export says of itself.
bool read_import(const std::string& file, bool disk_usage, ScanTree& t, std::string& why,
                 ImportMeta* meta = nullptr) {
    ImportError e;
    if (import_counted_file(file, disk_usage, t, e, true, meta)) return true;
    why = import_failure(file, e);
    return false;
}

int browse(TuiTerminal& term, Browser& browser, const TuiOptions& opts, const TuiReimport& reimport,
           ChangeColumn* change) {
    // -n does not apply: a browser shows every entry, the rest a scroll away.
    TuiSession session(browser, opts.run.switches, !opts.run.import_from.empty(), opts.run.min_size, reimport);
    session.change = change;
    session.look.utf8 = term.look().utf8;
    session.resized(tui_list_rows(term.height()));
    for (;;) {
        term.draw(session.screen(term.width(), term.height()));
        TuiKey k;
        // A stop signal or a hang-up cuts the wait short; the timeout is only a safety net.
        while (!term.key(k, 500))
            if (asked_to_end()) return -1;
        if (k.function && k.code == KEY_RESIZE) {
            session.resized(tui_list_rows(term.height()));
            continue;
        }
        if (!session.key(k, tui_list_rows(term.height()))) return 0;
        if (asked_to_end()) return -1;
    }
}

}  // namespace

int tui_main(const std::vector<std::string>& args) {
    TuiOptions opts;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        if (a == "--print-on-exit") opts.print_on_exit = true;
        else rest.push_back(a);
    }
    Result r;
    if (run_parse(rest, opts.run, r)) {
        print_result(r);
        return r.rc;
    }
    RunOptions& o = opts.run;
    if (!run_read_exclude_files(o, r)) {
        print_result(r);
        return r.rc;
    }
    // With --print-on-exit standard output is the caller's to read: the screen goes to standard error.
    FILE* screen_out = isatty(1) ? stdout : opts.print_on_exit && isatty(2) ? stderr : nullptr;
    if (!isatty(0) || !screen_out) {
        say("hoardix: error: --tui needs a terminal on standard input and output");
        return kExitUsage;
    }
    // --compare: the earlier scan read, and found counted alike, before the terminal is taken.
    EarlierScan then;
    if (!o.compare_from.empty() && (!compare_load(o, then, r, true) ||
                                    (o.import_from.empty() && !compare_alike(then, o, nullptr, r)))) {
        print_result(r);
        return r.rc;
    }
    ScanTree imported;
    std::string why;
    ImportMeta meta;
    if (!o.import_from.empty() && !read_import(o.import_from, o.switches.disk_usage, imported, why, &meta)) {
        say("hoardix: error: " + why);
        return kExitInvalidImport;
    }
    if (!o.import_from.empty() && !o.compare_from.empty() && !compare_alike(then, o, &meta, r)) {
        print_result(r);
        return r.rc;
    }
    std::setlocale(LC_ALL, "");
    catch_stop_signals();
    TuiTerminal term;
    if (!term.open(screen_out, stdin, g_theme)) {
        say("hoardix: error: --tui cannot use this terminal (TERM is unknown or unset)");
        return kExitUsage;
    }
    ScreenScanner scanner(term);
    std::shared_ptr<ScanTree> tree;
    std::string path = o.path;
    const bool is_import = !o.import_from.empty();
    if (is_import) {
        path = imported.nodes[0].name;
        tree = std::make_shared<ScanTree>(std::move(imported));
    } else {
        BrowseScan s = scanner(o.path, o.switches);
        if (s.stopped || !s.error.empty()) {
            term.close();
            if (!s.error.empty() && !g_stop_signal) say(s.error);
            return g_stop_signal ? end_by_signal() : s.error.empty() ? kExitOk : kExitCannot;
        }
        tree = std::make_shared<ScanTree>(std::move(s.tree));
    }
    Browser browser(tree, path, o.switches, std::ref(scanner), is_import);
    browser.sort(o.sort);  // --sort and --reverse, as --list takes them
    std::unique_ptr<ChangeColumn> change;
    const auto order_by_change = [&] {
        browser.set_listing_order([&](Listing& l) {
            if (change->counts_as(browser.switches().disk_usage)) change->reorder(l);
        });
    };
    if (!o.compare_from.empty()) {
        change = std::make_unique<ChangeColumn>(std::make_shared<const ScanTree>(std::move(then.tree)), path,
                                                o.switches.disk_usage, compared_with(o, then));
        change->sort_by(o.change_order);
        order_by_change();
    }
    // The export holds both sizes: a switches between them by reading it again.
    const TuiReimport reimport = [&](const ScanSwitches& switches, std::string& said) {
        ScanTree t;
        if (!read_import(o.import_from, switches.disk_usage, t, said)) return false;
        const std::string root = t.nodes[0].name;
        browser = Browser(std::make_shared<ScanTree>(std::move(t)), root, switches, std::ref(scanner), true);
        if (change) order_by_change();
        return true;
    };
    const int ended = browse(term, browser, opts, is_import ? reimport : TuiReimport(), change.get());
    term.close();
    if (ended < 0) return end_by_signal();
    if (opts.print_on_exit) std::printf("%s\n", browser.view().listing->path.c_str());
    return kExitOk;
}
