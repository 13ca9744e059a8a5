// Directory names that hold control bytes: escaped on a terminal, so that
// they can neither act on it nor forge a report line, and kept byte for byte
// in a pipe, where scripts read the paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal.h"

namespace {

const std::string kClear = "\x1b[2J";          // clears the screen
const std::string kForge = "a\nb";             // starts a line of its own
const std::string kBackslash = "x\\y";         // shown doubled, so that no escape can be forged
const std::string kClipboard = "\x1b]52;c;aGk=\x07";  // OSC 52: sets the terminal's clipboard

void make_tree(const TempTree& t) {
    t.file(kClear + "/f", 2000);
    t.file(kForge + "/f", 100);
    t.file(kBackslash + "/f", 10);
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string raw;    // what a pipe gets
    std::string shown;  // what the terminal gets, before its "\r\n"
};

std::vector<Case> cases(const std::string& root) {
    const std::string summary = "scanned " + root + ": 2110 bytes (2.1K) in 3 files, 4 dirs\n";
    const std::string header = "      SIZE    FILES  DIRECTORY\n";
    return {
        {"table", {root},
         summary + header + "      2.1K        3  " + root + "\n" +
             "      2.0K        1  " + root + "/" + kClear + "\n" +
             "      100B        1  " + root + "/" + kForge + "\n" +
             "       10B        1  " + root + "/" + kBackslash + "\n",
         summary + header + "      2.1K        3  " + root + "\n" +
             "      2.0K        1  " + root + "/\\x1b[2J\n" +
             "      100B        1  " + root + "/a\\nb\n" +
             "       10B        1  " + root + "/x\\\\y\n"},
        {"tree", {root, "--tree"},
         "2.1K  " + root + " (3 files)\n  2.0K  " + kClear + "/\n  100B  " + kForge + "/\n  10B  " + kBackslash + "/\n",
         "2.1K  " + root + " (3 files)\n  2.0K  \\x1b[2J/\n  100B  a\\nb/\n  10B  x\\\\y/\n"},
    };
}

ProcOptions quiet() {
    ProcOptions opt;
    opt.unset_env = {"DISPLAY"};
    return opt;
}

TEST(TerminalNames, EscapedOnATerminalRawInAPipe) {
    TempTree t;
    make_tree(t);
    for (const Case& c : cases(t.root())) {
        SCOPED_TRACE(c.name);
        ProcOutput piped = run_hoardix(c.args, quiet());
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.out, c.raw);
        // The progress line is held back far longer than this scan takes.
        EXPECT_EQ(run_on_terminal(c.args, {{"HOARDIX_PROGRESS_AFTER_MS", "600000"}}), as_on_terminal(c.shown));
    }
}

// An option is echoed in its error line: escaped on a terminal too.
TEST(TerminalNames, ErrorLinesAreEscapedOnATerminal) {
    const std::string arg = "-" + kClipboard;
    ProcOutput piped = run_hoardix({"--logic", "run", arg}, quiet());
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "unknown option: " + arg + " (see --help)\n");
    EXPECT_EQ(run_on_terminal({"--logic", "run", arg}, {}),
              as_on_terminal("unknown option: -\\x1b]52;c;aGk=\\x07 (see --help)\n"));
}

}  // namespace
