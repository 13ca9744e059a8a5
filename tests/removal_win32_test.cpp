// Removal on a real Win32 (wine in the build): through the browser, a file,
// a tree and several marked entries deleted for good with the totals after
// equal to a fresh scan's, an entry changed since the scan left alone, and
// the Recycle Bin taking one.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/utf16_win32.h"
#include "browse/browser.h"
#include "scan/scan_parallel.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tree_totals.h"

namespace {

bool exists(const std::string& path) {
    return GetFileAttributesW(utf8_to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

ScanTree scan_of(const std::string& path, int threads) {
    ScanOptions o;
    o.keep_entries = true;
    return scan_totalled(path.c_str(), threads, o);
}

Browser browse(const std::string& root, int threads) {
    BrowseScanner sc = [threads](const std::string& path, const ScanSwitches&) {
        BrowseScan b;
        b.tree = scan_of(path, threads);
        return b;
    };
    return Browser(std::make_shared<ScanTree>(sc(root, ScanSwitches()).tree), root, ScanSwitches(), sc);
}

TEST(RemovalWin32, AFileATreeAndSeveralMarkedGoAndTheTotalsFollow) {
    for (int threads : {1, 4}) {
        TempTree t;
        t.file("R/tree/a", 3000);
        t.file("R/tree/sub/b", 200);
        t.file("R/one", 10);
        t.file("R/x", 1);
        t.file("R/y", 2);
        t.file("R/keep", 7);
        Browser b = browse(t.path("R"), threads);
        b.select(index_named(b, "one"));
        RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::erase));
        EXPECT_EQ(r.status, "deleted 1 entry: 1 file, 10B freed");
        b.select(index_named(b, "tree"));
        r = b.carry_out(b.plan_removal(RemovalAction::erase));
        EXPECT_EQ(r.status, "deleted 1 entry: 2 files, 3.1K freed");
        b.toggle_mark(index_named(b, "x"));
        b.toggle_mark(index_named(b, "y"));
        RemovalPlan p = b.plan_removal(RemovalAction::erase);
        EXPECT_TRUE(p.ask_again);
        r = b.carry_out(p);
        EXPECT_EQ(r.status, "deleted 2 entries: 2 files, 3B freed");
        for (const char* gone : {"R/one", "R/tree", "R/x", "R/y"}) EXPECT_FALSE(exists(t.path(gone))) << gone;
        EXPECT_TRUE(exists(t.path("R/keep")));
        EXPECT_EQ(tree_totals(*b.tree()), tree_totals(scan_of(t.path("R"), threads)));
    }
}

// A symbolic link inside a tree deleted goes as the link: what it leads to stays.
TEST(RemovalWin32, ALinkInsideATreeGoesAsALink) {
    TempTree t;
    t.file("outside/precious", 50);
    t.file("R/d/f", 10);
    const std::wstring link = utf8_to_wide(t.path("R/d/to-outside")), target = utf8_to_wide(t.path("outside"));
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        GTEST_SKIP() << "no symbolic link here: " << GetLastError();
    Browser b = browse(t.path("R"), 1);
    b.select(index_named(b, "d"));
    RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::erase));
    EXPECT_EQ(r.removed, 1u) << r.status;
    EXPECT_FALSE(exists(t.path("R/d")));
    EXPECT_TRUE(exists(t.path("outside/precious")));
}

TEST(RemovalWin32, AnEntryChangedSinceTheScanIsLeftAlone) {
    TempTree t;
    t.file("R/f", 10);
    Browser b = browse(t.path("R"), 1);
    t.file("R/f.new", 20);
    ASSERT_TRUE(MoveFileExW(utf8_to_wide(t.path("R/f.new")).c_str(), utf8_to_wide(t.path("R/f")).c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    b.select(index_named(b, "f"));
    RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::erase));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], t.path("R") + "/f: changed since the scan, left alone");
    EXPECT_TRUE(exists(t.path("R/f")));
}

TEST(RemovalWin32, TheRecycleBinTakesAnEntry) {
    TempTree t;
    t.file("R/d/f", 10);
    t.file("R/keep", 1);
    Browser b = browse(t.path("R"), 1);
    b.select(index_named(b, "d"));
    RemovalReport r = b.carry_out(b.plan_removal(RemovalAction::trash));
    ASSERT_EQ(r.removed, 1u) << r.status;
    EXPECT_FALSE(exists(t.path("R/d")));
    EXPECT_TRUE(exists(t.path("R/keep")));
    EXPECT_EQ(r.status, "moved to the trash 1 entry: 1 file, 10B");
    EXPECT_EQ(tree_totals(*b.tree()), tree_totals(scan_of(t.path("R"), 1)));
}

}  // namespace
