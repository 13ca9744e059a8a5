#include "app/gui_actions.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/compare_report.h"
#include "app/display_text.h"
#include "app/exclude_field.h"
#include "app/report_cache.h"
#include "app/report_history.h"
#include "scan/result.h"
#include "app/run_command.h"
#include "app/scan_window.h"
#include "app/selftest.h"
#include "app/window_clipboard.h"
#include "app/window_listing.h"
#include "app/window_opener.h"
#include "archive/child_process.h"
#include "app/window_widgets.h"
#include "base/exit_status.h"
#include "scan/read_failures.h"
#include "scan/scan_parallel.h"
#include "scan/scan_progress.h"
#include "scan/text_format.h"

namespace {

const size_t kSummaryMax = 110;

void echo(WindowSession& s, const std::vector<std::string>& lines, FILE* to) {
    if (!lines.empty()) s.echo.push_back(EchoLines{to, lines});
}

void append_shown(std::string& text, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
        append_display(text, l);
        text += '\n';
    }
}

// Repaints the status line alone: the rest of the window waits for the scan.
void show_progress(long dirs, int64_t bytes) {
    char size[32];
    human(bytes, size);
    std::string text = fmt("scanning: %ld dirs, %s so far", dirs, size);
    if (text == g_status_label->label) return;
    g_status_label->label = text;
    const GtkLabel& l = *g_status_label;
    XClearArea(g_display, g_window, l.x0, l.y0, static_cast<unsigned>(l.x1 - l.x0),
               static_cast<unsigned>(l.y1 - l.y0), False);
    g_status_label->draw();
    XFlush(g_display);
}

std::string field(const GtkEntry* e, const char* fallback) {
    std::string v = trim(e->text);
    return v.empty() ? fallback : v;
}

// The Directory field names a path, whatever it starts or ends with.
std::string directory_field() { return g_dir_entry->text.empty() ? std::string(".") : g_dir_entry->text; }

// What the switches' boxes and the Exclude field ask the next scan to count.
ScanSwitches form_switches() {
    ScanSwitches s;
    s.disk_usage = g_disk_usage_check->checked;
    s.no_follow = g_no_follow_check->checked;
    s.one_file_system = g_one_fs_check->checked;
    s.excludes = exclude_field_patterns(g_exclude_entry->text);
    return s;
}

// The switches' boxes alone; Exclude keeps what was typed into it.
void show_boxes(const ScanSwitches& s) {
    g_disk_usage_check->set_checked(s.disk_usage);
    g_no_follow_check->set_checked(s.no_follow);
    g_one_fs_check->set_checked(s.one_file_system);
}

// The form shows what a report's scan counted, as Directory shows its path.
void show_switches(const ScanSwitches& s) {
    show_boxes(s);
    if (exclude_field_patterns(g_exclude_entry->text) != s.excludes) g_exclude_entry->set_text(exclude_field_text(s.excludes));
}

bool same_switches(const ScanSwitches& a, const ScanSwitches& b) {
    return a.disk_usage == b.disk_usage && a.no_follow == b.no_follow && a.one_file_system == b.one_file_system &&
           a.excludes == b.excludes;
}

// The report choices of the form, through the run command's own parser;
// true when r holds the outcome instead (a rejected option).
bool form_options(RunOptions& o, Result& r) {
    std::vector<std::string> args = {"-n", field(g_top_entry, "10"), "--min-size", field(g_minsize_entry, "0"),
                                     "--depth", field(g_depth_entry, "2")};
    if (g_tree_check->checked) args.push_back("--tree");
    o.fill_dir_list = false;
    if (run_parse(args, o, r)) return true;
    o.switches = form_switches();
    return false;
}

std::shared_ptr<const ReportView> make_view(const Result& r, ReportLines* lines) {
    auto v = std::make_shared<ReportView>();
    if (lines && std::find(lines->unread.begin(), lines->unread.end(), 1) != lines->unread.end()) {
        std::vector<std::string> out = r.out;
        for (size_t i = 0; i < out.size() && i < lines->unread.size(); ++i)
            if (lines->unread[i]) out[i] = mark_unread_line(out[i]);
        append_shown(v->text, out);
    } else {
        append_shown(v->text, r.out);
    }
    append_shown(v->text, r.err);
    if (lines) {
        v->bars.assign(lines->shares.begin(), lines->shares.end());
        v->dirs = std::make_shared<const std::vector<std::string>>(std::move(lines->paths));
    }
    std::string summary = !r.err.empty() ? r.err.back() : !r.out.empty() ? r.out.front() : std::string();
    v->summary = sanitize_display(summary.substr(0, kSummaryMax));
    return v;
}

void show_view(WindowSession& s, const ReportView& v) {
    if (s.listing_shown) hide_listing(s);
    g_view->set_text(v.text);
    g_view->line_bars = v.bars;
    s.line_dirs = v.dirs;
    g_summary_label->label = v.summary;
}

// What the status line adds when some directories of the report could not be read.
std::string unread_count_text(size_t n) {
    if (n == 0) return std::string();
    return n == 1 ? std::string("; 1 directory could not be read") : fmt("; %zu directories could not be read", n);
}

std::string where(const ScanTree& t, int64_t at, const std::string& path) {
    return at >= 0 ? place_status(t, static_cast<uint32_t>(at), path) : path + ": not in the tree";
}

// A refusal or a failure that leaves the report shown as it is: said in the
// status line, and when it is an error of the run command's kind, in the
// summary line and on the console as well.
void say_refused(WindowSession& s, const std::string& text) {
    g_status_label->label = sanitize_display(text);
    if (text.compare(0, 8, "hoardix:") != 0) return;
    g_summary_label->label = sanitize_display(text.substr(0, kSummaryMax));
    echo(s, {text}, stderr);
}

// True (and said) when the scan of path could not even open it.
bool root_refused(WindowSession& s, const ScanTree& t, const std::string& path) {
    const std::string failed = scan_root_error(t, path);
    if (failed.empty()) return false;
    say_refused(s, failed);
    return true;
}

// Shows the report of path from tree; echoed on the console when asked.
void show_report(WindowSession& s, const std::shared_ptr<ScanTree>& tree, const std::string& path, bool echo_it,
                 const std::string& status) {
    Result r;
    RunOptions o;
    if (form_options(o, r)) {
        show_result(s, r, fmt("scan: rc %d", r.rc));
        return;
    }
    int64_t at = scan_tree_find(*tree, path);
    const uint32_t node = static_cast<uint32_t>(at);
    std::shared_ptr<const ReportView> view = at >= 0 && !echo_it ? s.reports.find(tree, node, path, o) : nullptr;
    if (!view) {
        ReportLines lines;
        if (at >= 0) run_report(r, *tree, node, path, o, &lines);
        if (echo_it) {
            echo(s, r.out, stdout);
            echo(s, r.err, stderr);
            // As the console names them, after the report.
            Result unread;
            if (at >= 0) name_unread_dirs(unread, unread_dirs(*tree, node, path));
            echo(s, unread.err, stderr);
        }
        view = make_view(r, &lines);
        if (at >= 0) s.reports.keep(tree, node, path, o, view);
    }
    show_view(s, *view);
    s.scan_shown = true;
    std::string said = status.empty() ? where(*tree, at, path) : status;
    if (at >= 0) said += unread_count_text(count_unread_dirs(*tree, static_cast<uint32_t>(at)));
    g_status_label->label = sanitize_display(said);
}

// Scans path away from the event loop; false when the scan was stopped (the
// status line then says so) or the window was closed meanwhile.
bool scan_away(const std::string& path, const ScanSwitches& switches, ScanTree& out) {
    std::atomic<bool> stop{false};
    std::atomic<long> dirs{0};
    std::atomic<int64_t> bytes{0};
    ScanOptions opt;
    opt.switches = switches;
    opt.keep_entries = true;  // the listing shows files too
    opt.cancel = &stop;
    opt.progress = [&](const ScanProgress& p) {
        dirs = p.dirs;
        bytes = p.bytes;
    };
    const std::string label = g_scan_button->label;
    g_scan_button->label = "Stop";
    // The frame that shows "Stop" is drawn once the scan is under way, not before it.
    bool stop_shown = false;
    gui_run_busy([&] { out = scan_totalled(path.c_str(), scan_thread_count(), opt); }, stop, [&] {
        if (stop_shown) {
            show_progress(dirs, bytes);
            return;
        }
        draw_all();
        stop_shown = true;
    });
    g_scan_button->label = label;
    if (!stop) return true;
    g_status_label->label = fmt("scan stopped after %ld dirs", dirs.load());
    return false;
}

// The scan of path joins the tree in memory when it lies inside it and
// counted the same way. Sizes on disk are not grafted: a file linked from
// both sides of the subtree's edge would count twice.
std::shared_ptr<ScanTree> adopt(WindowSession& s, const std::string& path, const ScanSwitches& switches, ScanTree t) {
    const ShownReport* cur = s.history.current();
    if (cur && cur->tree && same_switches(cur->switches, switches) && !switches.disk_usage) {
        int64_t at = scan_tree_find(*cur->tree, path);
        if (at >= 0 && cur->tree->nodes[static_cast<size_t>(at)].opened) {
            if (at == 0) {  // the whole tree again: the old one's entries go away from here
                t.nodes[0].name = cur->tree->nodes[0].name;
                std::swap(*cur->tree, t);
                s.released.release(std::move(t));
            } else {
                scan_tree_graft(*cur->tree, static_cast<uint32_t>(at), std::move(t));
            }
            s.reports.forget(cur->tree.get());
            return cur->tree;
        }
    }
    return std::make_shared<ScanTree>(std::move(t));
}

// Shows a report of the history: from its tree, or scanned again.
void show_again(WindowSession& s, const ShownReport& r) {
    g_dir_entry->set_text(r.path);
    show_switches(r.switches);
    if (r.tree) {
        show_report(s, r.tree, r.path, false, std::string());
        return;
    }
    ScanTree t;
    if (!scan_away(r.path, r.switches, t) || root_refused(s, t, r.path)) return;
    std::shared_ptr<ScanTree> tree = std::make_shared<ScanTree>(std::move(t));
    // The shown report gets a tree again: its own was let go.
    if (ShownReport* cur = s.history.current()) cur->tree = tree;
    show_report(s, tree, r.path, false, std::string());
}


// The scanner the browser hands its scans to: away from the event loop,
// with the files kept; a root that cannot be scanned is said as Scan says it.
BrowseScanner window_scanner(WindowSession& s) {
    return [&s](const std::string& path, const ScanSwitches& switches) {
        BrowseScan b;
        if (!scan_away(path, switches, b.tree)) {
            b.stopped = true;
            return b;
        }
        b.error = scan_root_error(b.tree, path);
        if (!b.error.empty()) s.scan_refusal = b.error;
        return b;
    };
}

// A browser of tree from the directory at path on.
void start_browsing(WindowSession& s, const std::shared_ptr<ScanTree>& tree, const std::string& path,
                    const ScanSwitches& switches) {
    s.browser.reset(new Browser(tree, path, switches, window_scanner(s)));
    s.listing_left = false;
    if (std::shared_ptr<ChangeColumn> c = s.change) {
        const Browser* b = s.browser.get();
        s.browser->set_listing_order([c, b](Listing& l) {
            if (c->counts_as(b->switches().disk_usage)) c->reorder(l);
        });
    }
}

// Runs a browser operation that may scan: a root it could not scan is said
// in the status line (and the summary and console) in the run command's words.
template <class Step>
BrowseView browse_step(WindowSession& s, Step step) {
    s.scan_refusal.clear();
    BrowseView v = step();
    if (!s.scan_refusal.empty()) v.status = s.scan_refusal;
    return v;
}

// Min size of the form, which the listing hides smaller entries by; 0 when it does not parse.
int64_t form_min_size() {
    RunOptions o;
    Result r;
    return form_options(o, r) ? 0 : o.min_size;
}

void show_browsed(WindowSession& s, const BrowseView& v) {
    const bool refused = !s.scan_refusal.empty();
    show_place(s, form_min_size());
    if (refused) say_refused(s, s.scan_refusal);
    s.scan_refusal.clear();
    s.scan_shown = true;
    s.listing_left = false;
    g_dir_entry->set_text(v.listing->path);
    show_switches(s.browser->switches());
}

}  // namespace

void show_result(WindowSession& s, const Result& r, const std::string& status) {
    echo(s, r.out, stdout);
    echo(s, r.err, stderr);
    show_view(s, *make_view(r, nullptr));
    s.scan_shown = false;
    g_status_label->label = sanitize_display(status);
}

void show_mock(WindowSession& s, const char* status) { show_example(s, status, mock_result()); }

void show_example(WindowSession& s, const char* status, Result r) {
    std::string summary = r.out.back();
    r.out.pop_back();
    echo(s, r.out, stdout);
    echo(s, r.err, stderr);
    echo(s, {summary}, stdout);
    std::string text;
    append_shown(text, r.out);
    append_shown(text, r.err);
    append_shown(text, {summary});
    if (s.listing_shown) hide_listing(s);
    g_view->set_text(text);
    g_view->line_bars.clear();
    s.line_dirs.reset();
    s.scan_shown = false;
    g_status_label->label = status;
    g_summary_label->label = sanitize_display(summary);
}

void print_echo(WindowSession& s) {
    if (s.echo.empty()) return;
    XSync(g_display, False);
    for (const EchoLines& e : s.echo) print_lines(e.lines, e.to);
    s.echo.clear();
}

bool run_gui_action(WindowSession& s) {
    Result r;
    RunOptions o;
    if (form_options(o, r)) {
        show_result(s, r, fmt("scan: rc %d", r.rc));
        return true;
    }
    const std::string path = directory_field();
    ScanTree t;
    if (!scan_away(path, o.switches, t)) return false;
    // The report before stays, and so does its tree: only the lines say what failed.
    if (root_refused(s, t, path)) return false;
    if (t.incomplete) {  // no counts to keep: the run command's message alone
        run_report(r, t, 0, path, o);
        show_result(s, r, fmt("scan: rc %d", r.rc));
        return true;
    }
    std::shared_ptr<ScanTree> tree = adopt(s, path, o.switches, std::move(t));
    if (s.listing_shown) hide_listing(s);
    s.browser.reset();
    s.history.add(ShownReport{tree, path, o.switches});
    show_report(s, tree, path, true, "scan: rc 0");
    return true;
}

void run_selftest_action(WindowSession& s) {
    Result r = selftest_result();
    show_result(s, r, fmt("selftest: rc %d", r.rc));
}

std::string line_directory(const WindowSession& s, int line) {
    if (!s.line_dirs || line < 0 || static_cast<size_t>(line) >= s.line_dirs->size()) return std::string();
    return (*s.line_dirs)[static_cast<size_t>(line)];
}

void open_line(WindowSession& s, int line) {
    const ShownReport* cur = s.history.current();
    std::string path = line_directory(s, line);
    if (!cur || !cur->tree || path.empty()) {
        say_refused(s, "open: this line names no directory");
        return;
    }
    start_browsing(s, cur->tree, path, cur->switches);
    show_browsed(s, s.browser->view());
}

void open_entry(WindowSession& s, size_t entry) {
    if (!s.browser) return;
    show_browsed(s, s.browser->open(entry));
}

void go_up(WindowSession& s) {
    if (s.listing_shown) {
        show_browsed(s, browse_step(s, [&] { return s.browser->up(); }));
        return;
    }
    const ShownReport* cur = s.history.current();
    if (!cur || !cur->tree) {
        say_refused(s, "up: no report shown yet");
        return;
    }
    // From the report's own directory, which stays shown when there is nothing above it to show.
    start_browsing(s, cur->tree, cur->path, cur->switches);
    const std::shared_ptr<const Listing> before = s.browser->view().listing;
    const BrowseView v = browse_step(s, [&] { return s.browser->up(); });
    if (v.listing == before) {
        s.browser.reset();
        s.scan_refusal.clear();
        say_refused(s, v.status);
        return;
    }
    show_browsed(s, v);
}

void go_back(WindowSession& s) {
    if (s.listing_shown && s.browser->view().can_back) {
        show_browsed(s, browse_step(s, [&] { return s.browser->back(); }));
        return;
    }
    if (s.listing_shown) {  // before the first listing: the report it was opened from
        if (const ShownReport* r = s.history.current()) {
            hide_listing(s);
            s.listing_left = true;
            show_again(s, *r);
            return;
        }
    }
    if (const ShownReport* r = s.history.back())
        show_again(s, *r);
    else
        say_refused(s, "back: no earlier report");
}

void go_forward(WindowSession& s) {
    if (s.listing_shown) {
        if (!s.browser->view().can_forward) {
            say_refused(s, "forward: no later listing");
            return;
        }
        show_browsed(s, browse_step(s, [&] { return s.browser->forward(); }));
        return;
    }
    if (s.browser && s.listing_left && !s.history.can_forward()) {
        show_browsed(s, s.browser->view());
        return;
    }
    if (const ShownReport* r = s.history.forward())
        show_again(s, *r);
    else
        say_refused(s, "forward: no later report");
}

void toggle_listing(WindowSession& s) {
    if (s.listing_shown) {
        const Listing& l = *s.browser->view().listing;
        std::shared_ptr<ScanTree> tree = s.browser->tree();
        s.history.add(ShownReport{tree, l.path, s.browser->switches()});
        hide_listing(s);
        s.listing_left = true;
        g_dir_entry->set_text(l.path);
        show_report(s, tree, l.path, false, std::string());
        return;
    }
    const ShownReport* cur = s.history.current();
    if (!s.scan_shown || !cur || !cur->tree) {
        say_refused(s, "listing: no scan shown yet");
        return;
    }
    start_browsing(s, cur->tree, cur->path, cur->switches);
    show_browsed(s, s.browser->view());
}

void report_choices_changed(WindowSession& s) {
    if (!s.scan_shown) return;
    if (s.listing_shown) {
        toggle_listing(s);
        return;
    }
    if (const ShownReport* cur = s.history.current())
        if (cur->tree) show_report(s, cur->tree, cur->path, false, std::string());
}

std::string current_directory(const WindowSession& s) {
    if (s.listing_shown) {
        const BrowseView& v = s.browser->view();
        const Listing& l = *v.listing;
        if (l.entries.empty() || !l.entries[v.selected].dir) return l.path;
        return l.path + (l.path.back() == '/' ? "" : "/") + l.entries[v.selected].name;
    }
    std::string d = line_directory(s, g_view->current_line());
    if (!d.empty()) return d;
    const ShownReport* cur = s.history.current();
    return cur ? cur->path : std::string();
}

void copy_current_directory(WindowSession& s, unsigned long time) {
    const std::string d = current_directory(s);
    if (d.empty()) {
        say_refused(s, "copy: no directory here");
        return;
    }
    clipboard_offer(g_display, g_window, d, static_cast<Time>(time));
    // Another client may hold the selection with a later time: then nothing was copied.
    if (XGetSelectionOwner(g_display, XInternAtom(g_display, "CLIPBOARD", False)) != g_window) {
        say_refused(s, "copy: the clipboard could not be taken");
        return;
    }
    g_status_label->label = sanitize_display("copied: " + d);
}

void open_current_directory(WindowSession& s) {
    const std::string d = current_directory(s);
    if (d.empty()) {
        say_refused(s, "open: no directory here");
        return;
    }
    opener_start(g_display, g_window, d);
    g_status_label->label = sanitize_display("opening: " + d);
}

void show_opener_status(int status) {
    if (status == 0) return;
    g_status_label->label = status == kelvowrap::kRunCannotExec
                                ? std::string("open: no file manager opener found (xdg-open)")
                                : fmt("open: the opener ended with status %d", status);
}

namespace {

std::shared_ptr<ChangeColumn> g_preset_change;  // from the command line to the window's session

}  // namespace

bool parse_window_preset(const std::vector<std::string>& args, RunOptions& o, Result& r) {
    if (run_parse(args, o, r)) return true;
    if (!o.export_to.empty() || !o.import_from.empty()) {
        r.err.push_back(fmt("hoardix: error: the window does not take %s: it is a console option",
                            o.export_to.empty() ? "--import" : "--export"));
        r.rc = kExitUsage;
        return true;
    }
    if (!run_read_exclude_files(o, r)) return true;
    if (o.compare_from.empty()) return false;
    // Read, and found counted as the form's switches count, before the window opens.
    EarlierScan then;
    if (!compare_load(o, then, r, true) || !compare_alike(then, o, nullptr, r)) return true;
    g_preset_change = std::make_shared<ChangeColumn>(std::make_shared<const ScanTree>(std::move(then.tree)), o.path,
                                                     o.switches.disk_usage, compared_with(o, then));
    g_preset_change->sort_by(o.change_order);
    // The form's report is the table it always was; the comparison is the listing's.
    o.compare_from.clear();
    o.change_order_given = false;
    return false;
}

std::shared_ptr<ChangeColumn> take_preset_change() { return std::move(g_preset_change); }

void preset_form(const RunOptions& o) {
    if (o.path_given) g_dir_entry->set_text(o.path);
    if (!o.top_text.empty()) g_top_entry->set_text(o.top_text);
    if (!o.min_size_text.empty()) g_minsize_entry->set_text(o.min_size_text);
    if (!o.depth_text.empty()) g_depth_entry->set_text(o.depth_text);
    if (o.tree) g_tree_check->set_checked(true);
    show_switches(o.switches);
}

void switches_changed(WindowSession& s) {
    if (!s.scan_shown || run_gui_action(s)) return;
    // Stopped or refused: the report before stays, and the boxes say again
    // how it was counted. Patterns typed into Exclude wait for the next Scan as ever.
    if (const ShownReport* cur = s.history.current()) show_boxes(cur->switches);
}

void toggle_listing_mark(WindowSession& s, size_t entry) {
    if (!s.browser || !s.listing_shown) return;
    s.browser->toggle_mark(entry);
    show_listing(s, s.browser->view(), form_min_size());
}

bool plan_listing_removal(WindowSession& s, RemovalAction action, RemovalPlan& plan) {
    if (!s.browser || !s.listing_shown) {
        say_refused(s, "remove: only from a listing (Ctrl+L shows it)");
        return false;
    }
    plan = s.browser->plan_removal(action);
    if (!plan.offered) say_refused(s, plan.why_not);
    return plan.offered;
}

RemovalPlan carry_out_listing_removal(WindowSession& s, const RemovalPlan& plan) {
    RemovalReport r;
    browse_step(s, [&] {
        r = s.browser->carry_out(plan);
        return s.browser->view();
    });
    // Reports worked out from the tree before are not what it holds now.
    s.reports.forget(s.browser->tree().get());
    show_place(s, form_min_size());
    g_status_label->label = sanitize_display(r.status);
    // The console lists every entry left where it was, the status line the first.
    if (!r.errors.empty()) echo(s, r.errors, stderr);
    return r.erase_instead;
}
