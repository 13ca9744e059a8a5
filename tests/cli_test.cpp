// The real program on small real trees: exact output and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/expected_reports.h"
#include "tests/support/expected_usage.h"
#include "tests/support/proc.h"
#include "tests/support/temp_name.h"
#include "tests/support/temp_tree.h"

namespace {

// No display and no theme from the environment unless a case asks for one.
ProcOptions console_env() {
    // Clearing these keeps the expected text independent of the desktop on which the tests run.
    ProcOptions o;
    o.unset_env = {"DISPLAY", "QUILLET_THEME", "QUILLET_ROUNDED", "QUILLET_RENDER_MODE"};
    return o;
}

// The environment with DISPLAY set to value (the child unsets after it sets).
ProcOptions display_env(const std::string& value) {
    ProcOptions o = console_env();
    // Drops the first name in the list, so DISPLAY must stay first in console_env. If it stayed in
    // the unset list, the child would remove the value set on the next line.
    o.unset_env.erase(o.unset_env.begin());
    o.set_env = {{"DISPLAY", value}};
    return o;
}

// Replaces the @ in each argument with the real root, so a case can be written before its
// temporary directory exists. The expected texts go through the same replacement before they are
// compared.
ProcOutput run(const std::vector<std::string>& args, const std::string& root, ProcOptions o = console_env()) {
    std::vector<std::string> a;
    for (const std::string& s : args) a.push_back(at_root(s, root));
    return run_hoardix(a, o);
}

const char* const kHeader = "      SIZE    FILES  DIRECTORY\n";
// The total is 50000 + 100 bytes, and 50100 / 1024 = 48.93 prints as 48.9K. The root counts as a
// directory, which makes three with big and small.
const char* const kSummary = "scanned @: 50100 bytes (48.9K) in 2 files, 3 dirs\n";
// The root is a row like the others and takes one place of -n, so "-n 1" prints this row alone.
const char* const kRootRow = "     48.9K        2  @\n";
// 50000 / 1024 = 48.83 gives 48.8K, while the 100 bytes of the next row stay below 1024 and print
// as plain bytes.
const char* const kBigRow = "     48.8K        1  @/big\n";
const char* const kSmallRow = "      100B        1  @/small\n";
// The tree has neither the summary nor the header of the table. With one level below the root,
// depth 0 and the default depth print the same text.
const char* const kTree = "48.9K  @ (2 files)\n  48.8K  big/\n  100B  small/\n";

std::string cat(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += p;
    return s;
}

// One command line with its exact standard output, error output and exit status. An @ in the
// arguments or in either text stands for the root of the shared tree.
struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

// GoogleTest finds this by overload when it prints a parameter. The quotes keep an empty argument
// visible, as in the case that passes "" after --logic.
void PrintTo(const Case& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << "'" << a << "' ";
}

// The run command gives this same message for an option it does not know, for an equals-sign form
// such as --depth=3, and for a known option at the end of the line without its value. The cases
// expect status 2 with it.
std::string unknown(const char* opt) { return std::string("unknown option: ") + opt + " (see --help)\n"; }

const char* const kRunHelp =
    "hoardix - largest directories in a tree, top-N, with a tree view\n"
    "Usage: hoardix [PATH] [-n N] [--tree] [--depth N] [--min-size SIZE]\n"
    "  PATH        tree to scan (default .)\n"
    "  -n N        show top N directories (default 10)\n"
    "  --tree      also print a size-sorted tree of the root (to --depth)\n"
    "  --depth N   tree depth (default 2)\n"
    "  --min-size  skip directories smaller than SIZE (e.g. 10M)\n"
    "  --selftest  run built-in checks on a temp tree\n"
    "common console options:\n"
    "  --help                 show this help and exit 0\n"
    "  --version              print app name + version and exit 0\n"
    "  --logging FILE.csv     not supported by this app: one-shot scan/report on a user-supplied path; no time series\n"
    "  --interval SECONDS     validated (default 5, must be > 0); no logging to sample\n"
    "  --verbose / --quiet    common-option diagnostics\n"
    "scan switches:\n"
    "  --disk-usage           count space on disk; a file with several links once\n"
    "  --no-follow            do not follow symbolic links\n"
    "  -x, --one-file-system  do not enter other file systems than the root's\n"
    "  --exclude PATTERN      leave out entries matching PATTERN (repeatable; with / over the path)\n"
    "  --exclude-from FILE    read exclude patterns from FILE, one a line\n"
    "  --export FILE          write the scan in ncdu/gdu JSON to FILE (- : standard output, no report)\n"
    "  --import FILE          report from such an export instead of scanning\n"
    "window:\n"
    "  --window [OPTIONS]     (first) open the window, its form set from the options after it\n"
    "  --tui [OPTIONS]        (first) browse the scan in this terminal (? lists its keys; --print-on-exit)\n"
    "listings:\n"
    "  --list                 the entries of PATH, files too, largest first: SIZE, SHARE of PATH, FILES, mark, NAME\n"
    "                         (\"/\" ends a directory's name; marks: < excluded, ! unreadable, . unreadable below,\n"
    "                         > another file system, H several names, @ a link or not a file, e empty;\n"
    "                         -n N: at most N, default all; --min-size hides smaller entries)\n"
    "  --files                the N largest files under PATH (-n, default 10), one a line: SIZE, PATH as the table prints them\n"
    "  --types                the N largest file types under PATH (-n, default 10): SIZE, SHARE of PATH, FILES, TYPE\n"
    "                         (TYPE: the extension, case-folded, as .jpg; (none) for a name without a dot, with\n"
    "                         dots only in front, or ending in one); --min-size hides smaller types; --import likewise\n"
    "  --sort KEY             --list's order: size, count, mtime (largest, newest first) or name\n"
    "  --reverse              --list's order the other way round (equal keys still by name)\n"
    "  --import FILE --list [DIR]  DIR: a directory inside the import, named as its table names it or from its\n"
    "                         root (\"a/b\" for ROOT/a/b); by default its root. --files likewise\n"
    "comparing:\n"
    "  --compare OLD          what changed since OLD, an earlier export of the tree (hoardix, ncdu, gdu): the\n"
    "                         directories that changed most, largest growth first: THEN, NOW, CHANGE, MARK (new,\n"
    "                         removed); --min-size on the change; --tree, --list: each line's change too\n"
    "  --sort growth|shrink|change  --compare's order: the largest growth, shrinkage, or change either way first\n";

// The tree of the examples: a 50000-byte file in big/, a 100-byte file in small/.
class BigSmallTree : public ::testing::TestWithParam<Case> {
protected:
    // Built once and shared by the whole suite, since each case starts a program but needs the
    // same two files. A case that wrote into the tree would change the totals expected by the
    // cases after it.
    static void SetUpTestSuite() {
        tree_ = new TempTree;
        tree_->file("big/a.bin", 50000);
        tree_->file("small/b.bin", 100);
    }
    static void TearDownTestSuite() {
        delete tree_;
        // Cleared so that no stale pointer outlives the tree.
        tree_ = nullptr;
    }
    static TempTree* tree_;
};
TempTree* BigSmallTree::tree_ = nullptr;

TEST_P(BigSmallTree, Run) {
    const Case& c = GetParam();
    const std::string& root = tree_->root();
    ProcOutput p = run(c.args, root);
    // The help names the link mark "@" itself.
    EXPECT_EQ(p.out, c.out == kRunHelp ? c.out : at_root(c.out, root));
    EXPECT_EQ(p.err, at_root(c.err, root));
    EXPECT_EQ(p.status, c.status);
}

// Rows run from the largest total to the smallest, with the root first because it contains the
// others.
const std::string kTable = cat({kSummary, kHeader, kRootRow, kBigRow, kSmallRow});
// What is left when no row qualifies: the summary still gives the full totals, because -n and
// --min-size limit the rows and not the scan.
const std::string kTableHead = cat({kSummary, kHeader});

INSTANTIATE_TEST_SUITE_P(
    Table, BigSmallTree,
    ::testing::Values(
        Case{{"@"}, kTable, "", 0},
        Case{{"--tree", "@"}, kTree, "", 0},
        Case{{"@", "--tree", "--depth", "0"}, kTree, "", 0},
        Case{{"--tree", "--depth", "-1", "@"}, "", "", 0},
        Case{{"--depth", "-1", "@"}, kTable, "", 0},
        // The minimum size, with and without units; skipped rows do not count toward -n.
        Case{{"--min-size", "1K", "@"}, cat({kSummary, kHeader, kRootRow, kBigRow}), "", 0},
        Case{{"-n", "1", "--min-size", "1k", "@"}, cat({kSummary, kHeader, kRootRow}), "", 0},
        Case{{"--min-size", "50000", "@"}, cat({kSummary, kHeader, kRootRow, kBigRow}), "", 0},
        Case{{"--min-size", "50001", "@"}, cat({kSummary, kHeader, kRootRow}), "", 0},
        Case{{"--min-size", "10M", "@"}, kTableHead, "", 0},
        Case{{"--min-size", "-3K", "@"}, kTable, "", 0},
        Case{{"--min-size", "1.5M", "@"}, kTable, "", 0},
        Case{{"@", "--min-size", "9999999999999G"}, kTableHead, "", 0},
        // Top N.
        Case{{"-n", "1", "@"}, cat({kSummary, kHeader, kRootRow}), "", 0},
        Case{{"-n", "2", "@"}, cat({kSummary, kHeader, kRootRow, kBigRow}), "", 0},
        Case{{"-n", "0", "@"}, kTableHead, "", 0},
        Case{{"-n", "-1", "@"}, kTableHead, "", 0},
        Case{{"-n", "many", "@"}, kTableHead, "", 0},
        // Unknown options, equals-sign forms and options missing their value.
        Case{{"@", "--depth=3"}, "", unknown("--depth=3"), 2},
        Case{{"--kelvo=create"}, "", unknown("--kelvo=create"), 2},
        Case{{"--logic=run", "@"}, "", unknown("--logic=run"), 2},
        Case{{"--tree=1", "@"}, "", unknown("--tree=1"), 2},
        Case{{"-"}, "", unknown("-"), 2},
        Case{{"-y", "@"}, "", unknown("-y"), 2},
        Case{{"@", "--depth"}, "", unknown("--depth"), 2},
        Case{{"@", "-n"}, "", unknown("-n"), 2},
        Case{{"@", "--min-size"}, "", unknown("--min-size"), 2},
        // The parser's own usage errors.
        Case{{"--frobnicate", "@"}, "", std::string("error: unknown option --frobnicate\n") + kHoardixUsage, 2},
        Case{{"@", "--geometry", "10x10"}, "",
             std::string("error: invalid --geometry '10x10' (want WxH, 200x150..7680x4320)\n") + kHoardixUsage, 2},
        // Two positional paths: the last one is scanned.
        Case{{"@/no-such-dir", "@"}, kTable, "", 0},
        Case{{"@", "@/no-such-dir"}, "", "hoardix: error: cannot scan @/no-such-dir: No such file or directory\n", 2},
        Case{{"@/big/a.bin"}, "", "hoardix: error: cannot scan @/big/a.bin: Not a directory\n", 2},
        // Common options in front are the parser's and change nothing in the report.
        Case{{"--theme", "nord", "--verbose", "--render-mode", "dirty", "@"}, kTable, "", 0},
        // Help and version: the parser's before --logic, the run command's after it.
        Case{{"--help", "@"}, kHoardixUsage, "", 0},
        Case{{"-h"}, kHoardixUsage, "", 0},
        Case{{"--version"}, "hoardix 1.0.0\n", "", 0},
        Case{{"@", "--version", "--help"}, "hoardix 1.0.0\n", "", 0},
        Case{{"--logic", "run", "--version"}, "hoardix 0.1.0\n", "", 0},
        Case{{"--logic", "run", "@", "--version", "--help"}, "hoardix 0.1.0\n", "", 0},
        Case{{"--logic", "run", "--help", "--version"}, kRunHelp, "", 0},
        Case{{"--logic", "run", "-h", "--verbose"}, kRunHelp, "", 0},
        Case{{"--logic", "run", "@", "--help", "--frobnicate"}, kRunHelp, "", 0},
        // The scripted run, with the console check judging common options.
        Case{{"--logic", "run", "--tree", "@"}, kTree, "", 0},
        Case{{"--logic", "run", "@"}, kTable, "", 0},
        Case{{"--logic", "run", "--theme", "nord", "@"}, "",
             "hoardix: error: console-only app: GUI option --theme is not supported\n", 2},
        Case{{"--logic", "run", "--version", "--geometry=800x600"}, "",
             "hoardix: error: console-only app: GUI option --geometry is not supported\n", 2},
        Case{{"--logic", "run", "--interval", "2.5", "-n", "1", "@"}, cat({kSummary, kHeader, kRootRow}), "", 0},
        Case{{"--logic", "run", "--interval=0", "@"}, "",
             "hoardix: error: invalid --interval '0' (want seconds > 0)\n", 2},
        Case{{"--logic", "run", "--logging", "x.csv", "@"}, "",
             "hoardix: error: --logging not supported by this app: one-shot scan/report on a user-supplied path; "
             "no time series\n", 2},
        Case{{"--logic", "run", "--verbose", "@"}, kTable,
             "hoardix: console options: logging=off interval=5s verbosity=1\n", 0},
        Case{{"--logic", "run", "--depth=3"}, "", unknown("--depth=3"), 2},
        // The window's options are the run command's, judged before any window opens.
        Case{{"--window", "--help"}, kHoardixUsage, "", 0},
        Case{{"--window", "@", "-y"}, "", unknown("-y"), 2},
        Case{{"--window", "--export", "@/x.json"}, "",
             "hoardix: error: the window does not take --export: it is a console option\n", 2},
        Case{{"--window", "--disk-usage", "--import", "@/x.json"}, "",
             "hoardix: error: the window does not take --import: it is a console option\n", 2},
        Case{{"--window", "--exclude-from", "@/no-such"}, "",
             "hoardix: error: cannot read --exclude-from @/no-such: No such file or directory\n", 2},
        // Only first: anywhere else it is no option of the run command.
        Case{{"@", "--window"}, "", unknown("--window"), 2},
        // Unknown scripted commands.
        Case{{"--logic"}, "", "hoardix: unknown logic command\n", 2},
        Case{{"--logic", "walk"}, "", "hoardix: unknown logic command\n", 2},
        Case{{"--logic", "Mock"}, "", "hoardix: unknown logic command\n", 2},
        Case{{"--logic", ""}, "", "hoardix: unknown logic command\n", 2},
        Case{{"--verbose", "--logic", "--tree", "@"}, "", "hoardix: unknown logic command\n", 2}));

// An existing empty directory counts itself, so it reports one directory and gets a row of 0B. The
// missing path in the table cases reports 0 dirs and has no row.
TEST(Cli, EmptyRoot) {
    TempTree t;
    ProcOutput p = run({"@"}, t.root());
    EXPECT_EQ(p.out, at_root("scanned @: 0 bytes (0B) in 0 files, 1 dirs\n" + std::string(kHeader) +
                                 "        0B        0  @\n",
                             t.root()));
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.status, 0);
    p = run({"--tree", "@"}, t.root());
    EXPECT_EQ(p.out, at_root("0B  @ (0 files)\n", t.root()));
}

TEST(Cli, TreeDepthLimitsOnlyTheLines) {
    TempTree t;
    t.file("a/b/c/d/e/f", 10);
    t.file("a/g", 5);
    // Directory totals include everything below them: a holds 10 + 5 = 15 bytes and each level
    // under it holds the 10 of f. The files themselves get no line. The order matters, as each
    // case below expects a leading part of this list.
    const std::string lines[] = {"15B  @ (2 files)\n", "  15B  a/\n", "    10B  b/\n", "      10B  c/\n",
                                 "        10B  d/\n", "          10B  e/\n"};
    // Hides the outer Case inside this test; an empty depth means that the option is not passed at
    // all.
    struct Case {
        std::string depth;
        size_t nlines;
    };
    // Depth N shows N + 1 levels below the root, so N + 2 lines until the levels run out: depth 2
    // gives the root, a, b and c. Depth 4 already reaches e, so 100 adds nothing. No option acts
    // like 2, and "x" acts like 0.
    for (Case c : {Case{"0", 2}, Case{"1", 3}, Case{"", 4}, Case{"2", 4}, Case{"4", 6}, Case{"100", 6},
                   Case{"x", 2}}) {
        std::vector<std::string> args = {"--tree", "@"};
        // Added after the path, so this also shows that options are accepted behind it.
        if (!c.depth.empty()) args.insert(args.end(), {"--depth", c.depth});
        std::string expected;
        for (size_t i = 0; i < c.nlines; ++i) expected += lines[i];
        ProcOutput p = run(args, t.root());
        EXPECT_EQ(p.out, at_root(expected, t.root())) << "depth '" << c.depth << "'";
        EXPECT_EQ(p.status, 0);
    }
    // The table always covers every level.
    ProcOutput p = run({"--depth", "0", "-n", "100", "@"}, t.root());
    // Two lines of summary and header, then one row each for the root, a, b, c, d and e. Had
    // --depth 0 applied to the table, fewer rows would appear.
    EXPECT_EQ(split_lines(p.out).size(), 2u + 6u);
}

// Equal sizes come in the byte order of their paths (the table) and of their
// names (the tree), whatever order the file system lists them in. The second
// case holds names that a platform's own separator would order otherwise:
// "/" sorts before "0", "\\" after it; both platforms print "/" below the root.
struct TieCase {
    // Pairs of a directory name and the byte size of the single file put into it, so the ties are
    // between directories.
    std::vector<std::pair<std::string, long>> files;
    std::string table, tree;
};

// In the first case the names are created out of order and the sizes add up to 3 x 100 + 2 x 300 =
// 900. In the second, a holds only z and so has the same 1000 bytes. Byte order puts "a b", "a-b"
// and "a.b" before "a/z" in the table, because space, "-" and "." sort before "/". The tree
// compares names within one parent, so z comes directly under a. The 9 directories are the eight
// named ones and the root, which still fit the default of 10 rows.
const TieCase kTieCases[] = {
    {{{"s", 100}, {"u", 300}, {"p", 100}, {"r", 300}, {"q", 100}},
     "scanned @: 900 bytes (900B) in 5 files, 6 dirs\n" + std::string(kHeader) +
         "      900B        5  @\n"
         "      300B        1  @/r\n"
         "      300B        1  @/u\n"
         "      100B        1  @/p\n"
         "      100B        1  @/q\n"
         "      100B        1  @/s\n",
     "900B  @ (5 files)\n  300B  r/\n  300B  u/\n  100B  p/\n  100B  q/\n  100B  s/\n"},
    {{{"ab", 1000}, {"a0", 1000}, {"a/z", 1000}, {"a.b", 1000}, {"\xc3\xa9", 1000}, {"a-b", 1000}, {"a b", 1000}},
     "scanned @: 7000 bytes (6.8K) in 7 files, 9 dirs\n" + std::string(kHeader) +
         "      6.8K        7  @\n"
         "     1000B        1  @/a\n"
         "     1000B        1  @/a b\n"
         "     1000B        1  @/a-b\n"
         "     1000B        1  @/a.b\n"
         "     1000B        1  @/a/z\n"
         "     1000B        1  @/a0\n"
         "     1000B        1  @/ab\n"
         "     1000B        1  @/\xc3\xa9\n",
     "6.8K  @ (7 files)\n  1000B  a/\n    1000B  z/\n  1000B  a b/\n  1000B  a-b/\n  1000B  a.b/\n"
     "  1000B  a0/\n  1000B  ab/\n  1000B  \xc3\xa9/\n"},
};

TEST(Cli, EqualSizes) {
    for (const TieCase& c : kTieCases) {
        // Names the failing case by its expected table, as both cases run in one test.
        SCOPED_TRACE(c.table);
        TempTree t;
        // A new tree for each case, with the files made in listed order, which differs from the
        // order expected in the output.
        for (const auto& f : c.files) t.file(f.first + "/f", f.second);
        ProcOutput p = run({"@"}, t.root());
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.out, at_root(c.table, t.root()));
        p = run({"--tree", "@"}, t.root());
        EXPECT_EQ(p.out, at_root(c.tree, t.root()));
    }
}

TEST(Cli, ConsoleRunDespiteDisplayAndBareRunOfDot) {
    TempTree t;
    t.file("big/a.bin", 50000);
    t.file("small/b.bin", 100);

    // The option alone makes this a console run, so the named display does not matter. The path is
    // left out, and the report therefore shows the root as "." and not as the directory's full
    // name.
    ProcOptions with_display = display_env(":65000");
    with_display.cwd = t.root();
    ProcOutput p = run_hoardix({"--tree"}, with_display);
    EXPECT_EQ(p.out, "48.9K  . (2 files)\n  48.8K  big/\n  100B  small/\n");
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.status, 0);

#ifndef _WIN32  // a Windows desktop needs no DISPLAY: a bare command line opens the window there
    // With neither arguments nor a display, the program falls back to the table of the current
    // directory. The rows below the root then begin with "./".
    ProcOptions no_display = console_env();
    no_display.cwd = t.root();
    p = run_hoardix({}, no_display);
    EXPECT_EQ(p.out, "scanned .: 50100 bytes (48.9K) in 2 files, 3 dirs\n" + std::string(kHeader) +
                         "     48.9K        2  .\n     48.8K        1  ./big\n      100B        1  ./small\n");
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.status, 0);

    // A bare command line with a display named (even an empty one) is the window's,
    // and a display that cannot be opened ends it with status 1.
    ProcOptions empty_display = display_env("");
    // Empty is not the same as unset: the variable exists, so the window is chosen and fails,
    // where the previous run printed a report.
    p = run_hoardix({}, empty_display);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "hoardix: cannot open display\n");
    EXPECT_EQ(p.status, 1);

    // The window asked for by name needs a display even with no DISPLAY at all.
    p = run_hoardix({"--window", "--disk-usage", "."}, no_display);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "hoardix: cannot open display\n");
    EXPECT_EQ(p.status, 1);
#endif
}

// Any failure of stat counts as absent, and a link whose target is gone does too, because stat
// follows links.
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(Cli, SelfTestPassLine) {
    // The self-test is reached as a scripted command, which ignores the words after it, or as an
    // option of the run command, where other options may stand around it. Even --verbose adds
    // nothing to the error output here, unlike in a normal run.
    const std::vector<std::vector<std::string>> forms = {
        {"--logic", "selftest"}, {"--logic", "selftest", "extra", "--words"}, {"--selftest"},
        {"-n", "1", "--selftest", "-x"}, {"--logic", "run", "--verbose", "--selftest"}};
    for (const auto& args : forms) {
        ProcOutput p = run_hoardix(args, console_env());
        std::vector<std::string> lines = split_lines(p.out);
        // These two stop the test at once, because the first line is read next and back() needs a
        // non-empty string.
        ASSERT_EQ(lines.size(), 1u) << p.out;
        ASSERT_EQ(p.out.back(), '\n');
        // The pass line names the temporary directory that the self-test used. An empty result
        // means the line did not have the expected form.
        const std::string tmp = selftest_pass_dir(lines[0]);
        EXPECT_NE(tmp, "") << lines[0];
        // Skipped when no name was found, so that the failure already reported is not followed by
        // a check of an empty path.
        if (!tmp.empty()) {
            // The self-test must have removed its directory by the time the program has ended.
            EXPECT_FALSE(exists(tmp)) << tmp;
        }
        EXPECT_EQ(p.err, "") << args.back();
        EXPECT_EQ(p.status, 0) << args.back();
    }
}

TEST(Cli, ExampleReportWithSummaryLast) {
    // Totals include subdirectories: sub has 2500 bytes in 2 files, of which deep holds 2000 in
    // one. The sum is 50000 + 2500 + 100 = 52600, and 52600 / 1024 = 51.37 prints as 51.4K. The
    // last line repeats the sizes in plain bytes, since rounding hides them in the rows: 2000
    // bytes show as 2.0K.
    const std::string report =
        "scanned example: 52600 bytes (51.4K) in 4 files, 5 dirs\n"
        "      SIZE    FILES  DIRECTORY\n"
        "     51.4K        4  example\n"
        "     48.8K        1  example/big\n"
        "      2.4K        2  example/sub\n"
        "      2.0K        1  example/sub/deep\n"
        "      100B        1  example/small\n"
        "example tree, big 50000B, sub 2500B, deep 2000B, small 100B\n";
    // Everything after "mock" is ignored, even an unknown option and "-n 1", which would cut a
    // real report to one row.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--logic", "mock"}, {"--logic", "mock", "extra", "words"}, {"--logic", "mock", "--frobnicate", "-n", "1"}}) {
        ProcOutput p = run_hoardix(args, console_env());
        EXPECT_EQ(p.out, report) << args.back();
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.status, 0);
    }
}

// The terminal browser wants a terminal; on Windows the window is the face, and says so.
TEST(Cli, TuiWithoutATerminalOrOnWindows) {
#ifdef _WIN32
    const std::string said = "--tui is not available on Windows; run hoardix.exe with no argument for the window\n";
#else
    const std::string said = "hoardix: error: --tui needs a terminal on standard input and output\n";
#endif
    for (const auto& args : std::vector<std::vector<std::string>>{{"--tui"}, {"--tui", ".", "--disk-usage"}}) {
        ProcOutput p = run_hoardix(args, console_env());
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, said);
        EXPECT_EQ(p.status, 2);
    }
}

}  // namespace
