// The PNG encoder: its exact bytes where the format is tight, and every
// file read back by a decoder that shares no code with it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/ql_png.h"
#include "tests/support/png_decode.h"
#include "tests/support/temp_tree.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes file_bytes(const std::string& path) {
    std::string s = read_file_bytes(path);
    return Bytes(s.begin(), s.end());
}

Bytes hex(const char* text) {
    Bytes out;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

uint32_t be32(const Bytes& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// The data of the first chunk of the given type; empty when there is none.
Bytes chunk_data(const Bytes& png, const std::string& type) {
    for (size_t pos = 8; pos + 12 <= png.size();) {
        uint32_t len = be32(png, pos);
        if (std::string(png.begin() + long(pos) + 4, png.begin() + long(pos) + 8) == type)
            return Bytes(png.begin() + long(pos) + 8, png.begin() + long(pos) + 8 + len);
        pos += 12 + len;
    }
    return {};
}

// Pixels that differ in every component from their neighbours, so that a
// swapped channel, a lost row or a shifted column shows.
Bytes pattern(int w, int h) {
    Bytes rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rgb.push_back(uint8_t(x * 7 + y));
            rgb.push_back(uint8_t(y * 13 + x * 3 + 1));
            rgb.push_back(uint8_t((x ^ y) + 100));
        }
    return rgb;
}

class PngWriter : public ::testing::Test {
protected:
    // Writes, then checks what an independent decoder reads back.
    Bytes write_and_decode(const std::string& rel, int w, int h, const Bytes& rgb) {
        std::string err;
        EXPECT_TRUE(ql_write_png_rgb(tree_.path(rel), w, h, rgb, err)) << err;
        DecodedPng d = decode_png_independently(tree_.path(rel));
        EXPECT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, h);
        EXPECT_TRUE(d.rgb == rgb) << "decoded pixels differ";
        return file_bytes(tree_.path(rel));
    }
    TempTree tree_;
};

TEST_F(PngWriter, OneRedPixelIsByteForByteTheMinimalFile) {
    Bytes png = write_and_decode("red.png", 1, 1, {0xff, 0, 0});
    EXPECT_EQ(png, hex("89504E470D0A1A0A"
                       "0000000D 49484452 00000001 00000001 0802000000 907753DE"
                       "0000000F 49444154 7801 010400FBFF 00FF0000 03010100 8D1DE582"
                       "00000000 49454E44 AE426082"));
}

TEST_F(PngWriter, StoredBlocksAreCutAt65535Bytes) {
    struct Case {
        int w, h;
        size_t filtered;
    };
    // (3w + 1) * h filtered bytes: exactly one full block, and one byte more.
    for (Case c : {Case{1456, 15, 65535}, Case{85, 256, 65536}, Case{341, 64, 65536}, Case{28, 771, 65535}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Bytes idat = chunk_data(write_and_decode("b.png", c.w, c.h, pattern(c.w, c.h)), "IDAT");
        ASSERT_GE(idat.size(), 11u);
        EXPECT_EQ(Bytes(idat.begin(), idat.begin() + 7), c.filtered == 65535 ? hex("7801 01FFFF0000") : hex("7801 00FFFF0000"));
        if (c.filtered == 65535) {
            EXPECT_EQ(idat.size(), 2 + 5 + 65535 + 4u);
        } else {
            ASSERT_EQ(idat.size(), 2 + 5 + 65535 + 5 + 1 + 4u);
            EXPECT_EQ(Bytes(idat.begin() + 7 + 65535, idat.begin() + 7 + 65535 + 5), hex("010100FEFF"));
        }
    }
}

TEST_F(PngWriter, LargerImagesDecodePixelForPixel) {
    for (auto wh : {std::pair<int, int>{2, 3}, {640, 480}, {760, 560}, {1, 200000}, {70000, 1}}) {
        SCOPED_TRACE(std::to_string(wh.first) + "x" + std::to_string(wh.second));
        Bytes png = write_and_decode("l.png", wh.first, wh.second, pattern(wh.first, wh.second));
        ASSERT_GE(png.size(), 12u);
        EXPECT_EQ(Bytes(png.end() - 12, png.end()), hex("00000000 49454E44 AE426082"));
    }
}

TEST_F(PngWriter, ChecksumsMatchTheirStandardCheckValues) {
    const std::string nine = "123456789", wiki = "Wikipedia";
    EXPECT_EQ(ql_png_crc32(reinterpret_cast<const uint8_t*>(nine.data()), nine.size()), 0xCBF43926u);
    EXPECT_EQ(ql_png_adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
    // Long enough to need the modulus many times over.
    Bytes ones(1000000, 0xff);
    EXPECT_EQ(ql_png_adler32(ones.data(), ones.size()), 0x3843E1BEu);
}

TEST_F(PngWriter, MissingDirectoriesAreCreated) {
    write_and_decode("shots/today/w.png", 3, 2, pattern(3, 2));
}

TEST_F(PngWriter, RefusalsLeaveNoFile) {
    tree_.dir("adir");
    std::string err;
    EXPECT_FALSE(ql_write_png_rgb(tree_.path("adir"), 1, 1, {1, 2, 3}, err));
    EXPECT_EQ(err, "cannot write screenshot " + tree_.path("adir"));

    struct stat st;
    const std::pair<int, int> sizes[] = {{2, 2}, {0, 1}, {1, 0}, {-1, 4}};
    for (auto wh : sizes) {
        err.clear();
        EXPECT_FALSE(ql_write_png_rgb(tree_.path("bad.png"), wh.first, wh.second, Bytes(3 * 3, 9), err));
        EXPECT_FALSE(err.empty());
        EXPECT_NE(stat(tree_.path("bad.png").c_str(), &st), 0);
    }
}

TEST_F(PngWriter, FullDiskIsAFailure) {
    std::string err;
    EXPECT_FALSE(ql_write_png_rgb("/dev/full", 300, 300, pattern(300, 300), err));
    EXPECT_EQ(err, "cannot write screenshot /dev/full");
    struct stat st;
    EXPECT_EQ(stat("/dev/full", &st), 0) << "a device must never be removed";
}

}  // namespace
