// The built-in self-test and the example report, run in-process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "scan/dir_list.h"
#include "app/selftest.h"
#include "tests/support/temp_name.h"

namespace {

// True for whatever stat can reach; a dangling link counts as absent, since stat follows links.
bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

TEST(SelfTest, PassesAndRemovesItsTree) {
    Result r = selftest_result();
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.err.empty());
    ASSERT_EQ(r.out.size(), 1u);
    // The printed pass line is where the test learns the temporary directory's name.
    const std::string tmp = selftest_pass_dir(r.out[0]);
    ASSERT_NE(tmp, "") << r.out[0];
    EXPECT_FALSE(exists(tmp)) << tmp;

    // The list keeps the self-test's entries, largest first.
    ASSERT_EQ(ndirs, 3u);
    EXPECT_EQ(std::string(dirs[0].path), tmp);
    // The root's total takes in both subdirectories: 50000 + 100 = 50100 bytes.
    EXPECT_EQ(dirs[0].bytes, 50100);
    EXPECT_EQ(dirs[0].files, 2);
    EXPECT_EQ(std::string(dirs[1].path), tmp + "/big");
    EXPECT_EQ(dirs[1].bytes, 50000);
    EXPECT_EQ(std::string(dirs[2].path), tmp + "/small");
    EXPECT_EQ(dirs[2].bytes, 100);
}

TEST(SelfTest, RepeatedRunsStartFromAnEmptyList) {
    // The list is global, so entries carried over from one run to the next would make the second
    // count 6.
    for (int i = 0; i < 3; ++i) {
        Result r = selftest_result();
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(ndirs, 3u);
    }
}

TEST(ExampleData, ReportLinesExactly) {
    Result r = mock_result();
    // Each directory counts what lies below it: sub's 2500 bytes include deep's 2000, and 50000 +
    // 2500 + 100 gives 52600. Sizes are divided by 1024 and rounded to one decimal, so 2000 bytes
    // print as 2.0K.
    const std::vector<std::string> expected = {
        "scanned example: 52600 bytes (51.4K) in 4 files, 5 dirs",
        "      SIZE    FILES  DIRECTORY",
        "     51.4K        4  example",
        "     48.8K        1  example/big",
        "      2.4K        2  example/sub",
        "      2.0K        1  example/sub/deep",
        "      100B        1  example/small",
        "example tree, big 50000B, sub 2500B, deep 2000B, small 100B",
    };
    EXPECT_EQ(r.out, expected);
    EXPECT_TRUE(r.err.empty());
    EXPECT_EQ(r.rc, 0);

    // The list still names the real temporary directory, which must be gone.
    ASSERT_EQ(ndirs, 5u);
    // The report prints "example" instead of this path, so the path comes from the list, where the
    // root is first.
    std::string root = dirs[0].path;
    EXPECT_TRUE(is_temp_dir_name(root, placed_temp_path("/tmp/hoardix-mock-"))) << root;
    EXPECT_FALSE(exists(root)) << root;
}

}  // namespace
