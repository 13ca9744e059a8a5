// The keysyms of the legacy ranges (Latin-2 to Latin-9, Katakana, Arabic,
// Cyrillic, Greek, technical and publishing symbols, Hebrew, Thai, Korean,
// Armenian and a few more) with the code points they type.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xf {

struct KeysymCodePoint {
    uint32_t keysym;
    uint32_t code_point;
};

extern const KeysymCodePoint kKeysymCodePoints[];
extern const size_t kKeysymCodePointCount;

}  // namespace xf
