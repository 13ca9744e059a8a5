// The one rule by which every report path below a directory is spelled.
#include <gtest/gtest.h>

#include <string>

#include "scan/path_join.h"

namespace {

struct Join {
    const char* parent;
    const char* name;
    const char* path;
};

const Join kJoins[] = {
    {"/", "usr", "/usr"},            // the root takes no second separator
    {"/usr", "lib", "/usr/lib"},
    {"a", "b", "a/b"},
    {"a/", "b", "a//b"},             // any other path as it is given, as du does
    {"//", "b", "///b"},
    {".", "b", "./b"},
    {"", "b", "/b"},
#ifdef _WIN32
    {"C:\\", "x", "C:\\x"},          // a drive's root, either separator
    {"C:/", "x", "C:/x"},
    {"z:\\", "x", "z:\\x"},
    {"\\", "x", "\\x"},
    {"C:", "x", "C:/x"},             // the drive's current directory, not its root
    {"C:\\a\\", "x", "C:\\a\\/x"},
    {"1:\\", "x", "1:\\/x"},
#else
    {"C:\\", "x", "C:\\/x"},         // only Windows has drives
    {"C:/", "x", "C://x"},
    {"\\", "x", "\\/x"},
#endif
};

TEST(PathJoin, TheRootAloneTakesNoSecondSeparator) {
    for (const Join& j : kJoins) {
        SCOPED_TRACE(std::string(j.parent) + " + " + j.name);
        EXPECT_EQ(path_join(j.parent, j.name), j.path);
        std::string in_place = j.parent;
        path_join_to(in_place, std::string(j.name));
        EXPECT_EQ(in_place, j.path);
    }
}

}  // namespace
