// Links inside an unpacked archive that would let its packer read beyond it.
#pragma once

#include <string>

namespace kelvowrap {

struct EscapingLink {
    std::string link;    // relative to the root
    std::string target;  // as stored in the link
};

// Walks the tree under root without following links and looks at every link:
// one with an absolute target, one whose target climbs above root when read
// from the link's own directory, and one whose full resolution (through other
// links) ends outside root all escape. 0 when none does; 1 with the first one
// in found; -1 with errno's text in why when the tree cannot be walked whole.
int find_escaping_link(const std::string& root, EscapingLink& found, std::string& why);

}  // namespace kelvowrap
