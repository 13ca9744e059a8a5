// The path helpers of the archive front end.
#include <gtest/gtest.h>

#include "archive/path_text.h"

namespace {

// Pins the path helpers by example: a name ending in a slash has an empty base name, and an
// operand with a leading dash gets "./" so that a command cannot take it for an option.
TEST(PathText, BaseNameAndEndings) {
    EXPECT_EQ(kelvowrap::base_name("a/b/c.tar"), "c.tar");
    EXPECT_EQ(kelvowrap::base_name("c.tar"), "c.tar");
    EXPECT_EQ(kelvowrap::base_name("a/b/"), "");
    EXPECT_TRUE(kelvowrap::ends_with("x.kelvo", ".kelvo"));
    EXPECT_FALSE(kelvowrap::ends_with("x.KELVO", ".kelvo"));
    EXPECT_FALSE(kelvowrap::ends_with("lvo", ".kelvo"));
    EXPECT_TRUE(kelvowrap::ends_with_nocase("DATA.TAR.GZ", ".tar.gz"));
    EXPECT_EQ(kelvowrap::operand_path("-x.tar"), "./-x.tar");
    EXPECT_EQ(kelvowrap::operand_path("/a/-x.tar"), "/a/-x.tar");
}

// "..." is an ordinary name; only "." and ".." are special.
TEST(PathText, UsableComponent) {
    EXPECT_TRUE(kelvowrap::usable_component("a"));
    EXPECT_TRUE(kelvowrap::usable_component("..."));
    for (const char* bad : {"", ".", "..", "a/b", "/"}) EXPECT_FALSE(kelvowrap::usable_component(bad)) << bad;
}

}  // namespace
