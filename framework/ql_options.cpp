/*
 * Turns the command line into a QlOptions and puts the choices into effect. One pass over the
 * arguments handles the common options and collects the rest for the application, in order. Only
 * afterwards come the environment's theme, the render mode and the design record, since each
 * depends on what the whole command line said. Help, version, the theme list and errors end the
 * parse early, with the text already printed.
 */
#include "framework/ql_options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/ql_design.h"
#include "framework/render_mode.h"

std::string ql_options_usage(const char* app_name, const char* app_usage,
                             const std::vector<std::string>& value_names) {
    std::string u = std::string("usage: ") + app_name + " [common options] [app options]\n";
    if (app_usage && *app_usage) u += std::string(app_usage) + "\n";
    u += "common options:\n"
         "  --help                 show this help and exit 0 (no GUI)\n"
         "  --version              print app name + version and exit 0\n"
         "  --theme <name>         color theme (bare --theme lists themes, exit 0)\n"
         "  --theme=<name>         same; QUILLET_THEME env fallback, CLI wins\n"
         "  --geometry WxH         window size, 200x150..7680x4320\n"
         "  --fullscreen           fullscreen window\n"
         "  --screenshot FILE.png  capture own window after settle, then exit\n"
         "  --verbose / --quiet    log verbosity\n"
         "  --render-mode MODE     immediate|dirty|retained (default retained;\n"
         "                         QUILLET_RENDER_MODE env fallback)\n"
         "  --prerender            retained + warm caches on first frame\n";
    // An application without value names has nothing to sample, so both logging options are
    // described as unsupported, and the parser refuses them by the same test.
    if (value_names.empty()) {
        u += "  --logging/--interval   not supported by this app: one-shot file/content\n"
             "operation, no sampled state (see README)\n";
    } else {
        u += "  --logging FILE.csv     CSV log (append; header timestamp,app,event";
        for (const std::string& n : value_names) u += "," + n;
        u += ")\n";
        u += "  --interval SECONDS     logging sample interval (default 5, must be > 0)\n";
    }
    return u;
}

// The character after the name decides: "--theme" and "--theme=x" match "--theme", while
// "--themes" does not.
bool ql_option_matches(const char* arg, const char* name) {
    size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
}

namespace {

// The cursor i is shared by the main loop and value(), which moves it past an argument it
// consumes. The lists and out are references, so a Parser must not outlive the call that made it.
struct Parser {
    int argc;
    char** argv;
    const char* app_name;
    const char* app_usage;
    const std::vector<std::string>& app_options;
    const std::vector<std::string>& value_names;
    QlOptions& out;
    int i = 1;

    // Returns the usage status so that a caller can report and leave in one statement.
    int fail(const std::string& msg) const {
        std::string usage = ql_options_usage(app_name, app_usage, value_names);
        std::fprintf(stderr, "error: %s\n%s", msg.c_str(), usage.c_str());
        return kQlParseUsage;
    }

    // The text after the first "=", or else the next argument whatever it is.
    bool value(std::string& v) {
        // An "=" with nothing after it counts as a value, the empty string; callers that need text
        // test for that themselves.
        const char* eq = std::strchr(argv[i], '=');
        if (eq) {
            v = eq + 1;
            return true;
        }
        if (i + 1 >= argc) return false;
        // Leaves i on the value, so the loop's own increment steps to the argument after it.
        v = argv[++i];
        return true;
    }

    // A listed option ending in "=" is a prefix: "--size=" accepts "--size=3" but not "--size".
    // Any other entry must match exactly.
    bool known_to_app(const std::string& a) const {
        for (const std::string& o : app_options) {
            if (o == a) return true;
            if (!o.empty() && o.back() == '=' && a.compare(0, o.size(), o) == 0) return true;
        }
        return false;
    }
};

void print_theme_list(FILE* f) {
    std::fprintf(f, "Available themes (--theme <name> or QUILLET_THEME=<name>):\n");
    for (const QlTheme& t : kQlThemes)
        std::fprintf(f, "  %-20s %s (%s)\n", t.id, t.description, t.dark ? "dark" : "light");
}

// Selects a theme by name; prints the unknown-theme report and returns false when there is none.
bool select_theme(const std::string& name, QlOptions& out) {
    out.theme = ql_theme_find(name.c_str());
    if (!out.theme) {
        std::fprintf(stderr, "error: unknown theme '%s'\n", name.c_str());
        print_theme_list(stderr);
        return false;
    }
    // The active theme is set only after a successful lookup, so an unknown name leaves the
    // previous one in place.
    ql_theme_active_ref() = out.theme;
    return true;
}

bool parse_geometry(const std::string& v, int& w, int& h) {
    char tail;
    // The extra %c catches trailing text: "800x600" converts two items and passes, "800x600px"
    // converts three and is refused. The sizes may already be overwritten when this returns false.
    if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return false;
    return w >= 200 && w <= 7680 && h >= 150 && h <= 4320;
}

bool parse_interval(const std::string& v, double& out) {
    if (v.empty()) return false;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // Writing !(d > 0) instead of d <= 0 also refuses NaN, for which both comparisons are false.
    // Empty text was turned away earlier because strtod would leave end on its terminator and look
    // finished.
    if (*end != '\0' || !(d > 0)) return false;
    out = d;
    return true;
}

int render_mode_code(const std::string& m) {
    if (m == "immediate") return xf::kRenderImmediate;
    if (m == "dirty") return xf::kRenderDirty;
    return xf::kRenderRetained;  // "retained" and "prerender"
}

}  // namespace

// Starts at argv[1]. On any result but kQlParseGoOn, out may be partly filled.
int ql_options_parse(int argc, char** argv, const char* app_name, const char* app_version,
                     const char* app_usage, const std::vector<std::string>& app_options,
                     const std::vector<std::string>& value_names, QlOptions& out) {
    Parser p{argc, argv, app_name, app_usage, app_options, value_names, out};
    for (; p.i < argc; ++p.i) {
        const char* a = argv[p.i];
        std::string v;
        // From here on everything, this argument included, goes to the application unexamined,
        // even words that are common options.
        if (std::strcmp(a, "--logic") == 0) {
            for (; p.i < argc; ++p.i) out.rest.push_back(argv[p.i]);
            break;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(ql_options_usage(app_name, app_usage, value_names).c_str(), stdout);
            return kQlParseDone;
        } else if (std::strcmp(a, "--version") == 0) {
            std::printf("%s %s\n", app_name, app_version);
            return kQlParseDone;
        } else if (ql_option_matches(a, "--theme")) {
            // "--theme" is seven characters long, so index 7 holds the "=" or the terminator and
            // the name starts at index 8.
            if (a[7] == '=') {
                v = a + 8;
            } else if (p.i + 1 >= argc || std::strncmp(argv[p.i + 1], "--", 2) == 0) {
                // This is why p.value() is not used here: "--theme --quiet" must print the list,
                // not look for a theme called "--quiet".
                print_theme_list(stdout);
                return kQlParseDone;
            } else {
                v = argv[++p.i];
            }
            // Looked up at once, so a bad name stops the parse before later arguments are seen; of
            // several good ones the last wins.
            if (!select_theme(v, out)) return kQlParseUsage;
        } else if (ql_option_matches(a, "--geometry")) {
            if (!p.value(v)) return p.fail("--geometry needs WxH");
            if (!parse_geometry(v, out.width, out.height))
                return p.fail("invalid --geometry '" + v + "' (want WxH, 200x150..7680x4320)");
        } else if (std::strcmp(a, "--fullscreen") == 0) {
            out.fullscreen = true;
        } else if (ql_option_matches(a, "--screenshot")) {
            if (!p.value(v) || v.empty()) return p.fail("--screenshot needs a file");
            out.screenshot = v;
        } else if (std::strcmp(a, "--verbose") == 0) {
            out.verbosity = 1;
        } else if (std::strcmp(a, "--quiet") == 0) {
            out.verbosity = -1;
        } else if (ql_option_matches(a, "--logging")) {
            if (value_names.empty()) return p.fail("--logging not supported by this app");
            if (!p.value(v) || v.empty()) return p.fail("--logging needs a file");
            out.logging = v;
        } else if (ql_option_matches(a, "--interval")) {
            if (value_names.empty())
                return p.fail("--interval not supported by this app (logging is N/A, see README)");
            // An empty value gets through here and is refused by parse_interval as invalid.
            if (!p.value(v)) return p.fail("--interval needs seconds");
            if (!parse_interval(v, out.interval))
                return p.fail("invalid --interval '" + v + "' (must be a number > 0)");
        } else if (std::strcmp(a, "--prerender") == 0) {
            out.prerender = true;
        } else if (ql_option_matches(a, "--render-mode")) {
            if (!p.value(v) || v.empty()) return p.fail("--render-mode needs immediate|dirty|retained");
            if (v != "immediate" && v != "dirty" && v != "retained" && v != "prerender")
                return p.fail("invalid --render-mode '" + v + "' (want immediate|dirty|retained)");
            out.render_mode = v;
        } else if (std::strncmp(a, "--", 2) != 0 || p.known_to_app(a)) {
            // Reached only after the common names have been tried, so an application cannot
            // redefine one. Words without a leading "--", such as "-x" or a file name, pass
            // unchecked; the application has to judge them.
            out.rest.push_back(a);
        } else {
            return p.fail(std::string("unknown option ") + a);
        }
    }

    // Read after the loop so that the command line wins and a bad QUILLET_THEME cannot get in the
    // way of --help. An empty variable counts as unset.
    if (!out.theme) {
        const char* env = std::getenv("QUILLET_THEME");
        if (env && *env && !select_theme(env, out)) return kQlParseUsage;
    }
    // Prerendering beats any --render-mode, whatever their order. With neither given, the render
    // mode state is left as it was.
    if (out.prerender || out.render_mode == "prerender")
        xf::render_mode_state() = xf::kRenderRetained;
    else if (!out.render_mode.empty())
        xf::render_mode_state() = render_mode_code(out.render_mode);
    // Has to follow both sources of the theme; it may still be null here, which keeps the initial
    // design.
    ql_apply_design(out.theme);
    return kQlParseGoOn;
}
