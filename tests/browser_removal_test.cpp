// Removals through the browser on real trees: the confirmation's text, the
// status after, and the tree in memory, whose every total must equal a fresh
// scan's of what is left, on one and several threads and under disk usage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "browse/browser.h"
#include "scan/scan_parallel.h"
#include "tests/support/run_as.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tree_totals.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

ScanTree scan_of(const std::string& path, const ScanSwitches& s, int threads) {
    if (threads < 0) threads = scan_thread_count();
    ScanOptions o;
    o.switches = s;
    o.keep_entries = true;
    return scan_totalled(path.c_str(), threads, o);
}

int g_scans = 0;  // by the browsers' scanners

BrowseScanner scanner_on(int threads) {
    return [threads](const std::string& path, const ScanSwitches& s) {
        ++g_scans;
        BrowseScan b;
        b.tree = scan_of(path, s, threads);
        if (!b.tree.nodes[0].opened) b.error = "cannot be read";
        return b;
    };
}

std::vector<std::string> names(const BrowseView& v) {
    std::vector<std::string> n;
    for (const ListEntry& e : v.listing->entries) n.push_back(e.name);
    return n;
}

// As many threads as the program takes by default (HOARDIX_THREADS unset).
const int kAll = -1;

struct Case {
    int threads;
    bool disk_usage;
};

// R: docs/ (a 3000, b 1000, old/c 500), media/ (big 40000, clip 8000), tiny
// (24), empty/; the trash's data home beside R, not in it.
class Removing : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        t_.file("R/docs/a", 3000);
        t_.file("R/docs/b", 1000);
        t_.file("R/docs/old/c", 500);
        t_.file("R/media/big", 40000);
        t_.file("R/media/clip", 8000);
        t_.file("R/tiny", 24);
        t_.dir("R/empty");
        t_.dir("data");
        setenv("XDG_DATA_HOME", t_.path("data").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    ScanSwitches switches() const {
        ScanSwitches s;
        s.disk_usage = GetParam().disk_usage;
        return s;
    }
    Browser browse(const std::string& rel = "R") {
        BrowseScanner sc = scanner_on(GetParam().threads);
        return Browser(std::make_shared<ScanTree>(sc(t_.path(rel), switches()).tree), t_.path(rel), switches(), sc);
    }
    void expect_fresh(const Browser& b) {
        EXPECT_EQ(tree_totals(*b.tree()), tree_totals(scan_of(b.tree()->nodes[0].name, switches(), GetParam().threads)));
    }
    void mark(Browser& b, std::initializer_list<const char*> which) {
        for (const char* n : which) b.toggle_mark(index_named(b, n));
    }

    TempTree t_;
};

TEST_P(Removing, AFileDeletedLeavesTheTreeAsAFreshScanWouldSee) {
    Browser b = browse();
    b.select(index_named(b, "tiny"));
    RemovalPlan p = b.plan_removal(RemovalAction::erase);
    ASSERT_TRUE(p.offered) << p.why_not;
    const std::string size = GetParam().disk_usage ? "4.0K" : "24B";  // one block on disk
    EXPECT_EQ(p.question, "delete permanently 1 entry: " + t_.path("R/tiny") + " (1 file, " + size +
                              " by the scan's count)");
    EXPECT_FALSE(p.ask_again);
    const int scans = g_scans;
    RemovalReport r = b.carry_out(p);
    EXPECT_EQ(g_scans, scans);  // nothing read again: the tree knew what went
    EXPECT_EQ(r.status, "deleted 1 entry: 1 file, " + size + " freed");
    EXPECT_EQ(b.view().status, r.status);
    EXPECT_FALSE(exists(t_.path("R/tiny")));
    EXPECT_EQ(names(b.view()), (std::vector<std::string>{"media", "docs", "empty"}));
    expect_fresh(b);
}

TEST_P(Removing, ATreeAndSeveralMarkedGoAndTheTotalsFollow) {
    Browser b = browse();
    b.open(index_named(b, "docs"));
    b.select(index_named(b, "old"));
    RemovalReport one = b.carry_out(b.plan_removal(RemovalAction::erase));
    EXPECT_TRUE(one.errors.empty());
    EXPECT_FALSE(exists(t_.path("R/docs/old")));
    expect_fresh(b);
    b.up();
    mark(b, {"docs", "tiny", "empty"});
    EXPECT_EQ(b.marked_count(), 3u);
    RemovalPlan p = b.plan_removal(RemovalAction::erase);
    EXPECT_TRUE(p.ask_again);  // several entries
    EXPECT_EQ(p.entries.size(), 3u);
    EXPECT_EQ(p.files, 3);
    const int scans = g_scans;
    RemovalReport r = b.carry_out(p);
    EXPECT_EQ(g_scans, scans);
    EXPECT_EQ(r.removed, 3u);
    EXPECT_EQ(r.files, 3);
    EXPECT_EQ(names(b.view()), (std::vector<std::string>{"media"}));
    EXPECT_EQ(b.marked_count(), 0u);
    expect_fresh(b);
}

TEST_P(Removing, TheTrashTakesMarkedEntriesAndTheTotalsFollow) {
    Browser b = browse();
    mark(b, {"media", "tiny"});
    RemovalPlan p = b.plan_removal(RemovalAction::trash);
    EXPECT_FALSE(p.ask_again);  // only a permanent deletion asks again
    EXPECT_EQ(p.question.substr(0, 28), "move to the trash 2 entries:");
    RemovalReport r = b.carry_out(p);
    EXPECT_EQ(r.removed, 2u);
    EXPECT_TRUE(exists(t_.path("data/Trash/files/media/big")));
    EXPECT_TRUE(exists(t_.path("data/Trash/info/tiny.trashinfo")));
    EXPECT_EQ(r.status.substr(0, 37), "moved to the trash 2 entries: 3 files");
    expect_fresh(b);
}

// One of several changed since the scan: it stays, said, and the others go.
TEST_P(Removing, AnEntryChangedSinceTheScanStaysAndTheRestGoes) {
    Browser b = browse();
    mark(b, {"docs", "tiny", "empty"});
    t_.file("R/tiny.new", 99);
    ASSERT_EQ(rename(t_.path("R/tiny.new").c_str(), t_.path("R/tiny").c_str()), 0);
    RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::erase));
    EXPECT_EQ(r.removed, 2u);
    EXPECT_EQ(r.errors, std::vector<std::string>{t_.path("R/tiny") + ": changed since the scan, left alone"});
    EXPECT_FALSE(exists(t_.path("R/docs")));
    EXPECT_FALSE(exists(t_.path("R/empty")));
    EXPECT_TRUE(exists(t_.path("R/tiny")));
    EXPECT_EQ(names(b.view()), (std::vector<std::string>{"media", "tiny"}));
    // The tree counts tiny as scanned (24 bytes); the disk's new one is for a refresh to see.
    EXPECT_EQ(b.tree()->nodes[0].files, 3);
}

TEST_P(Removing, TheConfirmationNamesThreeAndCountsTheRest) {
    t_.file("R/x", 1);
    t_.file("R/y", 1);
    Browser b = browse();
    b.sort(SortOrder{SortKey::name, false});
    mark(b, {"docs", "empty", "media", "tiny", "x"});
    RemovalPlan p = b.plan_removal(RemovalAction::trash);
    const std::string r = t_.path("R");
    EXPECT_EQ(p.question.substr(0, p.question.find(" (")),
              "move to the trash 5 entries: " + r + "/docs, " + r + "/empty, " + r + "/media and 2 more");
}

// A mount point inside a directory removed: the rest goes, the mount stays,
// the directory read again shows what is left.
TEST_P(Removing, AMountInsideIsNotEnteredAndTheDirectoryIsReadAgain) {
    t_.dir("R/media/m");
    SmallTmpfs fs;
    std::string why;
    if (!fs.mount(t_.path("R/media/m"), 1 << 20, why)) GTEST_SKIP() << why;
    t_.file("R/media/m/kept", 100);
    Browser b = browse();
    b.select(index_named(b, "media"));
    RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::erase));
    EXPECT_EQ(r.removed, 0u);
    EXPECT_EQ(r.files, 2);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], t_.path("R/media/m") + ": a mount point, not entered");
    EXPECT_TRUE(exists(t_.path("R/media/m/kept")));
    b.open(index_named(b, "media"));
    EXPECT_EQ(names(b.view()), (std::vector<std::string>{"m"}));
    expect_fresh(b);
}

// One entry past the set size, by the scan's count, asks again for a
// permanent deletion, not for the trash: a sparse file is that large in
// length, not on disk.
TEST_P(Removing, OneLargeEntryIsAskedForAgain) {
    t_.file("R/huge", 0);
    ASSERT_EQ(truncate(t_.path("R/huge").c_str(), kAskAgainBytes + 1), 0);
    Browser b = browse();
    b.select(index_named(b, "huge"));
    EXPECT_EQ(b.plan_removal(RemovalAction::erase).ask_again, !GetParam().disk_usage);
    EXPECT_FALSE(b.plan_removal(RemovalAction::trash).ask_again);
    b.select(index_named(b, "media"));
    EXPECT_FALSE(b.plan_removal(RemovalAction::erase).ask_again);
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndSizes, Removing,
                         ::testing::Values(Case{1, false}, Case{4, false}, Case{kAll, false}, Case{1, true}, Case{4, true},
                                           Case{kAll, true}));

TEST(RemovalOffered, NotForAnImportNorForWhatTheScanLeftOut) {
    TempTree t;
    t.file("R/f", 10);
    t.file("R/skip.o", 10);
    ScanSwitches s;
    s.excludes = {"*.o"};
    BrowseScanner sc = scanner_on(1);
    auto tree = std::make_shared<ScanTree>(sc(t.path("R"), s).tree);
    Browser imported(tree, t.path("R"), s, sc, true);
    RemovalPlan p = imported.plan_removal(RemovalAction::erase);
    EXPECT_FALSE(p.offered);
    EXPECT_EQ(p.why_not, "an import offers no removal: it may not be this machine's");
    EXPECT_EQ(imported.carry_out(p).status, p.why_not);
    EXPECT_TRUE(exists(t.path("R/f")));
    Browser b(tree, t.path("R"), s, sc);
    b.select(index_named(b, "skip.o"));
    p = b.plan_removal(RemovalAction::trash);
    EXPECT_FALSE(p.offered);
    EXPECT_EQ(p.why_not, "skip.o: left out by a pattern, not removed");
}

// Links: the scan followed them, so counts may sit where a link led.
TEST(RemovingLinks, ALinkGoesAsALinkAndTheTotalsEqualAFreshScan) {
    for (int threads : {1, 4, kAll}) {
        for (bool du : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + (du ? " du" : ""));
            TempTree t;
            t.file("outside/big", 5000);
            t.file("R/in/clip", 800);
            t.symlink("R/to-outside", t.path("outside"));
            t.symlink("R/to-clip", "in/clip");
            ScanSwitches s;
            s.disk_usage = du;
            BrowseScanner sc = scanner_on(threads);
            Browser b(std::make_shared<ScanTree>(sc(t.path("R"), s).tree), t.path("R"), s, sc);
            b.select(index_named(b, "to-outside"));
            RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::erase));
            EXPECT_EQ(r.removed, 1u);
            EXPECT_EQ(r.files, 0);  // the link alone went
            EXPECT_TRUE(exists(t.path("outside/big")));
            EXPECT_EQ(tree_totals(*b.tree()), tree_totals(scan_of(t.path("R"), s, threads)));
            // The file a link leads to: the link is left leading nowhere, and counts nothing now.
            b.open(index_named(b, "in"));
            b.select(index_named(b, "clip"));
            b.carry_out(b.plan_removal(RemovalAction::erase));
            EXPECT_EQ(tree_totals(*b.tree()), tree_totals(scan_of(t.path("R"), s, threads)));
        }
    }
}

// Under disk usage a file of two names frees nothing while the other stays,
// and its count moves to the other name.
TEST(RemovingHardLinks, UnderDiskUsageTheOtherNameCountsItNow) {
    for (int threads : {1, 4, kAll}) {
        TempTree t;
        t.file("R/a/f", 20000);
        t.file("R/b/small", 100);
        ASSERT_EQ(link(t.path("R/a/f").c_str(), t.path("R/b/g").c_str()), 0);
        ScanSwitches s;
        s.disk_usage = true;
        BrowseScanner sc = scanner_on(threads);
        Browser b(std::make_shared<ScanTree>(sc(t.path("R"), s).tree), t.path("R"), s, sc);
        b.select(index_named(b, "a"));
        RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::erase));
        EXPECT_EQ(r.removed, 1u);
        EXPECT_EQ(r.bytes, 0);
        EXPECT_EQ(r.status, "deleted 1 entry: 1 file, 0B freed");
        EXPECT_EQ(tree_totals(*b.tree()), tree_totals(scan_of(t.path("R"), s, threads)));
    }
}

// Root may remove anything: the browser runs as another user, in a child,
// and says there whether its totals equal a fresh scan's.
TEST(RemovingPartway, AReadOnlyDirectoryStopsWhatItHoldsAndTheTotalsEqualAFreshScan) {
    TempTree t;
    t.file("R/d/a", 10);
    t.file("R/d/ro/x", 20);
    t.file("R/d/z", 40);
    t.file("R/keep", 5);
    const uid_t nobody = 65534;
    ASSERT_TRUE(give_tree_to(t.root(), nobody));
    ASSERT_EQ(chmod(t.path("R/d/ro").c_str(), 0555), 0);
    const std::string got = output_as_user(nobody, [&] {
        BrowseScanner sc = scanner_on(2);
        Browser b(std::make_shared<ScanTree>(sc(t.path("R"), ScanSwitches()).tree), t.path("R"), ScanSwitches(), sc);
        b.select(index_named(b, "d"));
        RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::erase));
        const bool fresh = tree_totals(*b.tree()) == tree_totals(scan_of(t.path("R"), ScanSwitches(), 2));
        return r.status + "\n" + (fresh ? "fresh" : "stale") + "\n" + b.view().lines(0, 9)[0] + "\n";
    });
    // a and z went; x stays in ro, so ro and d stay: d now holds 20 bytes in 1 file (80% of 25).
    EXPECT_EQ(got, "deleted 0 entries: 2 files, 50B freed; 1 left: " + t.path("R/d/ro/x") +
                       ": Permission denied\nfresh\n       20B  80.0%        1   d/\n");
    EXPECT_TRUE(exists(t.path("R/d/ro/x")));
    chmod(t.path("R/d/ro").c_str(), 0755);
}

}  // namespace
