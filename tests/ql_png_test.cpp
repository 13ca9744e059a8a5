// The PNG encoder: its exact bytes where the format is tight, and every
// file read back by a decoder that shares no code with it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/ql_png.h"
#include "tests/support/file_bytes.h"
#include "tests/support/png_decode.h"
#include "tests/support/small_tmpfs.h"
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

// Everything around the deflated stream is fixed; the stream itself is checked
// by the independent decoder and by its own frame: a zlib header for deflate
// with a 32 KiB window, and the Adler-32 of the filtered row 00 FF 00 00.
TEST_F(PngWriter, OneRedPixelIsTheMinimalFileAroundADeflatedStream) {
    Bytes png = write_and_decode("red.png", 1, 1, {0xff, 0, 0});
    const Bytes head = hex("89504E470D0A1A0A 0000000D 49484452 00000001 00000001 0802000000 907753DE");
    ASSERT_GT(png.size(), head.size() + 12 + 12 + 6);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + long(head.size())), head);
    EXPECT_EQ(Bytes(png.end() - 12, png.end()), hex("00000000 49454E44 AE426082"));
    Bytes idat = chunk_data(png, "IDAT");
    ASSERT_GE(idat.size(), 6u);
    EXPECT_EQ(idat[0], 0x78);
    EXPECT_EQ((idat[0] * 256 + idat[1]) % 31, 0);
    EXPECT_EQ(Bytes(idat.end() - 4, idat.end()), hex("03010100"));
    EXPECT_EQ(head.size() + 12 + idat.size() + 12, png.size()) << "one IDAT chunk between IHDR and IEND";
}

// The sizes where the stored blocks once were cut.
TEST_F(PngWriter, ImagesAroundA64KiBStreamDecode) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1456, 15}, Case{85, 256}, Case{341, 64}, Case{28, 771}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        write_and_decode("b.png", c.w, c.h, pattern(c.w, c.h));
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

// ---- Compressed files, and how a file is put in place ----

// The names in a directory, sorted.
// A window-like picture: a flat background, a few panels and lines of "text".
Bytes window_like(int w, int h) {
    Bytes rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool panel = x > 20 && x < w - 20 && y > 60 && y < h - 40;
            bool ink = panel && (y / 14) % 2 == 0 && (x * 7 + y) % 11 < 3;
            uint8_t v = ink ? 30 : panel ? 250 : 236;
            rgb.insert(rgb.end(), {v, uint8_t(v - 4), uint8_t(v - (panel ? 0 : 20))});
        }
    return rgb;
}

TEST_F(PngWriter, WindowSizedPictureIsCompressed) {
    Bytes png = write_and_decode("w.png", 760, 560, window_like(760, 560));
    // Stored, the rows alone are (760 * 3 + 1) * 560 = 1,277,360 bytes.
    EXPECT_LT(png.size(), 40000u);
}

TEST_F(PngWriter, LinkAtThePathIsReplacedAndItsTargetLeftAlone) {
    tree_.text("victim", "precious\n");
    tree_.symlink("shot.png", tree_.path("victim"));
    write_and_decode("shot.png", 4, 3, pattern(4, 3));
    EXPECT_EQ(read_file_bytes(tree_.path("victim")), "precious\n");
    struct stat st;
    ASSERT_EQ(lstat(tree_.path("shot.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is still there";
    EXPECT_EQ(names_in(tree_.root()), (std::vector<std::string>{"shot.png", "victim"})) << "a part file was left";
}

// None of them is waited on, written into or replaced.
TEST_F(PngWriter, PathsThatAreNotFilesAreRefused) {
    tree_.dir("adir");
    ASSERT_EQ(mkfifo(tree_.path("fifo").c_str(), 0600), 0);
    for (const std::string& path : {tree_.path("adir"), tree_.path("fifo"), std::string("/dev/full")}) {
        SCOPED_TRACE(path);
        std::string err;
        EXPECT_FALSE(ql_write_png_rgb(path, 1, 1, {1, 2, 3}, err));
        EXPECT_EQ(err, "cannot write screenshot " + path);
    }
    struct stat st;
    ASSERT_EQ(lstat(tree_.path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(names_in(tree_.root()), (std::vector<std::string>{"adir", "fifo"}));
}

// The write fails part way; what was at the path stays, and nothing else is left.
TEST_F(PngWriter, FullFileSystemLeavesWhatWasThere) {
    tree_.dir("small");
    SmallTmpfs fs;
    std::string why;
    if (!fs.mount(tree_.path("small"), 64 * 1024, why)) GTEST_SKIP() << why;
    tree_.text("small/shot.png", "the old picture\n");
    fs.fill(8192);
    std::string err;
    // Noise does not compress: about 100 KB of it can never fit.
    Bytes noise;
    uint32_t v = 12345;
    for (int i = 0; i < 200 * 170 * 3; ++i) noise.push_back(uint8_t((v = v * 1103515245u + 12345u) >> 24));
    EXPECT_FALSE(ql_write_png_rgb(tree_.path("small/shot.png"), 200, 170, noise, err));
    EXPECT_EQ(err, "cannot write screenshot " + tree_.path("small/shot.png"));
    EXPECT_EQ(read_file_bytes(tree_.path("small/shot.png")), "the old picture\n");
    EXPECT_EQ(names_in(tree_.path("small")), (std::vector<std::string>{".filler", "shot.png"}));
}

}  // namespace
