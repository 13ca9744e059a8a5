// A minimal PNG encoder: 8-bit RGB, no filtering, the rows kept in stored
// (uncompressed) deflate blocks, so no compression library is needed and any
// decoder reads the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes rgb (width * height * 3 bytes, rows top to bottom, each pixel red,
// green, blue) to path, creating missing parent directories. False with the
// reason in err when the size does not match the pixels or the file cannot
// be written; a file that failed half way is removed.
bool ql_write_png_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                      std::string& err);

// The checksums of the format, exposed for the tests of the encoder.
uint32_t ql_png_crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
uint32_t ql_png_adler32(const uint8_t* data, size_t n);
