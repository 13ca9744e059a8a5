// --compare end to end on pairs of real trees, against tables, trees and
// listings worked out by hand: growth, shrinkage, a new, a removed and a
// renamed directory, roots of different names, on one, three and all
// threads; hard links under --disk-usage; an import as the later side; the
// export written beside a comparison; the mixes it refuses and a cut export.
// Peers' exports and the terminal browser: compare_report_posix_test.cpp.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/compare_pair.h"
#include "tests/support/file_bytes.h"
#include "tests/support/proc.h"

namespace {

using Rows = CompareRows;

struct Case {
    std::vector<std::string> args;  // after PATH --compare OLD
    std::vector<std::string> rows;  // after the summary and the head
};

TEST_F(ComparePair, TablesAsWorkedOutOnEveryThreadCount) {
    const Rows r = table_rows(N());
    const std::vector<Case> cases = {
        // a/keep did not change: no row. Equal changes would keep the tree's order.
        {{}, {r.a, r.root, r.fresh, r.new_name, r.old_name, r.gone, r.b}},
        {{"--sort", "growth", "-n", "2"}, {r.a, r.root}},
        {{"--sort", "shrink"}, {r.b, r.gone, r.old_name, r.new_name, r.fresh, r.root, r.a}},
        {{"--reverse"}, {r.b, r.gone, r.old_name, r.new_name, r.fresh, r.root, r.a}},
        // new_name and old_name both changed by 400: the tree's order, by name.
        {{"--sort", "change"}, {r.a, r.b, r.root, r.fresh, r.gone, r.new_name, r.old_name}},
        {{"--min-size", "1K"}, {r.a, r.root, r.b}},
        {{"--sort", "change", "--min-size", "500", "-n", "4"}, {r.a, r.b, r.root, r.fresh}},
        {{"-n", "0"}, {}},
    };
    for (const char* threads : kThreads)
        for (const Case& c : cases) {
            std::vector<std::string> args = {N(), "--compare", old_};
            args.insert(args.end(), c.args.begin(), c.args.end());
            std::string shown;
            for (const std::string& a : c.args) shown += " " + a;
            SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads + shown);
            std::vector<std::string> want = {summary("compared", old_, kDate), kTableHead};
            want.insert(want.end(), c.rows.begin(), c.rows.end());
            ProcOutput p = run_hoardix(args, threads_env(threads));
            EXPECT_EQ(p.out, lines(want));
            EXPECT_EQ(p.err, "");
            EXPECT_EQ(p.status, 0);
        }
}

TEST_F(ComparePair, TreeAndListingCarryEachLinesChange) {
    const std::vector<std::string> tree = {
        "8.9K  +1.6K  " + N() + " (8 files)",
        "  6.8K  +3.9K  a/",
        "    2.0K  0B  keep/",
        "  700B  +700B  fresh/ (new)",
        "  400B  +400B  new_name/ (new)",
        "  100B  -2.8K  b/",
        "  -  -500B  gone/ (removed)",
        "  -  -400B  old_name/ (removed)",
    };
    const std::vector<std::string> shallow = {tree[0], tree[1], tree[3], tree[4], tree[5], tree[6], tree[7]};
    const std::string a = row("2.9K", "6.8K", "+3.9K", "", "a/"), fresh = row("-", "700B", "+700B", "new", "fresh/"),
                      nn = row("-", "400B", "+400B", "new", "new_name/"), top = row("600B", "900B", "+300B", "", "top"),
                      added = row("-", "50B", "+50B", "new", "added"),
                      on = row("400B", "-", "-400B", "removed", "old_name/"),
                      gone = row("500B", "-", "-500B", "removed", "gone/"), b = row("2.9K", "100B", "-2.8K", "", "b/");
    const std::string head = summary("listed", old_, kDate);
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--tree"}, threads_env(threads)).out, lines(tree));
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--tree", "--depth", "0"}, threads_env(threads)).out,
                  lines(shallow));
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--list"}, threads_env(threads)).out,
                  lines({head, kListHead, a, fresh, nn, top, added, on, gone, b}));
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--list", "--sort", "shrink", "-n", "3"}, threads_env(threads)).out,
                  lines({head, kListHead, b, gone, on}));
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--list", "--min-size", "400"}, threads_env(threads)).out,
                  lines({head, kListHead, a, fresh, nn, on, gone, b}));
    }
}

// The later side an export too: its rows named from its root, the path it was made of.
TEST_F(ComparePair, AnImportComparesAsTheScanOfItsTree) {
    const Rows r = table_rows(N());
    const std::vector<std::string> rows = {r.a, r.root, r.fresh, r.new_name, r.old_name, r.gone, r.b};
    const std::string later = file("now.json");
    ASSERT_EQ(run_hoardix({N(), "--export", later}, threads_env("1")).status, 0);
    std::vector<std::string> want = {summary("compared", old_, kDate), kTableHead};
    want.insert(want.end(), rows.begin(), rows.end());
    ProcOutput p = run_hoardix({"--import", later, "--compare", old_}, threads_env("1"));
    EXPECT_EQ(p.out, lines(want));
    EXPECT_EQ(p.status, 0);
}

TEST_F(ComparePair, WithExportTheNewScanIsWrittenAsWithoutTheComparison) {
    const std::string with = file("with.json"), without = file("without.json");
    ProcOutput p = run_hoardix({N(), "--compare", old_, "--export", with, "-n", "1"}, dated("3"));
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, lines({summary("compared", old_, kDate), kTableHead, table_rows(N()).a}));
    ASSERT_EQ(run_hoardix({N(), "--export", without}, dated("1")).status, 0);
    EXPECT_EQ(read_file_bytes(with), read_file_bytes(without));
    // The chain a weekly run keeps: the export just written is the next run's OLD.
    p = run_hoardix({N(), "--compare", with, "-n", "1"}, threads_env("1"));
    EXPECT_EQ(p.out, lines({"compared " + N() + " with " + with + " of " + kDate +
                                ": then 9150 bytes (8.9K), now 9150 bytes (8.9K), change 0 bytes (0B)",
                            kTableHead}));
}

TEST_F(ComparePair, MixesAndUnreadableExportsAreRefused) {
    const std::string du = file("du.json"), cut = file("cut.json"), lengths = file("lengths.json"),
                      excl = file("excl.json"), never = file("never.json");
    ASSERT_EQ(run_hoardix({then_.root(), "--export", du, "--disk-usage"}, dated("1")).status, 0);
    ASSERT_EQ(run_hoardix({then_.root(), "--export", excl, "--exclude", "*.o"}, dated("1")).status, 0);
    {
        std::ofstream o(lengths);
        o << "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1},\n[{\"name\":\"/x\"},\n"
             "{\"name\":\"f\",\"asize\":100}]]\n";
    }
    const std::string whole = read_file_bytes(old_);
    {
        std::ofstream o(cut, std::ios::binary);
        o << whole.substr(0, 100);
    }
    struct Refusal {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    const std::vector<Refusal> refusals = {
        {{N(), "--compare", old_, "--disk-usage"},
         "hoardix: error: cannot compare: " + old_ + " was made with no switches, this scan with --disk-usage\n", 2},
        {{N(), "--compare", du},
         "hoardix: error: cannot compare: " + du + " was made with --disk-usage, this scan with no switches\n", 2},
        {{N(), "--compare", excl, "--exclude", "*.x"},
         "hoardix: error: cannot compare: " + excl + " was made with --exclude *.o, this scan with --exclude *.x\n", 2},
        {{"--import", du, "--compare", old_, "--disk-usage"},
         "hoardix: error: cannot compare: " + old_ + " was made with no switches, " + du + " with --disk-usage\n", 2},
        {{N(), "--compare", lengths, "--disk-usage"},
         "hoardix: error: cannot compare: " + lengths + " holds lengths only, no sizes on disk (--disk-usage)\n", 2},
        {{N(), "--compare", cut, "--export", never},
         "hoardix: error: cannot import " + cut + ": the file ends too early at byte 100\n", 3},
        {{N(), "--compare", never}, "hoardix: error: cannot import " + never + ": No such file or directory at byte 0\n", 3},
        {{N(), "--sort", "shrink"}, "hoardix: error: --sort growth, shrink and change need --compare OLD\n", 2},
        {{N(), "--compare", old_, "--sort", "name"},
         "hoardix: error: with --compare, --sort takes growth, shrink or change\n", 2},
        {{N(), "--compare", old_, "--files"}, "hoardix: error: --compare sets directories side by side: not with --files\n", 2},
    };
    for (const Refusal& c : refusals) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        ProcOutput p = run_hoardix(c.args, threads_env("1"));
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, c.err);
        EXPECT_EQ(p.status, c.status);
    }
    EXPECT_FALSE(std::ifstream(never).good()) << "nothing is exported after a refusal";
    // Counted alike, the same exports compare.
    EXPECT_EQ(run_hoardix({N(), "--compare", du, "--disk-usage"}, threads_env("1")).status, 0);
    EXPECT_EQ(run_hoardix({N(), "--compare", excl, "--exclude", "*.o"}, threads_env("1")).status, 0);
}

TEST_F(CompareLinkPair, DiskUsageCountsAFileOnceAtBothTimes) {
    const std::string n = now_.root();
    // By length every name counts: 23000 then, 50000 now.
    const std::vector<std::string> length = {
        "compared " + n + " with " + plain_ + " of " + kDate +
            ": then 23000 bytes (22.5K), now 50000 bytes (48.8K), change +27000 bytes (+26.4K)",
        kTableHead, row("22.5K", "48.8K", "+26.4K", "", n), row("2.9K", "19.5K", "+16.6K", "", n + "/e"),
        row("19.5K", "29.3K", "+9.8K", "", n + "/d"), row("-", "9.8K", "+9.8K", "new", n + "/d/sub")};
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        EXPECT_EQ(run_hoardix({n, "--compare", du_, "--disk-usage"}, threads_env(threads)).out,
                  lines(disk_table(du_, kDate)));
        EXPECT_EQ(run_hoardix({n, "--compare", plain_}, threads_env(threads)).out, lines(length));
    }
}

}  // namespace
