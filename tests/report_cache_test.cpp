/*
 * Checks when ReportCache hands back a view it was given and when it lets one go. A view goes in
 * with keep under a tree, a node, a path and the run options, and find must get the same five-part
 * match or return null. Trees are held by shared_ptr in the tests, so resetting one ends its life
 * while its entry may still be in the cache. The last test fills caches past the count limit and
 * past the byte limit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/report_cache.h"

namespace {

// The text and the directory list both add to a view's size, so a test can make a view heavy
// through either. With dirs at 65536 and dir_len at 640 the names come to 41,943,040 characters,
// which is 40 MiB.
std::shared_ptr<const ReportView> view_of(const std::string& text, size_t dirs = 0, size_t dir_len = 0) {
    auto v = std::make_shared<ReportView>();
    v->text = text;
    v->dirs = std::make_shared<const std::vector<std::string>>(dirs, std::string(dir_len, 'd'));
    return v;
}

RunOptions options() {
    RunOptions o;
    o.top = 10;
    o.depth = 2;
    o.tree = 1;
    o.min_size = 0;
    return o;
}

TEST(ReportCache, AViewIsFoundOnlyForItsTreeNodePathAndChoices) {
    auto tree = std::make_shared<ScanTree>(), other = std::make_shared<ScanTree>();
    ReportCache c;
    auto v = view_of("root report\n");
    c.keep(tree, 3, "/data/big", options(), v);
    // Comparing shared pointers asks for the very object that was kept, not for one with equal
    // text.
    EXPECT_EQ(c.find(tree, 3, "/data/big", options()), v);

    struct Case {
        const char* what;
        std::shared_ptr<ScanTree> tree;
        uint32_t node;
        std::string path;
        void (*change)(RunOptions&);
    } cases[] = {
        {"another tree", other, 3, "/data/big", [](RunOptions&) {}},
        {"another node", tree, 4, "/data/big", [](RunOptions&) {}},
        {"the same node named otherwise", tree, 3, "/data/./big", [](RunOptions&) {}},
        {"another Top N", tree, 3, "/data/big", [](RunOptions& o) { o.top = 11; }},
        {"another depth", tree, 3, "/data/big", [](RunOptions& o) { o.depth = 3; }},
        {"the table instead of the tree", tree, 3, "/data/big", [](RunOptions& o) { o.tree = 0; }},
        {"another min size", tree, 3, "/data/big", [](RunOptions& o) { o.min_size = 1; }},
    };
    for (const Case& k : cases) {
        // Starting again from the same options leaves one difference per case, so a hit can be
        // blamed on the part named in what.
        RunOptions o = options();
        k.change(o);
        EXPECT_EQ(c.find(k.tree, k.node, k.path, o), nullptr) << k.what;
    }
}

// A tree let go matches nothing, not even a new tree that may take its address.
TEST(ReportCache, ATreeLetGoOrChangedInPlaceHasNoViews) {
    ReportCache c;
    auto kept = std::make_shared<ScanTree>(), changed = std::make_shared<ScanTree>();
    c.keep(kept, 0, "a", options(), view_of("a\n"));
    c.keep(changed, 0, "b", options(), view_of("b\n"));
    auto gone = std::make_shared<ScanTree>();
    c.keep(gone, 0, "c", options(), view_of("c\n"));
    gone.reset();
    auto fresh = std::make_shared<ScanTree>();  // where the allocator reuses memory, at gone's address
    // This entry is for node 1, so the lookup of node 0 below could only be answered by the entry
    // left from the tree that was reset.
    c.keep(fresh, 1, "d", options(), view_of("d\n"));
    EXPECT_EQ(c.find(fresh, 0, "c", options()), nullptr);

    c.forget(changed.get());
    EXPECT_EQ(c.find(changed, 0, "b", options()), nullptr);
    EXPECT_NE(c.find(kept, 0, "a", options()), nullptr);
    EXPECT_NE(c.find(fresh, 1, "d", options()), nullptr);
    // Four views went in; those of kept and fresh remain.
    EXPECT_EQ(c.size(), 2u) << "the views of the tree let go went with the others";
}

TEST(ReportCache, TheOldestViewsGoPastEightOrPastTheBytes) {
    auto tree = std::make_shared<ScanTree>();
    ReportCache c;
    // Nodes 0 to 8 make nine views, one more than the limit, so node 0, the first kept, has to go.
    for (uint32_t n = 0; n < 9; ++n) c.keep(tree, n, "p", options(), view_of("x\n"));
    EXPECT_EQ(c.find(tree, 0, "p", options()), nullptr);
    for (uint32_t n = 1; n < 9; ++n) EXPECT_NE(c.find(tree, n, "p", options()), nullptr) << n;

    // 40 MiB of directories each: the second sends the first away, and one
    // larger than the bound is not kept at all.
    ReportCache big;
    big.keep(tree, 0, "p", options(), view_of("", 1 << 16, 640));
    big.keep(tree, 1, "p", options(), view_of("", 1 << 16, 640));
    EXPECT_EQ(big.find(tree, 0, "p", options()), nullptr);
    EXPECT_NE(big.find(tree, 1, "p", options()), nullptr);
    big.keep(tree, 2, "p", options(), view_of(std::string(ReportCache::kMaxBytes + 1, 'x')));
    EXPECT_EQ(big.find(tree, 2, "p", options()), nullptr);
    // Zero also means that the view of node 1 went when the oversized one was offered.
    EXPECT_EQ(big.size(), 0u);
}

}  // namespace
