// hoardix: which directories under a path hold the most bytes.
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/gui_actions.h"
#include "app/progress_line.h"
#include "scan/result.h"
#include "app/run_command.h"
#include "app/scan_window.h"
#include "app/selftest.h"
#include "app/tui_main.h"
#include "app/window_launch.h"
#include "archive/kelvo_commands.h"
#include "base/exit_status.h"
#include "base/std_streams.h"
#include "framework/ql_options.h"

// A report that could not be written is a failure, and says so.
static int write_failed(int err) {
    std::fprintf(stderr, "hoardix: error: cannot write the report: %s\n", std::strerror(err));
    return kExitCannot;
}

static int printed(const Result& r) {
    int err = print_result(r);
    return err ? write_failed(err) : r.rc;
}

// What the options parser printed itself (help, version, the theme list)
// is checked as a report is: a failed write is no success.
static int parser_output_written() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitOk;
    std::fprintf(stderr, "hoardix: error: cannot write to standard output: %s\n",
                 std::strerror(errno ? errno : EIO));
    return kExitCannot;
}

// A console report, with a progress line on a terminal while the scan runs.
// The report is made from the tree without the process-wide list, which
// would keep a whole path for each directory: memory past the square of
// the depth in a deep tree, for lines nobody reads after the report.
static int report_run(const std::vector<std::string>& args) {
    progress_line_start();
    Result r;
    RunOptions o;
    if (!run_parse(args, o, r)) {
        o.fill_dir_list = false;
        r = run_scan_report(o, std::move(r));
    }
    progress_line_stop();
    return printed(r);
}

int main(int argc, char** argv) {
    // Before anything else: the window may share its display connection with a sampler thread.
    XInitThreads();
    std_streams_hold_closed();

    static const std::vector<std::string> app_options = {
        "--kelvo", "--kelvo=", "--depth", "--depth=", "--logic", "--logic=",
        "--min-size", "--min-size=", "--selftest", "--selftest=", "--tree", "--tree=",
        "--disk-usage", "--disk-usage=", "--no-follow", "--no-follow=", "--one-file-system", "--one-file-system=",
        "--exclude", "--exclude=", "--exclude-from", "--exclude-from=", "--export", "--export=",
        "--import", "--import=", "--compare", "--compare=", "--list", "--list=", "--files", "--files=",
        "--types", "--types=", "--sort", "--sort=",
        "--reverse", "--reverse=", "--window", "--tui", "--print-on-exit"};
    static const std::vector<std::string> value_names = {"root_fs_free_bytes", "root_fs_used_bytes"};
    int parsed = ql_options_parse(argc, argv, "hoardix", "1.0.0",
                                  "app options: --kelvo --depth --logic --min-size --selftest --tree --disk-usage --no-follow "
                                  "-x --one-file-system --exclude --exclude-from --export --import --compare --list --files --types --sort --reverse --window --tui --print-on-exit "
                                  "(common options come first; --logic ... is verbatim)",
                                  app_options, value_names, g_opts);
    if (parsed == kQlParseDone) return parser_output_written();
    if (parsed == kQlParseUsage) return kExitUsage;
    g_theme = g_opts.theme;

    static std::vector<char*> ql_rest;
    ql_rest.push_back(argv[0]);
    for (std::string& s : g_opts.rest) ql_rest.push_back(&s[0]);
    int count = static_cast<int>(ql_rest.size());

    if (count > 1 && std::strcmp(ql_rest[1], "--kelvo") == 0) return kelvowrap::main_dispatch(count - 1, &ql_rest[1]);
    if (count > 1 && std::strcmp(ql_rest[1], "--logic") == 0) {
        const char* cmd = count > 2 ? ql_rest[2] : "";
        if (std::strcmp(cmd, "mock") == 0) {
            Result r = mock_result();
            std::string last = r.out.back();
            r.out.pop_back();
            int err = print_result(r);
            if (!err) err = print_lines({last}, stdout);
            return err ? write_failed(err) : r.rc;
        }
        if (std::strcmp(cmd, "selftest") == 0) return printed(selftest_result());
        if (std::strcmp(cmd, "run") == 0) return report_run(std::vector<std::string>(ql_rest.begin() + 3, ql_rest.end()));
        std::fputs("hoardix: unknown logic command\n", stderr);
        return kExitUsage;
    }
    // The terminal browser, its scan set from the options after it.
    if (count > 1 && std::strcmp(ql_rest[1], "--tui") == 0)
        return tui_main(std::vector<std::string>(ql_rest.begin() + 2, ql_rest.end()));
    // The window asked for by name, its form preset with the options after it.
    if (count > 1 && std::strcmp(ql_rest[1], "--window") == 0) {
        RunOptions preset;
        Result r;
        if (parse_window_preset(std::vector<std::string>(ql_rest.begin() + 2, ql_rest.end()), preset, r)) {
            print_result(r);
            return r.rc;
        }
        leave_own_console();
        return gui_main(preset);
    }
    if (count == 1 && window_available()) {
        leave_own_console();
        return gui_main();
    }

    return report_run(std::vector<std::string>(ql_rest.begin() + 1, ql_rest.end()));
}
