/*
 * Takes the framework options out of the run command's argument list before that command parses
 * the rest. One pass rejects window options and logging, checks the interval, notes the verbosity
 * and collects the leftovers. The caller's list is replaced only after the whole pass succeeds, so
 * an error leaves it as it was.
 */
#include "app/console_check.h"

#include <cmath>
#include <cstdlib>

#include "scan/text_format.h"
#include "base/exit_status.h"
#include "framework/ql_options.h"

namespace {

const char* const gui_opts[] = {"--theme", "--geometry", "--fullscreen", "--screenshot"};

// Always returns true, so that a caller can report an error and finish the command in one return
// statement.
bool fail(Result& r, std::string msg) {
    r.err.push_back(std::move(msg));
    r.rc = kExitUsage;
    return true;
}

// Accepts a finite number above zero that fills the whole text: "2.5" passes, while "", "5s", "0",
// "nan" and "inf" fail. On failure out keeps its old value.
bool valid_interval(const std::string& v, double& out) {
    const char* s = v.c_str();
    char* end = nullptr;
    double d = std::strtod(s, &end);
    if (end == s || *end != '\0' || std::isnan(d) || d > 1e308 || !(d > 0)) return false;
    out = d;
    return true;
}

}  // namespace

bool console_precheck_logic(std::vector<std::string>& args, Result& r) {
    bool asked = false;
    for (const std::string& a : args)
        if (a == "--help" || a == "-h" || a == "--version") asked = true;

    double interval = 5.0;
    int verbosity = 0;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        for (const char* g : gui_opts)
            if (ql_option_matches(a.c_str(), g)) return fail(r, fmt("hoardix: error: console-only app: GUI option %s is not supported", g));
        if (ql_option_matches(a.c_str(), "--logging")) {
            bool inline_value = a.size() > 9 && a[9] == '=';
            bool has = inline_value || i + 1 < args.size();
            std::string v = inline_value ? a.substr(10) : (has ? args[i + 1] : std::string());
            if (!has || v.empty()) return fail(r, "hoardix: error: --logging needs a file");
            return fail(r, "hoardix: error: --logging not supported by this app: one-shot scan/report on a user-supplied path; no time series");
        }
        // The name is 10 characters long, so "--interval=3" has '=' at index 10 and its value from
        // index 11.
        if (ql_option_matches(a.c_str(), "--interval")) {
            bool inline_value = a.size() > 10 && a[10] == '=';
            if (!inline_value && i + 1 >= args.size())
                return fail(r, "hoardix: error: --interval needs a value (seconds > 0)");
            std::string v = inline_value ? a.substr(11) : args[i + 1];
            if (!valid_interval(v, interval))
                return fail(r, fmt("hoardix: error: invalid --interval '%s' (want seconds > 0)", v.c_str()));
            // Skips the separate value, so it is not taken for an argument of the run command.
            if (!inline_value) ++i;
            continue;
        }
        if (a == "--verbose") {
            verbosity = 1;
            continue;
        }
        if (a == "--quiet") {
            verbosity = -1;
            continue;
        }
        rest.push_back(a);
    }
    args = rest;

    // Runs after the loop, so a rejected option wins over --version. Whichever of version and help
    // comes first decides; help stays in args for the run command.
    if (asked) {
        for (const std::string& a : args) {
            if (a == "--version") {
                r.out.push_back("hoardix 0.1.0");
                return true;
            }
            if (a == "--help" || a == "-h") return false;
        }
    }
    if (verbosity == 1)
        r.err.push_back(fmt("hoardix: console options: logging=%s interval=%gs verbosity=1", "off", interval));
    return false;
}
