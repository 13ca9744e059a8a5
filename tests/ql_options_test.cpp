// The common options parser, called in-process the way main calls it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/ql_design.h"
#include "framework/ql_options.h"
#include "framework/ql_theme.h"
#include "tests/support/posix_env.h"
#include "tests/support/capture.h"
#include "tests/support/expected_usage.h"
#include "framework/render_mode.h"

namespace {

const char* const kAppUsage =
    "app options: --kelvo --depth --logic --min-size --selftest --tree --disk-usage --no-follow "
    "-x --one-file-system --exclude --exclude-from --export --import --compare --list --files --types --sort --reverse --window --tui --print-on-exit "
    "(common options come first; --logic ... is verbatim)";
// Each name is listed bare and with a trailing "=", which lets the parser take "--tree" and
// "--tree=1" as the application's own yet refuse "--treex" as unknown.
const std::vector<std::string> kAppOptions = {
    "--kelvo", "--kelvo=", "--depth", "--depth=", "--logic", "--logic=",
    "--min-size", "--min-size=", "--selftest", "--selftest=", "--tree", "--tree=",
    "--disk-usage", "--disk-usage=", "--no-follow", "--no-follow=", "--one-file-system", "--one-file-system=",
    "--exclude", "--exclude=", "--exclude-from", "--exclude-from=", "--export", "--export=",
    "--import", "--import="};
// A non-empty list is what makes --logging and --interval available; tests pass {} to get the
// refusals and the shorter usage text.
const std::vector<std::string> kValueNames = {"root_fs_free_bytes", "root_fs_used_bytes"};

// Expected text for the program name, kAppUsage and kValueNames used here. It has to contain
// kAppUsage word for word, because UsageTextVariants cuts that line out of it.
const char* const kUsage = kHoardixUsage;

// The newline belongs to the constant, so ThemeListFormat has to put one back on the split line
// before comparing.
const char* const kThemeListHead = "Available themes (--theme <name> or QUILLET_THEME=<name>):\n";

// Marks "the parser did not touch the render mode".
const int kModeUntouched = 7;

// The return code is 0 to carry on, 1 when help, version or the theme list was printed and the
// program should stop, and 2 for an error. It starts at -1, which no test expects, so a call that
// never assigned it cannot pass.
struct Parsed {
    int rc = -1;
    std::string out, err;
    QlOptions opts;
};

// The strings behind argv are gone once this returns, while the tests go on reading opts; whatever
// the parser keeps there must not point into argv.
Parsed parse(const std::vector<std::string>& args, const std::vector<std::string>& value_names = kValueNames) {
    std::vector<std::string> storage{"hoardix"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only after storage is complete, since a later insertion could move the
    // strings. &s[0] gives the writable char* that argv needs.
    for (std::string& s : storage) argv.push_back(&s[0]);
    // Ends the array the way main's argv ends. The null is not counted: argc comes from
    // storage.size(), so parse({}) passes 1.
    argv.push_back(nullptr);
    Parsed p;
    Captured c = capture_std([&] {
        p.rc = ql_options_parse(static_cast<int>(storage.size()), argv.data(), "hoardix", "1.0.0", kAppUsage,
                                kAppOptions, value_names, p.opts);
    });
    p.out = c.out;
    p.err = c.err;
    return p;
}

// Builds the expected list from kQlThemes itself, so it follows changes to the table;
// ThemeListFormat pins the layout with literal lines. Ids are padded to 20 columns: "nord" gets 16
// spaces, then one separator, so descriptions line up. An id may be at most 20 characters long,
// because the padding is an unsigned subtraction.
std::string theme_list() {
    std::string s = kThemeListHead;
    for (const QlTheme& t : kQlThemes)
        s += std::string("  ") + t.id + std::string(20 - std::string(t.id).size(), ' ') + " " + t.description +
             (t.dark ? " (dark)\n" : " (light)\n");
    return s;
}

// The parser and the design leave process-wide state behind; every case starts clean.
class OptionsTest : public ::testing::Test {
protected:
    // Also called by hand inside the table loops. A case that needs QUILLET_THEME must set it
    // after this call, which removes the variable.
    void SetUp() override {
        unsetenv("QUILLET_THEME");
        unsetenv("QUILLET_ROUNDED");
        xf::design_ref() = xf::Design();
        ql_theme_active_ref() = nullptr;
        xf::render_mode_state() = kModeUntouched;
    }
    // Resets once more, so that a variable or theme set by the last case does not reach tests
    // outside this fixture.
    void TearDown() override { SetUp(); }
};

// The message is given without the "error: " prefix and the usage text, which the test body adds.
struct ErrorCase {
    std::vector<std::string> args;
    std::string message;
};

class OptionsErrorTest : public OptionsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(OptionsErrorTest, PrintsMessageAndUsageOnStderr) {
    Parsed p = parse(GetParam().args);
    EXPECT_EQ(p.rc, 2);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "error: " + GetParam().message + "\n" + kUsage);
    // A default Design is not rounded and applying a theme makes it so, which turns this flag into
    // the sign that a theme was applied.
    EXPECT_FALSE(xf::design_ref().rounded);
    EXPECT_EQ(xf::render_mode_state(), kModeUntouched);
}

// The first four sizes each miss one limit by a single step: width 199 and 7681 against 200..7680,
// height 149 and 4321 against 150..4320. The limits themselves are accepted in
// AcceptedValuesAreStored.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsErrorTest,
    ::testing::Values(
        ErrorCase{{"--geometry"}, "--geometry needs WxH"},
        ErrorCase{{"--geometry", "199x600"}, "invalid --geometry '199x600' (want WxH, 200x150..7680x4320)"},
        ErrorCase{{"--geometry", "800x4321"}, "invalid --geometry '800x4321' (want WxH, 200x150..7680x4320)"},
        ErrorCase{{"--geometry", "7681x600"}, "invalid --geometry '7681x600' (want WxH, 200x150..7680x4320)"},
        ErrorCase{{"--geometry", "800x149"}, "invalid --geometry '800x149' (want WxH, 200x150..7680x4320)"},
        ErrorCase{{"--geometry=800x600px"}, "invalid --geometry '800x600px' (want WxH, 200x150..7680x4320)"},
        ErrorCase{{"--geometry", "800X600"}, "invalid --geometry '800X600' (want WxH, 200x150..7680x4320)"},
        ErrorCase{{"--geometry", "800x600 "}, "invalid --geometry '800x600 ' (want WxH, 200x150..7680x4320)"},
        ErrorCase{{"--geometry="}, "invalid --geometry '' (want WxH, 200x150..7680x4320)"},
        // The next argument is the value whatever it looks like.
        ErrorCase{{"--geometry", "--fullscreen"}, "invalid --geometry '--fullscreen' (want WxH, 200x150..7680x4320)"},
        ErrorCase{{"--screenshot"}, "--screenshot needs a file"},
        ErrorCase{{"--screenshot="}, "--screenshot needs a file"},
        ErrorCase{{"--logging"}, "--logging needs a file"},
        ErrorCase{{"--logging="}, "--logging needs a file"},
        ErrorCase{{"--interval"}, "--interval needs seconds"},
        ErrorCase{{"--interval", "0"}, "invalid --interval '0' (must be a number > 0)"},
        ErrorCase{{"--interval", "-1"}, "invalid --interval '-1' (must be a number > 0)"},
        ErrorCase{{"--interval=5s"}, "invalid --interval '5s' (must be a number > 0)"},
        ErrorCase{{"--interval="}, "invalid --interval '' (must be a number > 0)"},
        ErrorCase{{"--interval", "nan"}, "invalid --interval 'nan' (must be a number > 0)"},
        ErrorCase{{"--render-mode"}, "--render-mode needs immediate|dirty|retained"},
        ErrorCase{{"--render-mode="}, "--render-mode needs immediate|dirty|retained"},
        ErrorCase{{"--render-mode", "Immediate"}, "invalid --render-mode 'Immediate' (want immediate|dirty|retained)"},
        ErrorCase{{"--render-mode=fast"}, "invalid --render-mode 'fast' (want immediate|dirty|retained)"},
        ErrorCase{{"--frobnicate"}, "unknown option --frobnicate"},
        ErrorCase{{"--"}, "unknown option --"},
        ErrorCase{{"--treex"}, "unknown option --treex"},
        ErrorCase{{"--fullscreen=1"}, "unknown option --fullscreen=1"},
        ErrorCase{{"--verbose=1"}, "unknown option --verbose=1"},
        // Arguments are judged left to right: the error comes before a later --help.
        ErrorCase{{"--frobnicate", "--help"}, "unknown option --frobnicate"},
        // A usage error after a valid theme leaves the design unapplied (checked by the test body).
        ErrorCase{{"--theme", "nord", "--render-mode", "dirty", "--frobnicate"}, "unknown option --frobnicate"}));

// Both values would be valid elsewhere, so the error can only come from the empty name list. The
// usage printed after it is the variant for that same empty list.
TEST_F(OptionsTest, LoggingAndIntervalNeedValueNames) {
    Parsed p = parse({"--logging", "x.csv"}, {});
    EXPECT_EQ(p.rc, 2);
    std::string usage = ql_options_usage("hoardix", kAppUsage, {});
    EXPECT_EQ(p.err, "error: --logging not supported by this app\n" + usage);
    p = parse({"--interval", "2"}, {});
    EXPECT_EQ(p.rc, 2);
    EXPECT_EQ(p.err, "error: --interval not supported by this app (logging is N/A, see README)\n" + usage);
}

TEST_F(OptionsTest, UsageTextVariants) {
    EXPECT_EQ(ql_options_usage("hoardix", kAppUsage, kValueNames), kUsage);
    std::string no_app_line = kUsage;
    // The extra character is the newline after the application text; without it a blank line would
    // stay behind. A null and an empty application text must both give this result.
    no_app_line.erase(no_app_line.find("app options:"), std::string(kAppUsage).size() + 1);
    EXPECT_EQ(ql_options_usage("hoardix", nullptr, kValueNames), no_app_line);
    EXPECT_EQ(ql_options_usage("hoardix", "", kValueNames), no_app_line);

    // The logging part closes the usage text, so everything from its first line on is dropped and
    // replaced by the notice.
    std::string no_logging = no_app_line.substr(0, no_app_line.find("  --logging FILE.csv"));
    no_logging +=
        "  --logging/--interval   not supported by this app: one-shot file/content\n"
        "operation, no sampled state (see README)\n";
    EXPECT_EQ(ql_options_usage("hoardix", nullptr, {}), no_logging);
}

TEST_F(OptionsTest, HelpAndVersionPrintOnStdoutAndStop) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The first option that prints ends the parsing: --frobnicate after --version is never judged,
    // and --help before --version prints only the usage. A --theme with nothing after it, or with
    // something that starts with two dashes, asks for the list; a single dash, as in "-x", is
    // taken as a theme name instead.
    const Case cases[] = {
        {{"--help"}, kUsage},
        {{"-h"}, kUsage},
        {{"--version"}, "hoardix 1.0.0\n"},
        {{"--verbose", "--version", "--frobnicate"}, "hoardix 1.0.0\n"},
        {{"--help", "--version"}, kUsage},
        {{"--theme"}, theme_list()},
        {{"--theme", "--verbose"}, theme_list()},
        {{"--theme", "--"}, theme_list()},
    };
    for (const Case& c : cases) {
        SetUp();
        Parsed p = parse(c.args);
        EXPECT_EQ(p.rc, 1) << c.args[0];
        EXPECT_EQ(p.out, c.out) << c.args[0];
        EXPECT_EQ(p.err, "");
        EXPECT_TRUE(p.opts.rest.empty());
        EXPECT_FALSE(xf::design_ref().rounded);
    }
}

TEST_F(OptionsTest, ThemeListFormat) {
    std::vector<std::string> lines;
    std::string list = parse({"--theme"}).out;
    // Every line of the list ends in a newline, the last included, so at lands exactly on
    // list.size() and the loop stops.
    for (size_t at = 0; at < list.size();) {
        size_t nl = list.find('\n', at);
        lines.push_back(list.substr(at, nl - at));
        at = nl + 1;
    }
    // One heading and twelve themes, so theme n of the table, counted from 0, is at lines[n + 1].
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0] + "\n", kThemeListHead);
    EXPECT_EQ(lines[1], "  github-dark          GitHub Primer dark; most-installed VS Code color theme family. (dark)");
    EXPECT_EQ(lines[7], "  nord                 Arctic north-bluish polar-night and frost palette. (dark)");
    EXPECT_EQ(lines[11], "  catppuccin-latte     Pastel light flavour of Catppuccin. (light)");
    EXPECT_EQ(lines[12], "  solarized-light      Ink-on-cream Solarized counterpart sharing the accent set. (light)");
}

TEST_F(OptionsTest, NoArgumentsChangeNothing) {
    Parsed p = parse({});
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(p.out + p.err, "");
    EXPECT_TRUE(p.opts.rest.empty());
    EXPECT_EQ(p.opts.theme, nullptr);
    EXPECT_EQ(ql_theme_active_ref(), nullptr);
    // Zero means that no --geometry was given; an accepted width is at least 200.
    EXPECT_EQ(p.opts.width, 0);
    EXPECT_EQ(p.opts.height, 0);
    EXPECT_FALSE(p.opts.fullscreen);
    EXPECT_EQ(p.opts.verbosity, 0);
    EXPECT_EQ(p.opts.interval, 5.0);
    EXPECT_EQ(p.opts.logging, "");
    EXPECT_EQ(p.opts.screenshot, "");
    EXPECT_EQ(xf::render_mode_state(), kModeUntouched);
    EXPECT_FALSE(xf::design_ref().rounded);
}

TEST_F(OptionsTest, AcceptedValuesAreStored) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        double interval;
    };
    // Both size limits are inclusive, and a repeated option keeps its last value. Intervals may
    // have leading blanks, an exponent or a hex prefix, as strtod allows: "0x10" is 16. Trailing
    // characters are refused, as "5s" in the error table shows.
    const Case cases[] = {
        {{"--geometry", "200x150"}, 200, 150, 5.0},
        {{"--geometry=7680x4320"}, 7680, 4320, 5.0},
        {{"--geometry", "300x200", "--geometry", "640x480"}, 640, 480, 5.0},
        {{"--interval", "0.5"}, 0, 0, 0.5},
        {{"--interval=1e1"}, 0, 0, 10.0},
        {{"--interval", " 2"}, 0, 0, 2.0},
        {{"--interval", "0x10"}, 0, 0, 16.0},
        {{"--interval", "3", "--interval", "4"}, 0, 0, 4.0},
    };
    for (const Case& c : cases) {
        SetUp();
        Parsed p = parse(c.args);
        EXPECT_EQ(p.rc, 0) << c.args[0] << " " << p.err;
        EXPECT_EQ(p.opts.width, c.width) << c.args[0];
        EXPECT_EQ(p.opts.height, c.height) << c.args[0];
        EXPECT_EQ(p.opts.interval, c.interval) << c.args[0];
        EXPECT_TRUE(p.opts.rest.empty());
    }
}

TEST_F(OptionsTest, SwitchesAndFiles) {
    Parsed p = parse({"--fullscreen", "--screenshot", "shot.png", "--verbose", "--quiet", "--logging=log.csv",
                      "--prerender"});
    EXPECT_EQ(p.rc, 0);
    EXPECT_TRUE(p.opts.fullscreen);
    EXPECT_EQ(p.opts.screenshot, "shot.png");
    // The later switch replaces the earlier one. Were they added up, --verbose and --quiet would
    // give 0 here and in the reversed order below.
    EXPECT_EQ(p.opts.verbosity, -1);
    EXPECT_EQ(p.opts.logging, "log.csv");
    EXPECT_TRUE(p.opts.prerender);

    SetUp();
    // Only the first "=" separates name and value, so "a=b.png" stays whole. A separate value is
    // taken even if it looks like an option, as "--x.csv" does.
    p = parse({"--quiet", "--verbose", "--screenshot=a=b.png", "--logging", "--x.csv"});
    EXPECT_EQ(p.rc, 0) << p.err;
    EXPECT_EQ(p.opts.verbosity, 1);
    EXPECT_EQ(p.opts.screenshot, "a=b.png");
    EXPECT_EQ(p.opts.logging, "--x.csv");
    EXPECT_TRUE(p.opts.rest.empty());
}

TEST_F(OptionsTest, RenderModeCodes) {
    struct Case {
        std::vector<std::string> args;
        int mode;
        std::string stored;
    };
    // --prerender forces the retained mode whether it comes before or after --render-mode, but the
    // stored word stays the one given to --render-mode, and is empty without it.
    const Case cases[] = {
        {{"--render-mode", "immediate"}, xf::kRenderImmediate, "immediate"},
        {{"--render-mode=dirty"}, xf::kRenderDirty, "dirty"},
        {{"--render-mode", "retained"}, xf::kRenderRetained, "retained"},
        {{"--render-mode", "prerender"}, xf::kRenderRetained, "prerender"},
        {{"--render-mode=prerender"}, xf::kRenderRetained, "prerender"},
        {{"--render-mode", "immediate", "--prerender"}, xf::kRenderRetained, "immediate"},
        {{"--prerender", "--render-mode", "dirty"}, xf::kRenderRetained, "dirty"},
        {{"--prerender"}, xf::kRenderRetained, ""},
        {{"--render-mode", "dirty", "--render-mode", "immediate"}, xf::kRenderImmediate, "immediate"},
        {{"--verbose"}, kModeUntouched, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        Parsed p = parse(c.args);
        EXPECT_EQ(p.rc, 0) << c.args[0];
        EXPECT_EQ(xf::render_mode_state(), c.mode) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(p.opts.render_mode, c.stored);
    }
}

TEST_F(OptionsTest, ThemeSelection) {
    struct Case {
        std::vector<std::string> args;
        const char* env;  // QUILLET_THEME; null: unset
        const char* theme;  // selected id; null: none
    };
    // An empty variable counts as unset. Among several --theme options the last one wins.
    const Case cases[] = {
        {{"--theme", "nord"}, nullptr, "nord"},
        {{"--theme=dracula"}, nullptr, "dracula"},
        {{"--theme", "nord", "--theme", "github-light"}, nullptr, "github-light"},
        {{}, "dracula", "dracula"},
        {{}, "", nullptr},
        {{"--theme", "nord"}, "dracula", "nord"},
        // The command line wins, so a bad variable is never looked at.
        {{"--theme", "nord"}, "bogus", "nord"},
        {{"--theme=solarized-light"}, "Nord", "solarized-light"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.env) setenv("QUILLET_THEME", c.env, 1);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.rc, 0) << p.err;
        EXPECT_EQ(p.out + p.err, "");
        if (!c.theme) {
            EXPECT_EQ(p.opts.theme, nullptr);
            EXPECT_EQ(ql_theme_active_ref(), nullptr);
            EXPECT_FALSE(xf::design_ref().rounded);
            continue;
        }
        // Has to stop the test, since the next lines dereference the pointer.
        ASSERT_NE(p.opts.theme, nullptr) << c.theme;
        EXPECT_STREQ(p.opts.theme->id, c.theme);
        // Compares addresses: the active theme and the one in the options must be the same object,
        // not equal copies.
        EXPECT_EQ(ql_theme_active_ref(), p.opts.theme);
        // The design was applied from the selected theme.
        EXPECT_TRUE(xf::design_ref().rounded);
        // The first palette entry is the one that becomes the window background.
        const QlRgb8& bg = p.opts.theme->palette[0];
        EXPECT_EQ(xf::design_ref().window_bg, (Srgb{bg.r, bg.g, bg.b}));
    }
}

TEST_F(OptionsTest, UnknownThemes) {
    struct Case {
        std::vector<std::string> args;
        const char* env;
        std::string name;  // in the message
    };
    // Names must match exactly, with neither case nor blanks forgiven. "--theme=" names an empty
    // theme and fails, whereas a bare --theme prints the list. A valid name followed by a bad one
    // fails as well.
    const Case cases[] = {
        {{"--theme", "Nord"}, nullptr, "Nord"},
        {{"--theme="}, nullptr, ""},
        {{"--theme", "-x"}, nullptr, "-x"},
        {{"--theme", "nord "}, nullptr, "nord "},
        {{"--theme", "nord", "--theme", "bogus"}, nullptr, "bogus"},
        {{}, "bogus", "bogus"},
        {{"--verbose", "/home"}, "GitHub-Dark", "GitHub-Dark"},
        // A --theme after --logic belongs to the scripted command, so the variable is looked at.
        {{"--logic", "run", "--theme", "nord"}, "bogus", "bogus"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.env) setenv("QUILLET_THEME", c.env, 1);
        Parsed p = parse(c.args);
        // Labelled with the name and not with args[0], because one case has no arguments at all.
        EXPECT_EQ(p.rc, 2) << c.name;
        EXPECT_EQ(p.out, "");
        // This error is followed by the theme list, not by the usage text.
        EXPECT_EQ(p.err, "error: unknown theme '" + c.name + "'\n" + theme_list());
        EXPECT_EQ(p.opts.theme, nullptr);
        EXPECT_FALSE(xf::design_ref().rounded);
    }
}

// The variable stays set for all three calls, as SetUp() is not called in between. Each call ends
// on its own argument first, so "bogus" never shows up in the output.
TEST_F(OptionsTest, BadThemeVariableIsReportedOnlyAfterEveryArgumentParsed) {
    setenv("QUILLET_THEME", "bogus", 1);
    Parsed p = parse({"--frobnicate"});
    EXPECT_EQ(p.rc, 2);
    EXPECT_EQ(p.err, std::string("error: unknown option --frobnicate\n") + kUsage);
    p = parse({"--help"});
    EXPECT_EQ(p.rc, 1);
    EXPECT_EQ(p.out, kUsage);
    EXPECT_EQ(p.err, "");
    p = parse({"--theme"});
    EXPECT_EQ(p.rc, 1);
    EXPECT_EQ(p.out, theme_list());
}

TEST_F(OptionsTest, ResidualArguments) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rest;
    };
    // Common options are taken out and the rest keeps its order. An application option's value is
    // not interpreted, so "3" after --depth simply stays as the next entry. Single-dash arguments
    // other than -h, and a lone "-", pass through unchecked.
    const Case cases[] = {
        {{"--depth", "3", "/home", "--min-size=10"}, {"--depth", "3", "/home", "--min-size=10"}},
        {{"/a", "--verbose", "-n", "5", "--tree", "/b"}, {"/a", "-n", "5", "--tree", "/b"}},
        {{"--kelvo", "create", "x.kelvo"}, {"--kelvo", "create", "x.kelvo"}},
        {{"--kelvo=create", "--tree=1", "--selftest"}, {"--kelvo=create", "--tree=1", "--selftest"}},
        {{"-", "-x", "-n"}, {"-", "-x", "-n"}},
        // Everything from --logic on is copied verbatim, common options included.
        {{"--theme", "nord", "--logic", "run", "--theme", "x"}, {"--logic", "run", "--theme", "x"}},
        {{"--logic", "--help", "--frobnicate", "--version"}, {"--logic", "--help", "--frobnicate", "--version"}},
        {{"--logic"}, {"--logic"}},
        // --logic=run is an application option and does not stop the parsing.
        {{"--logic=run", "--verbose", "x"}, {"--logic=run", "x"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Parsed p = parse(c.args);
        EXPECT_EQ(p.rc, 0) << c.args[0] << " " << p.err;
        EXPECT_EQ(p.out + p.err, "");
        EXPECT_EQ(p.opts.rest, c.rest) << c.args[0];
    }
}

TEST_F(OptionsTest, ThemeBeforeLogicIsAppliedCommonOptionsAfterItAreNot) {
    // Both "x" as a theme and "1x1" as a size would be errors if they were parsed, so the 0 below
    // already shows that nothing after --logic was looked at.
    Parsed p = parse({"--theme", "nord", "--logic", "run", "--theme", "x", "--verbose", "--geometry", "1x1"});
    EXPECT_EQ(p.rc, 0);
    ASSERT_NE(p.opts.theme, nullptr);
    EXPECT_STREQ(p.opts.theme->id, "nord");
    EXPECT_EQ(p.opts.verbosity, 0);
    EXPECT_EQ(p.opts.width, 0);
    EXPECT_TRUE(xf::design_ref().rounded);
}

}  // namespace
