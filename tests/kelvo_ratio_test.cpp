// What the ratio command reads: only a regular file, found or reported by its path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/kelvo_bytes.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

struct FileCase {
    const char* name;
    std::string make;  // "missing", "dir", "fifo", "link" (to a header-only archive)
    std::string err;   // "{path}" stands for the path given
    int status;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class RatioInput : public testing::TestWithParam<FileCase> {};

// A fifo with no writer would keep a plain open waiting for ever; the test's
// own run would then never end.
TEST_P(RatioInput, IsReadOnlyWhenItIsARegularFile) {
    const FileCase& c = GetParam();
    TempTree t;
    const std::string path = t.path("a.kelvo");
    if (c.make == "dir") t.dir("a.kelvo");
    if (c.make == "fifo") {
#ifdef _WIN32
        GTEST_SKIP() << "Windows has no fifos";
#else
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
#endif
    }
    if (c.make == "link") {
        t.text("real.kelvo", archive_header());
        t.symlink("a.kelvo", t.path("real.kelvo"));
    }
    ProcOutput r = run_hoardix({"--kelvo", "ratio", path});
    std::string want = c.err;
    for (size_t at; (at = want.find("{path}")) != std::string::npos;) want.replace(at, 6, path);
    EXPECT_EQ(r.err, want);
    EXPECT_EQ(r.status, c.status);
    if (c.status != 0) {
        EXPECT_EQ(r.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kelvo, RatioInput,
    testing::Values(FileCase{"missing", "missing", "{path}: No such file or directory\n", 2},
                    FileCase{"directory", "dir", "kelvo-wrap: {path} is not a file\n", 2},
                    FileCase{"fifo", "fifo", "kelvo-wrap: {path} is not a file\n", 2},
                    FileCase{"link_to_an_archive", "link", "", 0}),
    [](const testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

}  // namespace
