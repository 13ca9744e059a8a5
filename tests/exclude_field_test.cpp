// The Exclude field's text and the pattern list it stands for, both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/exclude_field.h"

namespace {

using Patterns = std::vector<std::string>;

// Quotes switch grouping on and off anywhere in a word, so My" "Documents reads as the one pattern
// My Documents. An empty pair of quotes gives no pattern, a quote left open runs to the end of the
// text, and a comma does not separate.
TEST(ExcludeField, BlanksSeparateAndQuotesGroup) {
    const struct {
        const char* text;
        Patterns patterns;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {".git", {".git"}},
        {" .git  node_modules\t*.o ", {".git", "node_modules", "*.o"}},
        {"\"My Documents\" .git", {"My Documents", ".git"}},
        {"My\" \"Documents", {"My Documents"}},
        {"\"\" a \"\"", {"a"}},
        {"a,b", {"a,b"}},
        {"/data/backup/*", {"/data/backup/*"}},
        {"\"unended quote x", {"unended quote x"}},
        {"caf\xc3\xa9 \xe7\x85\xa7", {"caf\xc3\xa9", "\xe7\x85\xa7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exclude_field_patterns(c.text), c.patterns);
    }
}

TEST(ExcludeField, TheTextOfAListReadsBackAsThatList) {
    const struct {
        Patterns patterns;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{".git"}, ".git"},
        {{".git", "*.o"}, ".git *.o"},
        {{"My Documents", "a\tb", "x"}, "\"My Documents\" \"a\tb\" x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exclude_field_text(c.patterns), c.text);
        // Reading the text back shows why a pattern with a blank needs its quotes: a, tab, b
        // written bare would return as the two patterns a and b.
        EXPECT_EQ(exclude_field_patterns(exclude_field_text(c.patterns)), c.patterns);
    }
}

}  // namespace
