// The exclude patterns' matcher on its own: each case worked out by hand from
// the shell's rules as the README gives them ("*" matches "/" too, a leading
// "." is not special), with the neighbours of every set's ends.
#include <gtest/gtest.h>

#include <string>

#include "scan/exclude_patterns.h"

namespace {

struct MatchCase {
    const char* pattern;
    const char* text;
    bool match;
};

const MatchCase kCases[] = {
    // Negated sets, both spellings: one byte other than the set's.
    {"[^k]*", "abc", true},
    {"[^k]*", "kab", false},
    {"[!k]*", "kab", false},
    {"[!k]*", "x", true},
    {"[^k]*", "", false},
    {"[k]*", "kab", true},
    {"[k]*", "abc", false},
    {"[^0-9]", "5", false},
    {"[^0-9]", "x", true},
    // A range holds both its ends and nothing beside them ("/" and ":" flank the digits).
    {"file[0-9]", "file0", true},
    {"file[0-9]", "file9", true},
    {"file[0-9]", "file5", true},
    {"file[0-9]", "file/", false},
    {"file[0-9]", "file:", false},
    {"file[0-9]", "file10", false},
    {"file[0-9]", "file", false},
    {"[a-c]", "a", true},
    {"[a-c]", "c", true},
    {"[a-c]", "`", false},
    {"[a-c]", "d", false},
    {"[!0-9]x", "0x", false},
    {"[!0-9]x", "9x", false},
    {"[!0-9]x", "ax", true},
    {"[x0-9]", "x", true},
    {"[0-9x]", "x", true},
    // Bytes above 0x7f compare unsigned.
    {"[\x80-\xff]", "\xe9", true},
    {"[\x80-\xff]", "e", false},
    // "]" first in a set and "-" last are members; a "[" that never closes is a plain byte.
    {"[]a]", "]", true},
    {"[]a]", "a", true},
    {"[a-]", "-", true},
    {"[a-]", "b", false},
    {"[ab", "[ab", true},
    {"[ab", "a", false},
    // "*" any run of bytes, "/" included; "?" exactly one byte, "/" included.
    {"*", "", true},
    {"*", "a/b", true},
    {"a*b", "a/x/b", true},
    {"/r/*.txt", "/r/d/e.txt", true},
    {"*.o", "x.o", true},
    {"*.o", "x.o.c", false},
    {"*a*b", "xaxxb", true},
    {"*ab", "aab", true},
    {"a*", "b", false},
    {"?", "a", true},
    {"?", "", false},
    {"?", "ab", false},
    {"a?c", "a/c", true},
    {"", "", true},
    {"", "a", false},
    // A backslash takes the next byte as it is; a last backslash is itself.
    {"\\*", "*", true},
    {"\\*", "a", false},
    {"a\\?", "a?", true},
    {"a\\?", "ab", false},
    {"\\[a]", "[a]", true},
    {"\\[a]", "a", false},
    {"[\\]]", "]", true},
    {"a\\", "a\\", true},
    // A leading "." is matched as any other byte.
    {"*", ".git", true},
    {"*git", ".git", true},
    {"?git", ".git", true},
    {"[.]git", ".git", true},
    {"[!a]git", ".git", true},
};

class WildcardMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatch, MatchesAsTheShellDoes) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(wildcard_match(c.pattern, c.text), c.match) << "pattern \"" << c.pattern << "\", text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Cases, WildcardMatch, ::testing::ValuesIn(kCases));

// What the scan asks: a pattern without "/" against a name, one with "/" against a path.
TEST(ExcludePatterns, NamesAndPathsTakeTheirOwnPatterns) {
    ExcludePatterns p = compile_excludes({"[^k]*.o", "/r/file[0-9]", ""});
    EXPECT_TRUE(excluded_name(p, "a.o"));
    EXPECT_FALSE(excluded_name(p, "k.o"));
    EXPECT_FALSE(excluded_name(p, "file0"));
    EXPECT_TRUE(excluded_path(p, "/r/file0"));
    EXPECT_TRUE(excluded_path(p, "/r/file9"));
    EXPECT_FALSE(excluded_path(p, "/r/file10"));
    EXPECT_FALSE(excluded_path(p, "/r/k.o"));
}

}  // namespace
