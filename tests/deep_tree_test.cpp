// A tree 70,000 levels deep, far past PATH_MAX, on the real binary: the
// report is exact and the program's peak memory stays in proportion to
// the depth, on one reader and several, with a path pattern, the tree
// report, and an export read back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/deep_chain.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"

namespace {

const size_t kLevels = 70000;
// What 70,000 levels may take at most. A path kept for each level of the
// tree (the fault this guards) takes some 5 GB.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const long kPeakKb = 400 * 1024;  // the sanitizers' own shadow and bookkeeping come on top
const bool kSanitized = true;
#else
const long kPeakKb = 100 * 1024;
const bool kSanitized = false;
#endif
// A child that goes the way of the fault fails at this much address space
// instead of taking the machine's memory (the sanitizers reserve far more
// address space than they use, so they go without).
const rlim_t kAddressSpace = rlim_t(2) << 30;

struct Measured {
    std::string out, err;
    int status = -1;
    long peak_kb = 0;  // the child's own peak resident size
};

class DeepTree : public ::testing::Test {
protected:
    TempTree tree;
    TempTree io;
    std::string root;

    void SetUp() override {
        root = tree.path("deep");
        ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
        // A 5-byte file in the deepest level: every level holds it.
        ASSERT_TRUE(make_deep_chain(root, kLevels, "d", "f", 5));
    }
    // The chain goes first: TempTree's removal holds a descriptor per level.
    void TearDown() override { EXPECT_TRUE(remove_deep_chain(root, "d")); }

    Measured run(const std::vector<std::string>& args, const char* threads) {
        const std::string out = io.path("out"), err = io.path("err");
        pid_t pid = fork();
        if (pid == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(97);
            struct rlimit as {kAddressSpace, kAddressSpace};
            if (!kSanitized && setrlimit(RLIMIT_AS, &as) != 0) _exit(96);
            setenv("HOARDIX_THREADS", threads, 1);
            unsetenv("DISPLAY");
            std::vector<std::string> a = {HOARDIX_BIN};
            a.insert(a.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& s : a) argv.push_back(&s[0]);
            argv.push_back(nullptr);
            execv(HOARDIX_BIN, argv.data());
            _exit(98);
        }
        Measured m;
        int st = 0;
        struct rusage ru {};
        EXPECT_EQ(wait4(pid, &st, 0, &ru), pid);
        m.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        m.peak_kb = ru.ru_maxrss;
        m.out = read_file_bytes(out);
        m.err = read_file_bytes(err);
        return m;
    }

    // Every level holds the one file, so all tie: the shortest paths come first.
    std::string table() const {
        return "scanned " + root + ": 5 bytes (5B) in 1 files, 70001 dirs\n" +
               "      SIZE    FILES  DIRECTORY\n" +
               "        5B        1  " + root + "\n" +
               "        5B        1  " + root + "/d\n" +
               "        5B        1  " + root + "/d/d\n";
    }
};

TEST_F(DeepTree, SeventyThousandLevelsInLinearMemory) {
    const std::string tree_lines = "5B  " + root + " (1 files)\n  5B  d/\n    5B  d/\n      5B  d/\n";
    const std::string saved = io.path("deep.json");
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"plain", {root, "-n", "3"}, table()},
        {"tree", {root, "--tree"}, tree_lines},
        {"path pattern", {root, "-n", "3", "--exclude", root + "/d/x"}, table()},
        {"export", {root, "-n", "3", "--export", saved}, table()},
        {"import", {"--import", saved, "-n", "3"}, table()},
    };
    for (const char* threads : {"1", "4"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + threads);
            Measured m = run(c.args, threads);
            EXPECT_EQ(m.out, c.out);
            EXPECT_EQ(m.err, "");
            EXPECT_EQ(m.status, 0);
            EXPECT_LT(m.peak_kb, kPeakKb);
        }
    }
}

}  // namespace
