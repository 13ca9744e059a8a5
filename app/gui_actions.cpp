#include "app/gui_actions.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/display_text.h"
#include "app/report_history.h"
#include "scan/result.h"
#include "app/run_command.h"
#include "app/scan_window.h"
#include "app/selftest.h"
#include "app/window_clipboard.h"
#include "app/window_opener.h"
#include "archive/child_process.h"
#include "app/window_widgets.h"
#include "scan/scan_parallel.h"
#include "scan/scan_progress.h"
#include "scan/text_format.h"

namespace {

const size_t kSummaryMax = 110;

ReportHistory g_history;
std::vector<std::string> g_line_dirs;  // per line of the view, its directory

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

// The report choices of the form, through the run command's own parser;
// true when r holds the outcome instead (a rejected option).
bool form_options(RunOptions& o, Result& r) {
    std::vector<std::string> args = {"-n", field(g_top_entry, "10"), "--min-size", field(g_minsize_entry, "0"),
                                     "--depth", field(g_depth_entry, "2")};
    if (g_tree_check->checked) args.push_back("--tree");
    o.fill_dir_list = false;
    return run_parse(args, o, r);
}

void show_text(const Result& r, ReportLines* lines) {
    std::string text;
    append_shown(text, r.out);
    append_shown(text, r.err);
    g_view->set_text(std::move(text));
    g_view->line_bars.clear();
    g_line_dirs.clear();
    if (lines) {
        g_view->line_bars.assign(lines->shares.begin(), lines->shares.end());
        g_line_dirs = std::move(lines->paths);
    }
    std::string summary = !r.err.empty() ? r.err.back() : !r.out.empty() ? r.out.front() : std::string();
    g_summary_label->label = sanitize_display(summary.substr(0, kSummaryMax));
}

std::string where(const ScanTree& t, int64_t at, const std::string& path) {
    char part[32], whole[32];
    human(at >= 0 ? t.nodes[static_cast<size_t>(at)].bytes : 0, part);
    human(t.nodes[0].bytes, whole);
    return fmt("%s: %s of %s scanned", path.c_str(), part, whole);
}

// Shows the report of path from tree; echoed on the console when asked.
void show_report(const ScanTree& tree, const std::string& path, bool echo, const std::string& status) {
    Result r;
    RunOptions o;
    if (form_options(o, r)) {
        show_result(r, fmt("scan: rc %d", r.rc));
        return;
    }
    int64_t at = scan_tree_find(tree, path);
    ReportLines lines;
    if (at >= 0) run_report(r, tree, static_cast<uint32_t>(at), path, o, &lines);
    if (echo) {
        print_lines(r.out, stdout);
        print_lines(r.err, stderr);
    }
    show_text(r, &lines);
    g_status_label->label = sanitize_display(status.empty() ? where(tree, at, path) : status);
}

// Scans path away from the event loop; false when the scan was stopped (the
// status line then says so) or the window was closed meanwhile.
bool scan_away(const std::string& path, ScanTree& out) {
    std::atomic<bool> stop{false};
    std::atomic<long> dirs{0};
    std::atomic<int64_t> bytes{0};
    ScanOptions opt;
    opt.cancel = &stop;
    opt.progress = [&](const ScanProgress& p) {
        dirs = p.dirs;
        bytes = p.bytes;
    };
    const std::string label = g_scan_button->label;
    g_scan_button->label = "Stop";
    draw_all();
    gui_run_busy([&] { out = scan_totalled(path.c_str(), scan_thread_count(), opt); }, stop,
                 [&] { show_progress(dirs, bytes); });
    g_scan_button->label = label;
    if (!stop) return true;
    g_status_label->label = fmt("scan stopped after %ld dirs", dirs.load());
    return false;
}

// The scan of path joins the tree in memory when it lies inside it.
std::shared_ptr<ScanTree> adopt(const std::string& path, ScanTree t) {
    const ShownReport* cur = g_history.current();
    if (cur && cur->tree) {
        int64_t at = scan_tree_find(*cur->tree, path);
        if (at >= 0 && cur->tree->nodes[static_cast<size_t>(at)].opened) {
            scan_tree_graft(*cur->tree, static_cast<uint32_t>(at), std::move(t));
            return cur->tree;
        }
    }
    return std::make_shared<ScanTree>(std::move(t));
}

// Shows a report of the history: from its tree, or scanned again.
void show_again(const ShownReport& r) {
    g_dir_entry->set_text(r.path);
    if (r.tree) {
        show_report(*r.tree, r.path, false, std::string());
        return;
    }
    ScanTree t;
    if (!scan_away(r.path, t)) return;
    std::shared_ptr<ScanTree> tree = std::make_shared<ScanTree>(std::move(t));
    g_history.set_tree(tree);
    show_report(*tree, r.path, false, std::string());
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
    print_lines(r.out, stdout);
    print_lines(r.err, stderr);
    show_text(r, nullptr);
    g_status_label->label = sanitize_display(status);
}

void show_mock(const char* status) {
    Result r = mock_result();
    std::string summary = r.out.back();
    r.out.pop_back();
    print_lines(r.out, stdout);
    print_lines(r.err, stderr);
    print_lines({summary}, stdout);
    std::string text;
    append_shown(text, r.out);
    append_shown(text, r.err);
    append_shown(text, {summary});
    g_view->set_text(text);
    g_view->line_bars.clear();
    g_line_dirs.clear();
    g_status_label->label = status;
    g_summary_label->label = sanitize_display(summary);
}

void run_gui_action() {
    Result r;
    RunOptions o;
    if (form_options(o, r)) {
        show_result(r, fmt("scan: rc %d", r.rc));
        return;
    }
    const std::string path = directory_field();
    ScanTree t;
    if (!scan_away(path, t)) return;
    if (t.incomplete) {  // no counts to keep: the run command's message alone
        run_report(r, t, 0, path, o);
        show_result(r, fmt("scan: rc %d", r.rc));
        return;
    }
    std::shared_ptr<ScanTree> tree = adopt(path, std::move(t));
    g_history.add(ShownReport{tree, path});
    show_report(*tree, path, true, "scan: rc 0");
}

void run_selftest_action() {
    Result r = selftest_result();
    show_result(r, fmt("selftest: rc %d", r.rc));
}

std::string line_directory(int line) {
    if (line < 0 || static_cast<size_t>(line) >= g_line_dirs.size()) return std::string();
    return g_line_dirs[static_cast<size_t>(line)];
}

void open_line(int line) {
    const ShownReport* cur = g_history.current();
    std::string path = line_directory(line);
    if (!cur || !cur->tree || path.empty()) return;
    std::shared_ptr<ScanTree> tree = cur->tree;
    g_history.add(ShownReport{tree, path});
    g_dir_entry->set_text(path);
    show_report(*tree, path, false, std::string());
}

void go_up() {
    const ShownReport* cur = g_history.current();
    if (!cur) return;
    const std::string path = cur->path;
    std::shared_ptr<ScanTree> tree = cur->tree;
    int64_t at = tree ? scan_tree_find(*tree, path) : -1;
    if (at > 0) {
        const ScanNode& n = tree->nodes[static_cast<size_t>(at)];
        std::string up = path.substr(0, path.size() - n.name.size() - 1);
        g_history.add(ShownReport{tree, up});
        g_dir_entry->set_text(up);
        show_report(*tree, up, false, std::string());
        return;
    }
    std::string up = parent_path(path);
    if (up.empty()) {
        g_status_label->label = sanitize_display(fmt("%s: nothing above it", path.c_str()));
        return;
    }
    ScanTree t;
    if (!scan_away(up, t)) return;
    tree = std::make_shared<ScanTree>(std::move(t));
    g_history.add(ShownReport{tree, up});
    g_dir_entry->set_text(up);
    char size[32];
    human(tree->nodes[0].bytes, size);
    show_report(*tree, up, false,
                fmt("%s: %s scanned afresh, above the last scan's %s", up.c_str(), size, path.c_str()));
}

void go_back() {
    if (const ShownReport* r = g_history.back()) show_again(*r);
}

void go_forward() {
    if (const ShownReport* r = g_history.forward()) show_again(*r);
}

std::string current_directory() {
    std::string d = line_directory(g_view->current_line());
    if (!d.empty()) return d;
    const ShownReport* cur = g_history.current();
    return cur ? cur->path : std::string();
}

void copy_current_directory(unsigned long time) {
    const std::string d = current_directory();
    if (d.empty()) return;
    clipboard_offer(g_display, g_window, d, static_cast<Time>(time));
    g_status_label->label = sanitize_display("copied: " + d);
}

void open_current_directory() {
    const std::string d = current_directory();
    if (d.empty()) return;
    opener_start(g_display, g_window, d);
    g_status_label->label = sanitize_display("opening: " + d);
}

void show_opener_status(int status) {
    if (status == 0) return;
    g_status_label->label = status == kelvowrap::kRunCannotExec
                                ? std::string("open: no file manager opener found (xdg-open)")
                                : fmt("open: the opener ended with status %d", status);
}
