// Putting a finished output in place: an interruption at any point of the
// delivery, within one file system or copied across two, leaves what was at
// the place and no part file beside it; an uninterrupted one puts every byte there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/output_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_tree.h"

namespace {

const char kOld[] = "what was there\n";

int g_asked = 0;
int g_stop_at = 0;  // the first ask that says stop; 0: never

// As a signal that arrived: once it says stop, it keeps saying so.
int interrupted() { return g_stop_at && ++g_asked >= g_stop_at ? 1 : 0; }

std::vector<std::string> parts_in(const std::string& dir) {
    std::vector<std::string> parts;
    for (const std::string& n : names_in(dir))
        if (n.find(".part-") != std::string::npos) parts.push_back(n);
    return parts;
}

std::string bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

TEST(OutputDeliver, AnInterruptionLeavesTheOldFileAndNoPart) {
    TempTree built_on;  // the disk
    TempTree t;
    t.dir("other");
    SmallTmpfs other;
    std::string why;
    const bool across = other.mount(t.path("other"), 8 << 20, why);
    if (!across) GTEST_SKIP() << why;
    const std::string content = bytes(1 << 20);  // sixteen pieces when copied
    struct Case {
        const char* name;
        std::string out_dir;
        int stop_at;
    };
    const Case cases[] = {
        {"one file system, before the rename", built_on.path("out"), 1},
        {"copied, at the first piece", t.path("other"), 1},
        {"copied, halfway", t.path("other"), 8},
        {"copied, before the rename", t.path("other"), 17},
        {"copied, never", t.path("other"), 0},
        {"one file system, never", built_on.path("out"), 0},
    };
    built_on.dir("out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        built_on.text("built", content);
        const std::string out = c.out_dir + "/result";
        FILE* f = std::fopen(out.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(kOld, f);
        std::fclose(f);
        g_asked = 0;
        g_stop_at = c.stop_at;
        int err = output_deliver_file(built_on.path("built"), out, interrupted);
        if (c.stop_at) {
            EXPECT_EQ(err, kOutputInterrupted);
            EXPECT_EQ(read_file_bytes(out), kOld);
        } else {
            EXPECT_EQ(err, 0);
            EXPECT_TRUE(read_file_bytes(out) == content);
        }
        EXPECT_EQ(parts_in(c.out_dir), std::vector<std::string>{});
    }
}

TEST(OutputPart, FinishedItReplacesTheFileAbandonedOrInterruptedItLeavesIt) {
    TempTree t;
    const std::string out = t.path("result");
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how == 0 ? "finished" : how == 1 ? "abandoned" : "interrupted at the finish");
        t.text("result", kOld);
        OutputPart part;
        ASSERT_EQ(output_part_begin(out, part), 0);
        std::fputs("new bytes\n", part.file);
        g_asked = 0;
        g_stop_at = 1;
        const int want = how == 0 ? 0 : kOutputInterrupted;
        if (how == 1) output_part_abandon(part);
        else EXPECT_EQ(output_part_finish(part, out, how == 2 ? interrupted : nullptr), want);
        EXPECT_EQ(read_file_bytes(out), how == 0 ? "new bytes\n" : kOld);
        EXPECT_EQ(parts_in(t.root()), std::vector<std::string>{});
    }
}

// A link at the place is not followed: the part is made beside it and the
// rename replaces the link itself.
TEST(OutputPart, ALinkAtThePlaceIsReplacedNotFollowed) {
    TempTree t;
    t.text("target", kOld);
    t.symlink("result", t.path("target"));
    OutputPart part;
    ASSERT_EQ(output_part_begin(t.path("result"), part), 0);
    std::fputs("new bytes\n", part.file);
    ASSERT_EQ(output_part_finish(part, t.path("result")), 0);
    EXPECT_EQ(read_file_bytes(t.path("target")), kOld);
    EXPECT_EQ(read_file_bytes(t.path("result")), "new bytes\n");
}

}  // namespace
