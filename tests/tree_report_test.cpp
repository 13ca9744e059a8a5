// The scan tree kept in memory: finding a directory by its report path, the
// report of a subtree against a scan of that directory alone, a subtree
// scanned again and put in place, and a scan stopped before its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "scan/scan_parallel.h"
#include "scan/json_import.h"
#include "scan/scan_tree.h"
#include "tests/support/temp_tree.h"

namespace {

// Builds a small directory tree of known sizes for each test, scans it into a ScanTree and checks
// lookups, reports, grafts and cancelled scans against it. The main yardstick is the console:
// from_tree reports a node of the tree in memory, console scans the same path anew, and the two
// must give equal lines. That holds only while the files on disk match the scanned tree, so a test
// that adds files later must graft a new scan before it compares.
class ScanTreeTest : public ::testing::Test {
protected:
    TempTree tree;
    // Totals add up from below: inner is 3000 + 10 = 3010, big is 50000 + 3010 = 53010, and the
    // root is 53010 + 100 = 53110. The tests use these sums as literals, so a changed size here
    // must be carried into them.
    void SetUp() override {
        tree.file("big/a.bin", 50000);
        tree.file("big/inner/b.bin", 3000);
        tree.file("big/inner/deep/c.bin", 10);
        tree.file("small/c.bin", 100);
        tree.dir("empty");
    }
    // The console's own report of a scan of path.
    static std::vector<std::string> console(const std::vector<std::string>& args) { return logic_run(args).out; }
    // EXPECT_GE with a return by hand, since the ASSERT macros can't be used in a function that
    // returns a value. The return also keeps -1 from being cast to a huge index.
    static std::vector<std::string> from_tree(const ScanTree& t, const std::string& path, RunOptions o) {
        Result r;
        int64_t at = scan_tree_find(t, path);
        EXPECT_GE(at, 0) << path;
        if (at < 0) return {};
        run_report(r, t, static_cast<uint32_t>(at), path, o);
        return r.out;
    }
};

// Paths match exactly: a name prefix, a trailing or doubled slash, a missing separator and a path
// above the root all give -1.
TEST_F(ScanTreeTest, FindsEveryDirectoryByItsReportPathAndNothingElse) {
    ScanTree t = scan_totalled(tree.root().c_str(), 2);
    const std::string r = tree.root();
    const struct {
        std::string path;
        int64_t bytes;  // -1: not in the tree
    } cases[] = {
        {r, 53110},
        {r + "/big", 53010},
        {r + "/big/inner", 3010},
        {r + "/big/inner/deep", 10},
        {r + "/small", 100},
        {r + "/empty", 0},
        {r + "/bi", -1},
        {r + "/big/", -1},
        {r + "//big", -1},
        {r + "/big/missing", -1},
        {r + "big", -1},
        {"/", -1},
    };
    for (const auto& c : cases) {
        int64_t at = scan_tree_find(t, c.path);
        if (c.bytes < 0) {
            EXPECT_EQ(at, -1) << c.path;
        } else {
            // Stops the test here, because a negative index cast to size_t would read far outside
            // nodes.
            ASSERT_GE(at, 0) << c.path;
            EXPECT_EQ(t.nodes[static_cast<size_t>(at)].bytes, c.bytes) << c.path;
        }
    }
}

TEST_F(ScanTreeTest, ASubtreeReportsAsTheConsoleReportsThatDirectory) {
    // Ties with empty at 0 bytes, so the order of these two can't come from size either.
    tree.dir("empty2");
    tree.file("same/b/f", 7);  // equal sizes: the paths decide
    tree.file("same/a/f", 7);
    ScanTree t = scan_totalled(tree.root().c_str(), 3);
    for (const char* sub : {"", "big", "big/inner", "small", "empty", "same"}) {
        const std::string p = tree.path(sub);
        for (const std::vector<std::string>& extra :
             std::vector<std::vector<std::string>>{{}, {"--tree"}, {"--tree", "--depth", "0"}, {"-n", "1"},
                                                   {"--min-size", "1K"}}) {
            std::vector<std::string> args = {p};
            args.insert(args.end(), extra.begin(), extra.end());
            const std::vector<std::string> want = console(args);
            for (bool listed : {true, false}) {  // through the directory list, or the window's rows alone
                RunOptions o;
                o.fill_dir_list = listed;
                Result ignored;
                ASSERT_FALSE(run_parse(args, o, ignored));
                EXPECT_EQ(from_tree(t, p, o), want) << p << " " << extra.size() << " " << listed;
            }
        }
    }
}

// A share depends on the view: with the tree it is taken of the parent, in the table of the root
// shown. For inner that is 3010/53010 against 3010/53110.
TEST_F(ScanTreeTest, ReportLinesNameTheDirectoryOfEachLineAndItsShare) {
    ScanTree t = scan_totalled(tree.root().c_str(), 1);
    RunOptions o;
    o.tree = 1;
    Result r;
    ReportLines lines;
    run_report(r, t, 0, tree.root(), o, &lines);
    // Paths and shares are indexed by output line, so the counts must agree before any line is
    // looked up.
    ASSERT_EQ(lines.paths.size(), r.out.size());
    // root, big, inner, deep, small, empty: the tree's pre-order by size.
    ASSERT_EQ(r.out.size(), 6u);
    EXPECT_EQ(lines.paths[0], tree.root());
    EXPECT_EQ(lines.paths[1], tree.path("big"));
    EXPECT_EQ(lines.paths[2], tree.path("big/inner"));
    EXPECT_EQ(lines.paths[3], tree.path("big/inner/deep"));
    EXPECT_EQ(lines.paths[4], tree.path("small"));
    EXPECT_EQ(lines.paths[5], tree.path("empty"));
    EXPECT_DOUBLE_EQ(lines.shares[0], 1.0);
    EXPECT_DOUBLE_EQ(lines.shares[1], 53010.0 / 53110);  // of its parent
    EXPECT_DOUBLE_EQ(lines.shares[2], 3010.0 / 53010);
    EXPECT_DOUBLE_EQ(lines.shares[5], 0.0);

    o.tree = 0;
    Result table;
    ReportLines rows;
    run_report(table, t, 0, tree.root(), o, &rows);
    ASSERT_EQ(rows.paths.size(), table.out.size());
    // Two lines come before the directories, which moves each one down by two: inner is at index 2
    // in the tree and 4 here.
    EXPECT_EQ(rows.paths[0], "");  // the summary
    EXPECT_EQ(rows.paths[1], "");  // the header
    EXPECT_EQ(rows.paths[2], tree.root());
    EXPECT_EQ(rows.paths[3], tree.path("big"));
    EXPECT_DOUBLE_EQ(rows.shares[4], 3010.0 / 53110);  // inner, of the root shown
}

TEST(TableTies, EqualSizesGoInTheByteOrderOfTheirPaths) {
    // All but the root and b hold nothing, so only their paths order them:
    // "a" before "a-b" ('-' is below '/') before what is under "a", and
    // "a/z-" before "a/z/q" the same way; "a0" ('0' is above '/') after all
    // of those, "a\xc3\xa9" (a byte above 0x7f, compared unsigned) last.
    TempTree tree;
    tree.file("b/f", 7);
    for (const char* d : {"a/z/q", "a/z-", "a-b", "a0", "a\xc3\xa9"}) tree.dir(d);
    const std::string r = tree.root();
    ScanTree t = scan_totalled(r.c_str(), 1);
    const std::vector<std::string> rows = {
        "scanned " + r + ": 7 bytes (7B) in 1 files, 9 dirs",
        "      SIZE    FILES  DIRECTORY",
        "        7B        1  " + r,
        "        7B        1  " + r + "/b",
        "        0B        0  " + r + "/a",
        "        0B        0  " + r + "/a-b",
        "        0B        0  " + r + "/a/z",
        "        0B        0  " + r + "/a/z-",
        "        0B        0  " + r + "/a/z/q",
        "        0B        0  " + r + "/a0",
        "        0B        0  " + r + "/a\xc3\xa9",
    };
    for (bool listed : {true, false}) {  // the list sorted with cmp_dir, and the rows from the tree alone
        RunOptions o;
        o.fill_dir_list = listed;
        o.top = 100;
        Result out;
        run_report(out, t, 0, r, o);
        EXPECT_EQ(out.out, rows) << listed;
        o.top = 4;  // the first of the ties only
        Result few;
        run_report(few, t, 0, r, o);
        EXPECT_EQ(few.out, std::vector<std::string>(rows.begin(), rows.begin() + 6)) << listed;
    }
}

TEST(TableTies, PathRanksFollowTheBytesOfEveryPath) {
    // Names that begin alike and go on below, at and above '/', and above
    // 0x7f, two levels of them: every path's rank is its place among the
    // paths themselves in byte order.
    const std::vector<std::string> names = {"a", "a-", "a.b", "a0", "ab", "a\xc3", "a\xc3\xa9", "a\xff", "b", "\xff"};
    std::string text = "[1,2,{},[{\"name\":\"R\"}";
    for (const std::string& n : names) {
        text += ",[{\"name\":\"" + n + "\"}";
        for (const std::string& m : names) text += ",[{\"name\":\"" + m + "\"}]";
        text += "]";
    }
    text += "]]";
    ScanTree t;
    ImportError e;
    ASSERT_TRUE(import_scan_text(text.data(), text.size(), false, t, e)) << e.reason << " at " << e.offset;
    ASSERT_EQ(t.nodes.size(), 1 + names.size() + names.size() * names.size());
    std::vector<std::pair<std::string, uint32_t>> by_path;
    for (uint32_t i = 0; i < t.nodes.size(); ++i) by_path.emplace_back(scan_tree_path(t, i, 0, "R"), i);
    std::sort(by_path.begin(), by_path.end());
    const std::vector<uint32_t> rank = scan_tree_path_ranks(t, 0);
    for (uint32_t k = 0; k < by_path.size(); ++k) EXPECT_EQ(rank[by_path[k].second], k) << by_path[k].first;
}

TEST_F(ScanTreeTest, ASubtreeScannedAgainTakesItsPlaceAndTheTotalsAboveFollow) {
    ScanTree t = scan_totalled(tree.root().c_str(), 2);
    // Written after the scan, so t is out of date until the graft. Together they add 1005 bytes,
    // which must also reach big and the root above inner.
    tree.file("big/inner/new/d.bin", 1000);
    tree.file("big/inner/deep/e.bin", 5);
    const std::string inner = tree.path("big/inner");
    int64_t at = scan_tree_find(t, inner);
    ASSERT_GE(at, 0);
    scan_tree_graft(t, static_cast<uint32_t>(at), scan_totalled(inner.c_str(), 2));
    RunOptions o;
    o.tree = 1;
    // Enough to show the whole tree, whose deepest directories, deep and new, lie three levels
    // below the root.
    o.depth = 5;
    // As a fresh scan of the whole tree would have it.
    EXPECT_EQ(from_tree(t, tree.root(), o), console({tree.root(), "--tree", "--depth", "5"}));
    EXPECT_EQ(from_tree(t, tree.path("big/inner/new"), o), console({tree.path("big/inner/new"), "--tree", "--depth", "5"}));
    // Starts at 1 because node 0 is the root and has no parent to check. Each other node must lie
    // within its parent's range, from first_child up to but not including first_child + nchildren,
    // also after a graft.
    for (size_t i = 1; i < t.nodes.size(); ++i) {  // every block of children after its parent
        EXPECT_LT(t.nodes[i].parent, i);
        const ScanNode& p = t.nodes[t.nodes[i].parent];
        EXPECT_TRUE(i >= p.first_child && i < p.first_child + p.nchildren) << i;
    }

    scan_tree_graft(t, 0, scan_totalled(tree.root().c_str(), 1));  // the root itself
    EXPECT_EQ(from_tree(t, tree.root(), o), console({tree.root(), "--tree", "--depth", "5"}));
}

TEST_F(ScanTreeTest, AStoppedScanGivesTheRootUnreadWhateverTheReaders) {
    // Set before the scan begins, so the outcome doesn't depend on timing: one unopened node of 0
    // bytes, with one thread or four.
    std::atomic<bool> stop{true};
    ScanOptions opt;
    opt.cancel = &stop;
    for (int threads : {1, 4}) {
        ScanTree t = scan_totalled(tree.root().c_str(), threads, opt);
        ASSERT_EQ(t.nodes.size(), 1u) << threads;
        EXPECT_FALSE(t.nodes[0].opened);
        EXPECT_EQ(t.nodes[0].bytes, 0);
    }
    // opt holds a pointer to the flag, so clearing it is enough for the same options to give a
    // full scan.
    stop = false;
    EXPECT_EQ(scan_totalled(tree.root().c_str(), 4, opt).nodes[0].bytes, 53110);
}

}  // namespace
