#include "app/gui_actions.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/display_text.h"
#include "app/exclude_field.h"
#include "app/report_cache.h"
#include "app/report_history.h"
#include "scan/result.h"
#include "app/run_command.h"
#include "app/scan_window.h"
#include "app/selftest.h"
#include "app/window_clipboard.h"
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

ReportHistory g_history;
ReportCache g_reports;
std::shared_ptr<const std::vector<std::string>> g_line_dirs;  // per line of the view, its directory
bool g_scan_shown = false;             // the view holds a report of a scan, not the example

// What the console echoes of the last action, in the order printed.
struct EchoLines {
    FILE* to;
    std::vector<std::string> lines;
};
std::vector<EchoLines> g_echo;

void echo(const std::vector<std::string>& lines, FILE* to) {
    if (!lines.empty()) g_echo.push_back(EchoLines{to, lines});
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

void show_view(const ReportView& v) {
    g_view->set_text(v.text);
    g_view->line_bars = v.bars;
    g_line_dirs = v.dirs;
    g_summary_label->label = v.summary;
}

// What the status line adds when some directories of the report could not be read.
std::string unread_count_text(size_t n) {
    if (n == 0) return std::string();
    return n == 1 ? std::string("; 1 directory could not be read") : fmt("; %zu directories could not be read", n);
}

std::string where(const ScanTree& t, int64_t at, const std::string& path) {
    char part[32], whole[32];
    human(at >= 0 ? t.nodes[static_cast<size_t>(at)].bytes : 0, part);
    human(t.nodes[0].bytes, whole);
    return fmt("%s: %s of %s scanned", path.c_str(), part, whole);
}

// A refusal or a failure that leaves the report shown as it is: said in the
// status line, and when it is an error of the run command's kind, in the
// summary line and on the console as well.
void say_refused(const std::string& text) {
    g_status_label->label = sanitize_display(text);
    if (text.compare(0, 8, "hoardix:") != 0) return;
    g_summary_label->label = sanitize_display(text.substr(0, kSummaryMax));
    echo({text}, stderr);
}

// True (and said) when the scan of path could not even open it.
bool root_refused(const ScanTree& t, const std::string& path) {
    const std::string failed = scan_root_error(t, path);
    if (failed.empty()) return false;
    say_refused(failed);
    return true;
}

// Shows the report of path from tree; echoed on the console when asked.
void show_report(const std::shared_ptr<ScanTree>& tree, const std::string& path, bool echo_it,
                 const std::string& status) {
    Result r;
    RunOptions o;
    if (form_options(o, r)) {
        show_result(r, fmt("scan: rc %d", r.rc));
        return;
    }
    int64_t at = scan_tree_find(*tree, path);
    const uint32_t node = static_cast<uint32_t>(at);
    std::shared_ptr<const ReportView> view = at >= 0 && !echo_it ? g_reports.find(tree, node, path, o) : nullptr;
    if (!view) {
        ReportLines lines;
        if (at >= 0) run_report(r, *tree, node, path, o, &lines);
        if (echo_it) {
            echo(r.out, stdout);
            echo(r.err, stderr);
            // As the console names them, after the report.
            Result unread;
            if (at >= 0) name_unread_dirs(unread, unread_dirs(*tree, node, path));
            echo(unread.err, stderr);
        }
        view = make_view(r, &lines);
        if (at >= 0) g_reports.keep(tree, node, path, o, view);
    }
    show_view(*view);
    g_scan_shown = true;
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
std::shared_ptr<ScanTree> adopt(const std::string& path, const ScanSwitches& switches, ScanTree t) {
    const ShownReport* cur = g_history.current();
    if (cur && cur->tree && same_switches(cur->switches, switches) && !switches.disk_usage) {
        int64_t at = scan_tree_find(*cur->tree, path);
        if (at >= 0 && cur->tree->nodes[static_cast<size_t>(at)].opened) {
            scan_tree_graft(*cur->tree, static_cast<uint32_t>(at), std::move(t));
            g_reports.forget(cur->tree.get());
            return cur->tree;
        }
    }
    return std::make_shared<ScanTree>(std::move(t));
}

// Shows a report of the history: from its tree, or scanned again.
void show_again(const ShownReport& r) {
    g_dir_entry->set_text(r.path);
    show_switches(r.switches);
    if (r.tree) {
        show_report(r.tree, r.path, false, std::string());
        return;
    }
    ScanTree t;
    if (!scan_away(r.path, r.switches, t) || root_refused(t, r.path)) return;
    std::shared_ptr<ScanTree> tree = std::make_shared<ScanTree>(std::move(t));
    g_history.set_tree(tree);
    show_report(tree, r.path, false, std::string());
}

// Lexically, the directory above path: "" when there is none.
std::string parent_path(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p == "/") return std::string();
    size_t slash = p.rfind('/');
    std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    if (last == "." || last == "..") return p == "." ? std::string("..") : p + "/..";
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

}  // namespace

void show_result(const Result& r, const std::string& status) {
    echo(r.out, stdout);
    echo(r.err, stderr);
    show_view(*make_view(r, nullptr));
    g_scan_shown = false;
    g_status_label->label = sanitize_display(status);
}

void show_mock(const char* status) { show_example(status, mock_result()); }

void show_example(const char* status, Result r) {
    std::string summary = r.out.back();
    r.out.pop_back();
    echo(r.out, stdout);
    echo(r.err, stderr);
    echo({summary}, stdout);
    std::string text;
    append_shown(text, r.out);
    append_shown(text, r.err);
    append_shown(text, {summary});
    g_view->set_text(text);
    g_view->line_bars.clear();
    g_line_dirs.reset();
    g_scan_shown = false;
    g_status_label->label = status;
    g_summary_label->label = sanitize_display(summary);
}

void print_echo() {
    if (g_echo.empty()) return;
    XSync(g_display, False);
    for (const EchoLines& e : g_echo) print_lines(e.lines, e.to);
    g_echo.clear();
}

bool run_gui_action() {
    Result r;
    RunOptions o;
    if (form_options(o, r)) {
        show_result(r, fmt("scan: rc %d", r.rc));
        return true;
    }
    const std::string path = directory_field();
    ScanTree t;
    if (!scan_away(path, o.switches, t)) return false;
    // The report before stays, and so does its tree: only the lines say what failed.
    if (root_refused(t, path)) return false;
    if (t.incomplete) {  // no counts to keep: the run command's message alone
        run_report(r, t, 0, path, o);
        show_result(r, fmt("scan: rc %d", r.rc));
        return true;
    }
    std::shared_ptr<ScanTree> tree = adopt(path, o.switches, std::move(t));
    g_history.add(ShownReport{tree, path, o.switches});
    show_report(tree, path, true, "scan: rc 0");
    return true;
}

void run_selftest_action() {
    Result r = selftest_result();
    show_result(r, fmt("selftest: rc %d", r.rc));
}

std::string line_directory(int line) {
    if (!g_line_dirs || line < 0 || static_cast<size_t>(line) >= g_line_dirs->size()) return std::string();
    return (*g_line_dirs)[static_cast<size_t>(line)];
}

void open_line(int line) {
    const ShownReport* cur = g_history.current();
    std::string path = line_directory(line);
    if (!cur || !cur->tree || path.empty()) {
        say_refused("open: this line names no directory");
        return;
    }
    std::shared_ptr<ScanTree> tree = cur->tree;
    g_history.add(ShownReport{tree, path, cur->switches});
    g_dir_entry->set_text(path);
    show_report(tree, path, false, std::string());
}

void go_up() {
    const ShownReport* cur = g_history.current();
    if (!cur) {
        say_refused("up: no report shown yet");
        return;
    }
    const std::string path = cur->path;
    std::shared_ptr<ScanTree> tree = cur->tree;
    int64_t at = tree ? scan_tree_find(*tree, path) : -1;
    if (at > 0) {
        std::string up = scan_tree_parent_path(*tree, static_cast<uint32_t>(at), path);
        g_history.add(ShownReport{tree, up, cur->switches});
        g_dir_entry->set_text(up);
        show_report(tree, up, false, std::string());
        return;
    }
    std::string up = parent_path(path);
    if (up.empty()) {
        g_status_label->label = sanitize_display(fmt("%s: nothing above it", path.c_str()));
        return;
    }
    const ScanSwitches switches = form_switches();
    ScanTree t;
    if (!scan_away(up, switches, t) || root_refused(t, up)) return;
    tree = std::make_shared<ScanTree>(std::move(t));
    g_history.add(ShownReport{tree, up, switches});
    g_dir_entry->set_text(up);
    char size[32];
    human(tree->nodes[0].bytes, size);
    show_report(tree, up, false,
                fmt("%s: %s scanned afresh, above the last scan's %s", up.c_str(), size, path.c_str()));
}

void go_back() {
    if (const ShownReport* r = g_history.back())
        show_again(*r);
    else
        say_refused("back: no earlier report");
}

void go_forward() {
    if (const ShownReport* r = g_history.forward())
        show_again(*r);
    else
        say_refused("forward: no later report");
}

std::string current_directory() {
    std::string d = line_directory(g_view->current_line());
    if (!d.empty()) return d;
    const ShownReport* cur = g_history.current();
    return cur ? cur->path : std::string();
}

void copy_current_directory(unsigned long time) {
    const std::string d = current_directory();
    if (d.empty()) {
        say_refused("copy: no directory here");
        return;
    }
    clipboard_offer(g_display, g_window, d, static_cast<Time>(time));
    // Another client may hold the selection with a later time: then nothing was copied.
    if (XGetSelectionOwner(g_display, XInternAtom(g_display, "CLIPBOARD", False)) != g_window) {
        say_refused("copy: the clipboard could not be taken");
        return;
    }
    g_status_label->label = sanitize_display("copied: " + d);
}

void open_current_directory() {
    const std::string d = current_directory();
    if (d.empty()) {
        say_refused("open: no directory here");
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

bool parse_window_preset(const std::vector<std::string>& args, RunOptions& o, Result& r) {
    if (run_parse(args, o, r)) return true;
    if (!o.export_to.empty() || !o.import_from.empty()) {
        r.err.push_back(fmt("hoardix: error: the window does not take %s: it is a console option",
                            o.export_to.empty() ? "--import" : "--export"));
        r.rc = kExitUsage;
        return true;
    }
    return !run_read_exclude_files(o, r);
}

void preset_form(const RunOptions& o) {
    if (o.path_given) g_dir_entry->set_text(o.path);
    if (!o.top_text.empty()) g_top_entry->set_text(o.top_text);
    if (!o.min_size_text.empty()) g_minsize_entry->set_text(o.min_size_text);
    if (!o.depth_text.empty()) g_depth_entry->set_text(o.depth_text);
    if (o.tree) g_tree_check->set_checked(true);
    show_switches(o.switches);
}

void switches_changed() {
    if (!g_scan_shown || run_gui_action()) return;
    // Stopped or refused: the report before stays, and the boxes say again
    // how it was counted. Patterns typed into Exclude wait for the next Scan as ever.
    if (const ShownReport* cur = g_history.current()) show_boxes(cur->switches);
}
