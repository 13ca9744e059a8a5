// Finding the links in an unpacked tree that lead outside it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "archive/tree_links.h"
#include "tests/support/temp_tree.h"

namespace {

// Runs find_escaping_link over small trees on disk and checks its return value along with the link
// and target it names. A case lists only symlinks; the test body lays down the same files each
// time, adds the links and compares. The result is 0 when no link leads out, 1 when one does, and
// -1 with a reason when the root can't be walked.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link under root -> target
    int result;
    std::string link, target;  // the one found
};

// googletest calls this to show a failing case by name instead of dumping its bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class EscapingLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(EscapingLinks, AreFoundAndNamed) {
    const LinkCase& c = GetParam();
    TempTree t;
    t.text("root/f", "f");
    t.text("root/sub/g", "g");
    t.text("beside/secret", "secret");
    // Only the link name gets the root/ prefix; the target is passed as written and resolves from
    // the link's own directory.
    for (const auto& l : c.links) t.symlink("root/" + l.first, l.second);
    kelvowrap::EscapingLink found;
    std::string why;
    EXPECT_EQ(kelvowrap::find_escaping_link(t.path("root"), found, why), c.result) << why;
    EXPECT_EQ(found.link, c.link);
    EXPECT_EQ(found.target, c.target);
}

// In the last case sub/top leads to root, so the .. after it reaches root's parent, though
// cancelling top/.. as text would give sub/beside, inside.
INSTANTIATE_TEST_SUITE_P(
    Kelvo, EscapingLinks,
    testing::Values(
        LinkCase{"no_links", {}, 0, "", ""},
        LinkCase{"links_that_stay_inside", {{"a", "sub/g"}, {"sub/up", "../f"}, {"sub/self", "."}, {"dl", "sub"}}, 0, "", ""},
        LinkCase{"dangling_inside", {{"sub/gone", "missing"}}, 0, "", ""},
        LinkCase{"loop_inside", {{"l1", "l2"}, {"l2", "l1"}}, 0, "", ""},
        LinkCase{"absolute", {{"leak.txt", "/etc/passwd"}}, 1, "leak.txt", "/etc/passwd"},
        LinkCase{"climbing_out", {{"sub/out", "../../beside/secret"}}, 1, "sub/out", "../../beside/secret"},
        LinkCase{"climbing_out_and_back", {{"back", "../root/f"}}, 1, "back", "../root/f"},
        LinkCase{"climbing_out_dangling", {{"sub/d", "../../nothing"}}, 1, "sub/d", "../../nothing"},
        // Each link alone stays inside; read through the first, the second leaves.
        LinkCase{"out_through_another_link", {{"sub/top", ".."}, {"x", "sub/top/../beside"}}, 1, "x", "sub/top/../beside"}),
    [](const testing::TestParamInfo<LinkCase>& i) { return std::string(i.param.name); });

TEST(EscapingLinksRoot, MissingRootCannotBeWalked) {
    TempTree t;
    kelvowrap::EscapingLink found;
    std::string why;
    EXPECT_EQ(kelvowrap::find_escaping_link(t.path("gone"), found, why), -1);
    EXPECT_FALSE(why.empty());
}

}  // namespace
