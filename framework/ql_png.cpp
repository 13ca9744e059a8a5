#include "framework/ql_png.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "framework/ql_parent_dirs.h"

namespace {

const size_t kStoredBlockMax = 65535;
// One chunk's data length is a 31-bit number.
const uint64_t kChunkMax = 0x7fffffff;

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put_le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

const uint32_t* crc_table() {
    static const struct Table {
        uint32_t v[256];
        Table() {
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t c = n;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
                v[n] = c;
            }
        }
    } table;
    return table.v;
}

// Every row led by filter type 0 (none).
std::vector<uint8_t> filtered_rows(int width, int height, const std::vector<uint8_t>& rgb) {
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> out;
    out.reserve((row + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        out.push_back(0);
        const uint8_t* src = rgb.data() + row * static_cast<size_t>(y);
        out.insert(out.end(), src, src + row);
    }
    return out;
}

// The zlib stream: header 78 01, stored blocks of at most 65535 bytes, Adler-32.
std::vector<uint8_t> stored_zlib(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    out.reserve(data.size() + data.size() / kStoredBlockMax * 5 + 16);
    out.push_back(0x78);
    out.push_back(0x01);
    size_t pos = 0;
    do {
        size_t len = std::min(kStoredBlockMax, data.size() - pos);
        bool last = pos + len == data.size();
        out.push_back(last ? 1 : 0);
        put_le16(out, static_cast<uint32_t>(len));
        put_le16(out, static_cast<uint32_t>(~len & 0xffff));
        out.insert(out.end(), data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + len));
        pos += len;
    } while (pos < data.size());
    put_be32(out, ql_png_adler32(data.data(), data.size()));
    return out;
}

// Length, type, data, and the CRC-32 of type and data.
void write_chunk(FILE* f, const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> head;
    put_be32(head, static_cast<uint32_t>(data.size()));
    head.insert(head.end(), type, type + 4);
    uint32_t crc = ql_png_crc32(head.data() + 4, 4);
    crc = ql_png_crc32(data.data(), data.size(), crc);
    std::vector<uint8_t> tail;
    put_be32(tail, crc);
    std::fwrite(head.data(), 1, head.size(), f);
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fwrite(tail.data(), 1, tail.size(), f);
}

}  // namespace

uint32_t ql_png_crc32(const uint8_t* data, size_t n, uint32_t crc) {
    const uint32_t* table = crc_table();
    uint32_t c = crc ^ 0xffffffffu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

uint32_t ql_png_adler32(const uint8_t* data, size_t n) {
    const uint32_t mod = 65521;
    uint32_t a = 1, b = 0;
    while (n > 0) {
        // 5552 bytes is the most that cannot overflow 32 bits before the modulus.
        size_t run = std::min<size_t>(n, 5552);
        n -= run;
        while (run--) {
            a += *data++;
            b += a;
        }
        a %= mod;
        b %= mod;
    }
    return (b << 16) | a;
}

bool ql_write_png_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                      std::string& err) {
    const uint64_t w = width > 0 ? static_cast<uint64_t>(width) : 0, h = height > 0 ? static_cast<uint64_t>(height) : 0;
    const uint64_t filtered = (w * 3 + 1) * h;
    const uint64_t stream = 2 + filtered + 5 * (filtered / kStoredBlockMax + 1) + 4;
    if (w == 0 || h == 0 || rgb.size() != w * h * 3 || stream > kChunkMax) {
        err = "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " screenshot from " +
              std::to_string(rgb.size()) + " bytes of pixels";
        return false;
    }
    ql_make_parent_dirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        err = "cannot write screenshot " + path;
        return false;
    }
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    std::fwrite(signature, 1, sizeof signature, f);

    std::vector<uint8_t> ihdr;
    put_be32(ihdr, static_cast<uint32_t>(width));
    put_be32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // depth 8, truecolour, deflate, no filter set, no interlace
    write_chunk(f, "IHDR", ihdr);
    write_chunk(f, "IDAT", stored_zlib(filtered_rows(width, height, rgb)));
    write_chunk(f, "IEND", {});

    // A full disk must not pass for a written screenshot.
    bool failed = std::ferror(f) != 0;
    failed = std::fclose(f) != 0 || failed;
    if (failed) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::remove(path.c_str());  // never a device
        err = "cannot write screenshot " + path;
        return false;
    }
    return true;
}
