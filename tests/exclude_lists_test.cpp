// Long exclude lists: patterns without a wildcard looked up by hash beside
// the wildcards tried in turn, and the --exclude-from file read within its
// bounds (a regular file, a fifo or standard input; 64 MiB; lines of 4096 bytes).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scan/exclude_patterns.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

struct Lookup {
    const char* text;
    bool by_path;  // matched as a path, else as a name
    bool excluded;
};

// Literal names and paths among wildcards of both kinds, and 10,000 literal
// names besides; each answer worked out by hand from the patterns.
TEST(ExcludeLookup, LiteralsAndWildcardsMatchAsEachPatternSays) {
    std::vector<std::string> patterns = {"build", "*.o", "cache?", "a\\*b", "/r/src/gen", "*/tmp/*", "/r/x[0-9]"};
    for (int i = 0; i < 10000; ++i) patterns.push_back("name" + std::to_string(i));
    const ExcludePatterns p = compile_excludes(patterns);
    const Lookup lookups[] = {
        {"build", false, true},         {"buil", false, false},        {"builds", false, false},
        {"Build", false, false},        {"x.o", false, true},          {"x.obj", false, false},
        {"cache1", false, true},        {"cache", false, false},       {"a*b", false, true},
        {"axb", false, false},          {"name0", false, true},        {"name9999", false, true},
        {"name10000", false, false},    {"/r/src/gen", false, false},  {"/r/src/gen", true, true},
        {"/r/src/gen/x", true, false},  {"/r/src/ge", true, false},    {"/r/a/tmp/b", true, true},
        {"/r/tmp", true, false},        {"/r/x7", true, true},         {"/r/x", true, false},
        {"build", true, false},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(std::string(l.text) + (l.by_path ? " as a path" : " as a name"));
        EXPECT_EQ(l.by_path ? excluded_path(p, l.text) : excluded_name(p, l.text), l.excluded);
    }
    // A copy looks up as the original does.
    const ExcludePatterns copy = p;
    EXPECT_TRUE(excluded_name(copy, "name4321"));
    EXPECT_TRUE(excluded_path(copy, "/r/src/gen"));
}

// A tree reported with lists of both kinds, the sizes added up by hand.
TEST(ExcludeLookup, AReportLeavesOutTheLiteralsAndTheWildcards) {
    TempTree t;
    t.file("keep/a.txt", 100);
    t.file("keep/b.o", 200);
    t.file("skip/c.txt", 300);
    t.file("deep/skip/d.txt", 400);
    t.file("deep/e.txt", 50);
    t.file("z.log", 600);
    std::string list;
    for (int i = 0; i < 2000; ++i) list += "absent" + std::to_string(i) + "\n";
    // z.log by name, b.o by wildcard, deep/skip by its path (the top skip stays), e.txt by a wildcard path.
    list += "z.log\n*.o\n" + t.path("deep/skip") + "\n" + t.path("deep") + "/?.txt\n";
    const std::string file = t.root() + "/../" + t.root().substr(t.root().rfind('/') + 1) + ".list";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs(list.c_str(), f);
    std::fclose(f);
    ProcOutput p = run_hoardix({"--logic", "run", t.root(), "--exclude-from", file, "-n", "10"}, threads_env("0"));
    unlink(file.c_str());
    EXPECT_EQ(p.status, 0) << p.err;
    const std::string r = t.root();
    EXPECT_EQ(p.out, "scanned " + r + ": 400 bytes (400B) in 2 files, 4 dirs\n      SIZE    FILES  DIRECTORY\n" +
                         "      400B        2  " + r + "\n      300B        1  " + r + "/skip\n      100B        1  " + r +
                         "/keep\n        0B        0  " + r + "/deep\n");
}

std::string make_file(const TempTree& t, const std::string& name, const std::string& text) {
    t.text(name, text);
    return t.path(name);
}

// A file of lines each exactly 4096 bytes with its line feed, all comments.
std::string comment_lines(size_t lines) {
    std::string line = "#" + std::string(4094, 'x') + "\n";
    std::string all;
    all.reserve(lines * line.size());
    for (size_t i = 0; i < lines; ++i) all += line;
    return all;
}

struct FileCase {
    const char* name;
    std::string path;
    bool read;
    std::string why;
    std::vector<std::string> patterns;
};

TEST(ExcludeFile, ReadsWithinItsBoundsAndRefusesTheRest) {
    TempTree t;
    t.dir("a-directory");
    const std::string long_line(4096, 'p');
    const std::string sixty_four = comment_lines(16384);  // 64 MiB exactly
    const FileCase cases[] = {
        {"crlf lines", make_file(t, "crlf", "one\r\n# not\r\n\r\ntwo\r\n"), true, "", {"one", "two"}},
        {"a line of 4096 bytes", make_file(t, "long", "a\n" + long_line + "\n"), true, "", {"a", long_line}},
        {"4096 bytes and CRLF", make_file(t, "long-crlf", long_line + "\r\n"), true, "", {long_line}},
        {"a line of 4097 bytes", make_file(t, "longer", "a\n" + long_line + "p\nb\n"), false,
         "line 2 is longer than 4096 bytes", {}},
        {"64 MiB", make_file(t, "full", sixty_four), true, "", {}},
        {"64 MiB and one byte", make_file(t, "over", sixty_four + "z"), false, "larger than 64 MiB", {}},
        {"the zero device", "/dev/zero", false, "not a regular file or a fifo", {}},
        {"a directory", t.path("a-directory"), false, "not a regular file or a fifo", {}},
        {"missing", t.path("none"), false, "No such file or directory", {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        std::string why;
        EXPECT_EQ(read_exclude_file(c.path, got, &why), c.read);
        EXPECT_EQ(why, c.why);
        if (c.read) {
            EXPECT_EQ(got, c.patterns);
        }
    }
}

// On the command line: a refusal is one line and status 2, before any scan;
// standard input and a fifo are read.
TEST(ExcludeFile, TheProgramRefusesADeviceAndReadsStandardInput) {
    TempTree t;
    t.file("a/f", 10);
    t.file("b/g", 20);
    for (const char* refused : {"/dev/zero", "/dev/null"}) {
        ProcOutput p = run_hoardix({t.root(), "--exclude-from", refused}, threads_env("0"));
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, std::string("hoardix: error: cannot read --exclude-from ") + refused +
                             ": not a regular file or a fifo\n");
    }
    const std::string without_b =
        "scanned " + t.root() + ": 10 bytes (10B) in 1 files, 2 dirs\n      SIZE    FILES  DIRECTORY\n";
    for (const char* from : {"-", "/dev/stdin"}) {
        SCOPED_TRACE(from);
        ProcOptions o = threads_env("0");
        o.input = "b\n";
        ProcOutput p = run_hoardix({t.root(), "--exclude-from", from, "-n", "0"}, o);
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.out, without_b);
    }
}

}  // namespace
