#include "app/gui_actions.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/display_text.h"
#include "scan/result.h"
#include "app/run_command.h"
#include "scan/scan_progress.h"
#include "app/window_widgets.h"
#include "app/selftest.h"
#include "scan/text_format.h"

namespace {

const size_t kSummaryMax = 110;

void append_shown(std::string& text, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) text += sanitize_display(l) + "\n";
}


// Repaints the status line alone: the rest of the window waits for the scan.
void show_progress(const ScanProgress& p) {
    char size[32];
    human(p.bytes, size);
    g_status_label->label = fmt("scanning: %ld dirs, %s so far", p.dirs, size);
    const GtkLabel& l = *g_status_label;
    XClearArea(g_display, g_window, l.x0, l.y0, static_cast<unsigned>(l.x1 - l.x0),
               static_cast<unsigned>(l.y1 - l.y0), False);
    g_status_label->draw();
}

std::string field(const GtkEntry* e, const char* fallback) {
    std::string v = trim(e->text);
    return v.empty() ? fallback : v;
}

}  // namespace

void show_result(const Result& r, const std::string& status) {
    print_lines(r.out, stdout);
    print_lines(r.err, stderr);
    std::string text;
    append_shown(text, r.out);
    append_shown(text, r.err);
    g_view->set_text(text);
    g_status_label->label = sanitize_display(status);
    std::string summary = !r.err.empty() ? r.err.back() : !r.out.empty() ? r.out.front() : std::string();
    g_summary_label->label = sanitize_display(summary.substr(0, kSummaryMax));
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
    g_status_label->label = status;
    g_summary_label->label = sanitize_display(summary);
}

void run_gui_action() {
    std::vector<std::string> args = {field(g_dir_entry, "."), "-n", field(g_top_entry, "10"), "--min-size",
                                     field(g_minsize_entry, "0"), "--depth", field(g_depth_entry, "2")};
    if (g_tree_check->checked) args.push_back("--tree");
    scan_progress_hook() = show_progress;
    Result r = logic_run(args);
    scan_progress_hook() = nullptr;
    show_result(r, fmt("scan: rc %d", r.rc));
}

void run_selftest_action() {
    Result r = selftest_result();
    show_result(r, fmt("selftest: rc %d", r.rc));
}
