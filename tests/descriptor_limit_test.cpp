// The scan under a tight limit on open descriptors: every directory it can
// read is read, the report is the same byte for byte as without the limit,
// and when even that is impossible it says so and fails instead of printing
// a short report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

void make_chain(const std::string& from, int levels, const char* file_name) {
    std::string p = from;
    mkdir(p.c_str(), 0755);
    for (int i = 0; i < levels; ++i) {
        p += "/l" + std::to_string(i);
        ASSERT_EQ(mkdir(p.c_str(), 0755), 0) << p;
        FILE* f = std::fopen((p + "/" + file_name).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(std::string(static_cast<size_t>(i + 1), 'y').c_str(), f);
        std::fclose(f);
    }
}

// Six directories on each of four levels (1,554), each holding a file of its own size.
void make_fan(const TempTree& t, const std::string& at, int levels) {
    if (levels == 0) return;
    for (int i = 0; i < 6; ++i) {
        std::string d = at + "/n" + std::to_string(i);
        t.file(d + "/f", 10L * (i + 1) + levels);
        make_fan(t, d, levels - 1);
    }
}

// Two directories in each, 11 levels down (4,094): the walk comes back to
// every level for its second way down, and must close it again below.
void make_two_ways(const TempTree& t, const std::string& at, int levels) {
    if (levels == 0) return;
    for (const char* way : {"/l", "/r"}) {
        t.file(at + way + "/f", levels);
        make_two_ways(t, at + way, levels - 1);
    }
}

// 300 directories side by side, each holding a link to the next one and the
// last one to the first: whichever the scan enters first, it goes 300 deep
// through links.
void make_link_ring(const TempTree& t, int n) {
    for (int i = 0; i < n; ++i) t.file("ring/r" + std::to_string(i) + "/f", i + 1);
    for (int i = 0; i < n; ++i)
        t.symlink("ring/r" + std::to_string(i) + "/next", "../r" + std::to_string((i + 1) % n));
}

// limit < 0: exactly one descriptor free below the limit, whatever the test
// runner left open (enough to start the program and open the root).
ProcOutput run_limited(int limit, const char* threads, const std::vector<std::string>& args) {
    std::string set = limit >= 0 ? "ulimit -n " + std::to_string(limit)
                                 : "i=3; while [ -e /proc/$$/fd/$i ]; do i=$((i+1)); done; ulimit -n $((i+1))";
    std::vector<std::string> sh = {"-c", set + " && exec \"$0\" \"$@\"", HOARDIX_BIN};
    sh.insert(sh.end(), args.begin(), args.end());
    return run_program("/bin/sh", sh, threads_env(threads));
}

ProcOutput run_unlimited(const char* threads, const std::vector<std::string>& args) {
    return run_hoardix(args, threads_env(threads));
}

struct Case {
    const char* name;
    const char* tree;  // "big", "deep", "ring" or "two"
    const char* threads;
    int limit;
};

const Case kCases[] = {
    {"all threads, 32 descriptors", "big", "16", 32},
    {"all threads, 64 descriptors", "big", "16", 64},
    {"all threads, 16 descriptors", "big", "16", 16},
    {"one thread, 16 descriptors", "big", "1", 16},
    {"one thread, 300 levels, 32 descriptors", "deep", "1", 32},
    {"one thread, links 300 deep, 256 descriptors", "ring", "1", 256},
    {"one thread, two ways down at every level, 16 descriptors", "two", "1", 16},
    {"all threads, links 300 deep, 16 descriptors", "ring", "16", 16},
};

class DescriptorLimit : public ::testing::Test {
protected:
    static TempTree* trees_;

    static void SetUpTestSuite() {
        trees_ = new TempTree();
        make_fan(*trees_, "big/fan", 4);
        make_chain(trees_->path("big/deep"), 300, "f");
        make_chain(trees_->path("deep"), 300, "f");
        make_link_ring(*trees_, 300);
        make_two_ways(*trees_, "two", 11);
    }
    static void TearDownTestSuite() {
        delete trees_;
        trees_ = nullptr;
    }
};

TempTree* DescriptorLimit::trees_ = nullptr;

TEST_F(DescriptorLimit, ReportIsTheSameAsWithoutALimit) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string root = trees_->path(c.tree);
        for (const std::vector<std::string>& args : {std::vector<std::string>{root, "-n", "100000"},
                                                     std::vector<std::string>{root, "--tree", "--depth", "400"}}) {
            ProcOutput whole = run_unlimited(c.threads, args);
            ASSERT_EQ(whole.status, 0);
            ProcOutput limited = run_limited(c.limit, c.threads, args);
            EXPECT_EQ(limited.status, 0) << limited.err;
            EXPECT_EQ(limited.err, "");
            EXPECT_EQ(limited.out, whole.out);
        }
    }
}

// Hand-counted: the fan's 1,554 directories, the fan itself, 300 levels, the
// chain's top and the root.
TEST_F(DescriptorLimit, TheWholeTreeIsCounted) {
    ProcOutput r = run_limited(32, "16", {trees_->path("big"), "-n", "0"});
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.out.empty());
    EXPECT_NE(split_lines(r.out)[0].find(" in 1854 files, 1857 dirs"), std::string::npos) << r.out;
}

// Four chains of 150 levels side by side, each level holding a file of its
// depth's size: 605 directories, 600 files, 4 x (1 + ... + 150) bytes. Midway
// through, someone else takes every free descriptor; the scan closes levels
// of its own to go on, and counts the whole tree.
TEST(DescriptorsTaken, TheScanClosesALevelAndGoesOn) {
    TempTree t;
    for (int c = 0; c < 4; ++c) make_chain(t.path("c" + std::to_string(c)), 150, "f");
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        ProcOutput r = run_program(DESCRIPTOR_PROBE, {t.root(), threads});
        if (r.status == 77) GTEST_SKIP() << "cannot set the descriptor limit";
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines = split_lines(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        long taken = -1, at = -1;
        ASSERT_EQ(std::sscanf(lines[0].c_str(), "taken %ld at %ld dirs", &taken, &at), 2) << lines[0];
        EXPECT_GT(taken, 0) << "no descriptor was left to take";
        EXPECT_LT(at, 605) << "the scan had ended before they were taken";
        EXPECT_EQ(lines[1], "read 605 dirs, 600 files, 45300 bytes, complete");
    }
}

// One free descriptor: the program starts and opens the root, and then there
// is none left for its subdirectory.
TEST(DescriptorStarved, SaysSoAndFails) {
    TempTree t;
    t.file("d/f", 10);
    for (const char* threads : {"1", "16"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        for (const std::vector<std::string>& args : {std::vector<std::string>{t.root()},
                                                     std::vector<std::string>{t.root(), "--tree"},
                                                     std::vector<std::string>{"--logic", "run", t.root()}}) {
            ProcOutput r = run_limited(-1, threads, args);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "hoardix: error: cannot open d below " + t.root() + ": too many open files; no report\n");
        }
    }
}

}  // namespace
