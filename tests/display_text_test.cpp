// Text made safe for the window's font: same length, '?' for what it cannot show.
#include <gtest/gtest.h>

#include <string>

#include "app/display_text.h"

namespace {

struct Case {
    std::string in, out;
};

TEST(DisplayText, KeepsTabsLineFeedsAndPrintableAscii) {
    const Case cases[] = {
        {"", ""},
        {"plain text ~!", "plain text ~!"},
        {"a\tb\nc", "a\tb\nc"},
        {"line\r\n", "line?\n"},
        {std::string("nul\0x", 5), "nul?x"},
        {"\x1b[1m", "?[1m"},
        {"\x7f", "?"},
        {"caf\xc3\xa9", "caf??"},  // one mark per byte of the UTF-8 form
        {"\xff\x80 ", "?? "},
        {" ~", " ~"},
        {"\x1f", "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitize_display(c.in), c.out) << c.in;
}

}  // namespace
