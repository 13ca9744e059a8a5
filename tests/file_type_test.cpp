// A name's type: the cases a user meets, worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "scan/file_type.h"

namespace {

TEST(FileType, NamesAndTheirTypes) {
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"photo.jpg", "jpg"},
        {"Photo.JPG", "jpg"},          // case-folded: one type however it is written
        {"clip.Mp4", "mp4"},
        {"backup.tar.gz", "gz"},       // the last dot's
        {"README", ""},                // no dot
        {".bashrc", ""},               // a dot file: the dot leads, it names no type
        {"..hidden", ""},              // only leading dots
        {".config.json", "json"},      // a dot file that has a type after all
        {"draft.", ""},                // ending in a dot
        {"a..", ""},
        {"...", ""},
        {"", ""},
        {"v1.2.tXt", "txt"},
        {"caf\xc3\xa9.\xc3\x89T\xc3\x89", "\xc3\x89t\xc3\x89"},  // bytes past ASCII stay as they are
        {"x.a b", "a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(file_type_of(std::string(c.name)), c.type) << "name " << c.name;
}

}  // namespace
