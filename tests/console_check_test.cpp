// The run command's judgement of framework options that reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/console_check.h"

namespace {

using Args = std::vector<std::string>;

const char* const kGui = "hoardix: error: console-only app: GUI option ";
const char* const kLoggingUnsupported =
    "hoardix: error: --logging not supported by this app: one-shot scan/report on a user-supplied path; no time series";

struct Case {
    Args args;
    bool finished;
    Args remaining;  // checked only when the check goes on (an error leaves args as they were)
    Args out;
    Args err;
    int rc;
};

void PrintTo(const Case& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << "'" << a << "' ";
}

class ConsoleCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleCheckTest, Table) {
    const Case& c = GetParam();
    Args args = c.args;
    Result r;
    EXPECT_EQ(console_precheck_logic(args, r), c.finished);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.rc, c.rc);
    if (c.rc != 0)
        EXPECT_EQ(args, c.args);
    else
        EXPECT_EQ(args, c.remaining);
}

std::string gui(const char* opt) { return std::string(kGui) + opt + " is not supported"; }
std::string bad_interval(const char* v) { return std::string("hoardix: error: invalid --interval '") + v + "' (want seconds > 0)"; }

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleCheckTest,
    ::testing::Values(
        // Nothing to judge: everything goes back to the run command.
        Case{{}, false, {}, {}, {}, 0},
        Case{{"/tmp", "-n", "3", "--tree", "--depth=3", "-"}, false, {"/tmp", "-n", "3", "--tree", "--depth=3", "-"}, {}, {}, 0},
        // Window-only options, reported by their bare name.
        Case{{"--theme", "nord"}, true, {}, {}, {gui("--theme")}, 2},
        Case{{"--theme=nord"}, true, {}, {}, {gui("--theme")}, 2},
        Case{{"/x", "--geometry=800x600"}, true, {}, {}, {gui("--geometry")}, 2},
        Case{{"--fullscreen"}, true, {}, {}, {gui("--fullscreen")}, 2},
        Case{{"--screenshot=x.png"}, true, {}, {}, {gui("--screenshot")}, 2},
        Case{{"--screenshot"}, true, {}, {}, {gui("--screenshot")}, 2},
        // Only the exact name or name= is the option.
        Case{{"--themes", "--fullscreenx"}, false, {"--themes", "--fullscreenx"}, {}, {}, 0},
        // The CSV log.
        Case{{"--logging"}, true, {}, {}, {"hoardix: error: --logging needs a file"}, 2},
        Case{{"--logging="}, true, {}, {}, {"hoardix: error: --logging needs a file"}, 2},
        Case{{"--logging", ""}, true, {}, {}, {"hoardix: error: --logging needs a file"}, 2},
        Case{{"--logging", "out.csv"}, true, {}, {}, {kLoggingUnsupported}, 2},
        Case{{"--logging=out.csv"}, true, {}, {}, {kLoggingUnsupported}, 2},
        Case{{"--loggingx"}, false, {"--loggingx"}, {}, {}, 0},
        // The interval: validated and consumed.
        Case{{"--interval"}, true, {}, {}, {"hoardix: error: --interval needs a value (seconds > 0)"}, 2},
        Case{{"--interval="}, true, {}, {}, {bad_interval("")}, 2},
        Case{{"--interval", "2.5s"}, true, {}, {}, {bad_interval("2.5s")}, 2},
        Case{{"--interval", "0"}, true, {}, {}, {bad_interval("0")}, 2},
        Case{{"--interval", "-1"}, true, {}, {}, {bad_interval("-1")}, 2},
        Case{{"--interval", "nan"}, true, {}, {}, {bad_interval("nan")}, 2},
        Case{{"--interval", "inf"}, true, {}, {}, {bad_interval("inf")}, 2},
        Case{{"--interval", "1e309"}, true, {}, {}, {bad_interval("1e309")}, 2},
        Case{{"--interval=abc"}, true, {}, {}, {bad_interval("abc")}, 2},
        Case{{"--interval", "2.5", "/tmp"}, false, {"/tmp"}, {}, {}, 0},
        Case{{"-n", "1", "--interval=0.25", "x"}, false, {"-n", "1", "x"}, {}, {}, 0},
        Case{{"--interval", "1e308"}, false, {}, {}, {}, 0},
        // Verbosity: the last one wins; only 1 prints the diagnostic.
        Case{{"--verbose"}, false, {}, {}, {"hoardix: console options: logging=off interval=5s verbosity=1"}, 0},
        Case{{"--verbose", "--quiet"}, false, {}, {}, {}, 0},
        Case{{"--quiet", "--verbose", "/p"}, false, {"/p"}, {}, {"hoardix: console options: logging=off interval=5s verbosity=1"}, 0},
        Case{{"--interval", "2.5", "--verbose"}, false, {}, {}, {"hoardix: console options: logging=off interval=2.5s verbosity=1"}, 0},
        // Help and version: the first one in the remaining list decides.
        Case{{"--version"}, true, {"--version"}, {"hoardix 0.1.0"}, {}, 0},
        Case{{"--version", "--help"}, true, {"--version", "--help"}, {"hoardix 0.1.0"}, {}, 0},
        Case{{"--help", "--version"}, false, {"--help", "--version"}, {}, {}, 0},
        Case{{"-h", "--version"}, false, {"-h", "--version"}, {}, {}, 0},
        Case{{"--verbose", "--help"}, false, {"--help"}, {}, {}, 0},
        Case{{"--verbose", "--version"}, true, {"--version"}, {"hoardix 0.1.0"}, {}, 0},
        Case{{"/p", "--interval", "3", "--version"}, true, {"/p", "--version"}, {"hoardix 0.1.0"}, {}, 0},
        // Errors come before help and version, and the first offender ends the check.
        Case{{"--version", "--fullscreen"}, true, {}, {}, {gui("--fullscreen")}, 2},
        Case{{"--help", "--logging", "x"}, true, {}, {}, {kLoggingUnsupported}, 2},
        Case{{"--interval", "0", "--theme", "x"}, true, {}, {}, {bad_interval("0")}, 2},
        Case{{"--geometry", "1x1", "--interval", "0"}, true, {}, {}, {gui("--geometry")}, 2},
        // An interval value is consumed even when it looks like an option.
        Case{{"--interval", "--verbose"}, true, {}, {}, {bad_interval("--verbose")}, 2}));

}  // namespace
