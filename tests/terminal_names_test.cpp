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

namespace {

// A raw byte 0x9b (not part of any UTF-8 character) is the eight-bit CSI to
// a terminal that reads such bytes; U+009B encoded as UTF-8 is the same
// control to one that reads UTF-8. Both are escaped; a pipe gets them raw.
TEST(TerminalNames, RawC1BytesAreEscapedAsTheirUtf8FormsAre) {
    TempTree t;
    const std::string raw_csi = "r\x9b" "2J", utf8_csi = "u\xc2\x9b" "2J";
    t.file(raw_csi + "/f", 200);
    t.file(utf8_csi + "/f", 100);
    const std::string r = t.root();
    const std::string head = "scanned " + r + ": 300 bytes (300B) in 2 files, 3 dirs\n      SIZE    FILES  DIRECTORY\n" +
                             "      300B        2  " + r + "\n";
    ProcOutput piped = run_hoardix({r}, quiet());
    EXPECT_EQ(piped.out, head + "      200B        1  " + r + "/" + raw_csi + "\n      100B        1  " + r + "/" +
                             utf8_csi + "\n");
    EXPECT_EQ(run_on_terminal({r}, {{"HOARDIX_PROGRESS_AFTER_MS", "600000"}}),
              as_on_terminal(head + "      200B        1  " + r + "/r\\x9b2J\n      100B        1  " + r +
                             "/u\\u009b2J\n"));
}

}  // namespace
