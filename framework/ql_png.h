// A small PNG encoder: 8-bit RGB, filter type 0 rows, deflated by zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole file for rgb (width * height * 3 bytes, rows top to bottom, each
// pixel red, green, blue). False when the size does not match the pixels or
// the image is too large for one chunk.
bool ql_encode_png_rgb(int width, int height, const std::vector<uint8_t>& rgb, std::vector<uint8_t>& png);

// Encodes rgb and puts it at path, creating missing parent directories: the
// bytes go into a new file beside path, which replaces path once it is whole
// (a link at path is replaced, its target left alone). A directory, a fifo or
// a device at path is refused. False with the reason in err; a failure leaves
// what was at path.
bool ql_write_png_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                      std::string& err);

// The checksums of the format, exposed for the tests of the encoder.
uint32_t ql_png_crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
uint32_t ql_png_adler32(const uint8_t* data, size_t n);
