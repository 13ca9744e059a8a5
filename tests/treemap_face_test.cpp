// What the window says of a treemap's rectangle and which listing entry it
// selects, on a real tree scanned with its entries kept, worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "app/treemap_face.h"
#include "browse/listing.h"
#include "scan/scan_parallel.h"
#include "tests/support/temp_tree.h"

namespace {

// R: big/ (a.bin 50000, inner/ (b.bin 3000)), top.txt 1000, small/ (c.bin 100): 54100 bytes.
class TreemapFaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("big/a.bin", 50000);
        t_.file("big/inner/b.bin", 3000);
        t_.file("top.txt", 1000);
        t_.file("small/c.bin", 100);
        ScanOptions o;
        o.keep_entries = true;
        tree_ = scan_totalled(t_.root().c_str(), 3, o);
        ASSERT_EQ(tree_.nodes[0].bytes, 54100);
        map_ = treemap_layout(tree_, 0, 400, 300, TreemapOptions());
        listing_ = list_directory(tree_, 0, "R", false, unreadable_below(tree_));
        sort_entries(listing_.entries, SortOrder());
    }
    uint32_t named(const std::string& path) const {
        for (uint32_t k = 0; k < map_.cells.size(); ++k)
            if (treemap_cell_path(tree_, map_, map_.cells[k], "R") == path) return k;
        ADD_FAILURE() << "no cell " << path;
        return 0;
    }
    TempTree t_;
    ScanTree tree_;
    Treemap map_;
    Listing listing_;
};

TEST_F(TreemapFaceTest, StatusSaysPathSizeAndShareOfTheDirectoryShown) {
    // 53000 of 54100 is 98.0%, 50000 92.4%, 3000 5.5%, 1000 1.8%.
    EXPECT_EQ(treemap_cell_status(tree_, map_, named("R/big"), "R", 54100), "R/big/: 51.8K, 98.0% of R");
    EXPECT_EQ(treemap_cell_status(tree_, map_, named("R/big/a.bin"), "R", 54100), "R/big/a.bin: 48.8K, 92.4% of R");
    EXPECT_EQ(treemap_cell_status(tree_, map_, named("R/big/inner/b.bin"), "R", 54100),
              "R/big/inner/b.bin: 2.9K, 5.5% of R");
    EXPECT_EQ(treemap_cell_status(tree_, map_, named("R/top.txt"), "R", 54100), "R/top.txt: 1000B, 1.8% of R");
}

TEST_F(TreemapFaceTest, ACellSelectsTheEntryItIsOrLiesIn) {
    // The listing, largest first: big/, top.txt, small/.
    ASSERT_EQ(listing_.entries.size(), 3u);
    const struct {
        const char* cell;
        const char* entry;
    } cases[] = {{"R/big", "big"}, {"R/big/a.bin", "big"}, {"R/big/inner/b.bin", "big"}, {"R/top.txt", "top.txt"},
                 {"R/small", "small"}};
    for (const auto& c : cases) {
        size_t entry = 99;
        ASSERT_TRUE(treemap_listing_entry(tree_, map_, named(c.cell), listing_, entry)) << c.cell;
        EXPECT_EQ(listing_.entries[entry].name, c.entry) << c.cell;
    }
}

}  // namespace
