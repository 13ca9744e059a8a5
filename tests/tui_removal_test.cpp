// Removal in the terminal browser through a real terminal: tmux sends the
// keys (Space, d, D, y, n, yes), the screen is read back, and the tree on
// disk and in the trash is checked against what the keys asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux_pane.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// R: big/ (a 5000, b 3000), mid (2000), small (100), tiny (10): 10110 bytes
// (9.9K) in 5 files. The trash's data home beside R.
class TuiRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("R/big/a", 5000);
        t_.file("R/big/b", 3000);
        t_.file("R/mid", 2000);
        t_.file("R/small", 100);
        t_.file("R/tiny", 10);
        t_.dir("data");
        root_ = t_.path("R");
    }
    std::unique_ptr<TmuxPane> start(const std::string& args) {
        const std::string cmd = "env XDG_DATA_HOME=" + t_.path("data") + " HOARDIX_THREADS=2 " + HOARDIX_BIN +
                                " --tui " + args + "; echo rc=$?; exec sleep 1000";
        return std::make_unique<TmuxPane>(150, 24, cmd);
    }
    bool row_is(const TmuxPane& p, size_t row, const std::string& line) const {
        std::vector<std::string> last;
        const bool ok = p.wait_for_row(row, line, &last);
        if (!ok) ADD_FAILURE() << "row " << row << " is not \"" << line << "\" in:\n" << joined(last);
        return ok;
    }

    TempTree t_;
    std::string root_;
};

TEST_F(TuiRemoval, TrashDeleteAndSeveralMarkedEachAskedFirst) {
    auto p = start(root_);
    ASSERT_TRUE(row_is(*p, 2, "      7.8K [########  ]  79.1%        2   big/"));
    // d asks; anything but y is No.
    p->keys({"d"});
    row_is(*p, 23, "move to the trash 1 entry: " + root_ + "/big (2 files, 7.8K by the scan's count)? (y/N)");
    p->keys({"n"});
    row_is(*p, 23, "nothing removed");
    EXPECT_TRUE(exists(root_ + "/big/a"));
    p->keys({"d"});
    row_is(*p, 23, "move to the trash 1 entry: " + root_ + "/big (2 files, 7.8K by the scan's count)? (y/N)");
    p->keys({"y"});
    row_is(*p, 23, "moved to the trash 1 entry: 2 files, 7.8K");
    row_is(*p, 0, "hoardix: " + root_ + "  2.1K");  // 2110 bytes left
    row_is(*p, 2, "      2.0K [######### ]  94.8%        1   mid");
    EXPECT_TRUE(exists(t_.path("data/Trash/files/big/a")));
    EXPECT_TRUE(exists(t_.path("data/Trash/info/big.trashinfo")));
    // D on one entry: y alone deletes it.
    p->keys({"D"});
    row_is(*p, 23, "delete permanently 1 entry: " + root_ + "/mid (1 file, 2.0K by the scan's count)? (y/N)");
    p->keys({"y"});
    row_is(*p, 23, "deleted 1 entry: 1 file, 2.0K freed");
    EXPECT_FALSE(exists(root_ + "/mid"));
    // Space marks and goes down; D on several asks for "yes" as well.
    p->keys({"Space", "Space"});
    row_is(*p, 2, "      100B [######### ]  90.9%        1  *small");
    row_is(*p, 3, "       10B [#         ]   9.1%        1  *tiny");
    p->keys({"D"});
    row_is(*p, 23, "delete permanently 2 entries: " + root_ + "/small, " + root_ +
                       "/tiny (2 files, 110B by the scan's count)? (y/N)");
    p->keys({"y"});
    row_is(*p, 23, "type yes and Enter to delete 2 for good:");
    p->keys({"no"}, true);
    p->keys({"Enter"});
    row_is(*p, 23, "nothing removed");
    EXPECT_TRUE(exists(root_ + "/small"));
    p->keys({"D", "y"});
    row_is(*p, 23, "type yes and Enter to delete 2 for good:");
    p->keys({"yes"}, true);
    row_is(*p, 23, "type yes and Enter to delete 2 for good: yes");
    p->keys({"Enter"});
    row_is(*p, 23, "deleted 2 entries: 2 files, 110B freed");
    row_is(*p, 0, "hoardix: " + root_ + "  0B");
    EXPECT_FALSE(exists(root_ + "/small"));
    EXPECT_FALSE(exists(root_ + "/tiny"));
    p->keys({"q"});
    row_is(*p, 0, "rc=0");
}

TEST_F(TuiRemoval, AnImportOffersNoRemoval) {
    ProcOutput e = run_hoardix({"--export", t_.path("scan.json"), root_});
    ASSERT_EQ(e.status, 0) << e.err;
    auto p = start("--import " + t_.path("scan.json"));
    ASSERT_TRUE(row_is(*p, 2, "      7.8K [########  ]  79.1%        2   big/"));
    p->keys({"D"});
    row_is(*p, 23, "an import offers no removal: it may not be this machine's");
    p->keys({"q"});
    row_is(*p, 0, "rc=0");
    EXPECT_TRUE(exists(root_ + "/big/a"));
}

}  // namespace
