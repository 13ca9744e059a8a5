// Sizes near the 64-bit limit: sparse files of 2^63-1 bytes (a tmpfs allows
// them to any user) add up to the largest count instead of wrapping, and the
// report keeps every row.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "base/dir_ops.h"
#include "tests/support/proc.h"

namespace {

const int64_t kLargest = INT64_MAX;

class HugeSizes : public ::testing::Test {
protected:
    std::string root_;

    void SetUp() override {
        char templ[] = "/dev/shm/hoardix-huge-XXXXXX";
        if (!mkdtemp(templ)) GTEST_SKIP() << "no tmpfs at /dev/shm";
        root_ = templ;
        if (!sparse("top.bin") ) GTEST_SKIP() << "this file system refuses 2^63-1 byte files";
        make_dir(root_ + "/sub");
        ASSERT_TRUE(sparse("sub/a.bin"));
        ASSERT_TRUE(sparse("sub/b.bin"));
    }
    void TearDown() override {
        if (!root_.empty()) remove_tree(root_);
    }

    bool sparse(const std::string& rel) const {
        int fd = open((root_ + "/" + rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        bool ok = ftruncate(fd, kLargest) == 0;
        close(fd);
        return ok;
    }
};

TEST_F(HugeSizes, TotalsStickAtTheLargestCount) {
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        ProcOutput r = run_hoardix({root_}, threads_env(threads));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // 2^63-1 bytes is 2^23 tebibytes less one byte: "8388608.0T".
        EXPECT_EQ(r.out, "scanned " + root_ + ": 9223372036854775807 bytes (8388608.0T) in 3 files, 2 dirs\n" +
                             "      SIZE    FILES  DIRECTORY\n" +
                             "8388608.0T        3  " + root_ + "\n" +
                             "8388608.0T        2  " + root_ + "/sub\n");
        ProcOutput t = run_hoardix({root_, "--tree"}, threads_env(threads));
        EXPECT_EQ(t.status, 0);
        EXPECT_EQ(t.out, "8388608.0T  " + root_ + " (3 files)\n  8388608.0T  sub/\n");
    }
}

}  // namespace
