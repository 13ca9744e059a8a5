// Text made safe for the window: UTF-8 as it is, tabs and line feeds escaped,
// '?' for controls and stray bytes.
#include <gtest/gtest.h>

#include <string>

#include "app/display_text.h"

namespace {

struct Case {
    std::string in, out;
};

TEST(DisplayText, KeepsUtf8EscapesTabsAndLineFeedsAndMarksTheRest) {
    const Case cases[] = {
        {"", ""},
        {"plain text ~!", "plain text ~!"},
        {"a\tb\nc", "a\\tb\\nc"},  // a name's tab or line feed cannot split its row
        {"line\r\n", "line?\\n"},
        {std::string("nul\0x", 5), "nul?x"},
        {"\x1b[1m", "?[1m"},
        {"\x7f", "?"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xe7\x85\xa7\xe7\x89\x87", "\xe7\x85\xa7\xe7\x89\x87"},
        {"caf\xc3", "caf?"},          // a character cut short
        {"\xc2\x85", "??"},          // a C1 control
        {"\xff\x80 ", "?? "},
        {" ~", " ~"},
        {"\x1f", "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitize_display(c.in), c.out) << c.in;
}

// The mark takes the blank before the size, so that the columns stay where they were.
TEST(MarkUnreadLine, PutsTheMarkJustBeforeTheSize) {
    const Case cases[] = {
        {"        0B        0  /r/look", "       !0B        0  /r/look"},  // a table row
        {"  0B  shut/", " !0B  shut/"},                                   // a tree line
        {"      0B  deep/", "     !0B  deep/"},
        {"0B  /r (0 files)", "!0B  /r (0 files)"},  // the tree's root line has no blank to take
        {"", "!"},
    };
    for (const Case& c : cases) EXPECT_EQ(mark_unread_line(c.in), c.out) << c.in;
}

}  // namespace
