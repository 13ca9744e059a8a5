// Reading a PNG back with a decoder that shares no code with the program's
// encoder: Python's zlib and a strict chunk reader (png_decode.py), or on
// Windows a strict chunk reader of its own over zlib's inflate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

struct DecodedPng {
    bool ok = false;
    std::string error;  // the decoder's complaint when not ok
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, red green blue
};

DecodedPng decode_png_independently(const std::string& path);
