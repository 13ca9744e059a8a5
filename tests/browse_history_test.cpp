// The browser's history on its own: where Back and Forward lead, what a new
// place drops, and which trees it keeps alive.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browse/browse_history.h"

namespace {

Place at(const std::string& path, std::shared_ptr<ScanTree> tree = nullptr) {
    Place p;
    p.path = path;
    p.tree = std::move(tree);
    return p;
}

TEST(BrowseHistory, BackAndForwardWalkThePlacesAndStopAtTheEnds) {
    BrowseHistory h;
    EXPECT_EQ(h.current(), nullptr);
    EXPECT_EQ(h.back(), nullptr);
    EXPECT_EQ(h.forward(), nullptr);
    h.add(at("a"));
    h.add(at("b"));
    h.add(at("c"));
    EXPECT_EQ(h.current()->path, "c");
    EXPECT_EQ(h.forward(), nullptr);
    EXPECT_EQ(h.back()->path, "b");
    EXPECT_EQ(h.back()->path, "a");
    EXPECT_EQ(h.back(), nullptr);
    EXPECT_EQ(h.current()->path, "a");
    EXPECT_FALSE(h.can_back());
    EXPECT_TRUE(h.can_forward());
    EXPECT_EQ(h.forward()->path, "b");
}

TEST(BrowseHistory, APlaceKeepsTheSelectionAndScrollItWasLeftWith) {
    BrowseHistory h;
    h.add(at("a"));
    h.current()->selected = "x";
    h.current()->top = 7;
    h.add(at("b"));
    Place* a = h.back();
    EXPECT_EQ(a->selected, "x");
    EXPECT_EQ(a->top, 7u);
}

TEST(BrowseHistory, ANewPlaceAfterBackDropsThoseAhead) {
    BrowseHistory h;
    h.add(at("a"));
    h.add(at("b"));
    h.add(at("c"));
    h.back();
    h.back();
    h.add(at("d"));
    EXPECT_EQ(h.size(), 2u);
    EXPECT_FALSE(h.can_forward());
    EXPECT_EQ(h.back()->path, "a");
    EXPECT_EQ(h.forward()->path, "d");
}

TEST(BrowseHistory, OnlyTheNewestTreesStayAndTheOldestPlacesGo) {
    BrowseHistory h;
    std::weak_ptr<ScanTree> first;
    {
        auto t0 = std::make_shared<ScanTree>();
        first = t0;
        h.add(at("t0", t0));
        h.add(at("t0 again", t0));  // the same tree counts once
    }
    for (size_t k = 1; k < BrowseHistory::kKeptTrees; ++k) h.add(at("t" + std::to_string(k), std::make_shared<ScanTree>()));
    EXPECT_FALSE(first.expired());
    h.add(at("newest", std::make_shared<ScanTree>()));
    EXPECT_TRUE(first.expired());
    while (h.can_back()) h.back();
    EXPECT_EQ(h.current()->path, "t0");
    EXPECT_EQ(h.current()->tree, nullptr);  // its path stays, to be scanned again
    for (size_t k = h.size(); k < BrowseHistory::kMaxEntries + 5; ++k) h.add(at("p" + std::to_string(k)));
    EXPECT_EQ(h.size(), BrowseHistory::kMaxEntries);
    while (h.can_back()) h.back();
    EXPECT_NE(h.current()->path, "t0");
}

}  // namespace
