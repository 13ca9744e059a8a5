// The screenshot encoder on a real capture: png_bench [FILE.png [RUNS]]
// (default docs/window-dark.png, 21 runs). Decodes the picture with zlib,
// encodes its pixels again with ql_encode_png_rgb and prints the median time
// against the 20 ms a capture of the 760x560 window may take, and the size.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/ql_png.h"

namespace {

uint32_t be32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The pixels of an 8-bit RGB PNG with filter-0 rows, as the program writes them.
bool read_png(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), idat;
    for (size_t at = 8; at + 12 <= f.size(); at += 12 + be32(f, at)) {
        std::string type = f.substr(at + 4, 4);
        if (type == "IHDR") w = static_cast<int>(be32(f, at + 8)), h = static_cast<int>(be32(f, at + 12));
        if (type == "IDAT") idat += f.substr(at + 8, be32(f, at));
    }
    std::vector<uint8_t> raw((static_cast<size_t>(w) * 3 + 1) * static_cast<size_t>(h));
    uLongf n = raw.size();
    if (w <= 0 || h <= 0 || uncompress(raw.data(), &n, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK)
        return false;
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
        const uint8_t* row = raw.data() + y * (static_cast<size_t>(w) * 3 + 1);
        if (row[0] != 0) return false;
        rgb.insert(rgb.end(), row + 1, row + 1 + static_cast<size_t>(w) * 3);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : HOARDIX_SOURCE_DIR "/docs/window-dark.png";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 21;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb, png;
    if (!read_png(path, w, h, rgb)) {
        std::fprintf(stderr, "png_bench: cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < std::max(runs, 1); ++i) {
        auto t0 = std::chrono::steady_clock::now();
        ql_encode_png_rgb(w, h, rgb, png);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%dx%d: %zu bytes (pixels %zu), encode %.2f ms median of %d, %.3f of the 20 ms budget\n", w, h,
                png.size(), rgb.size(), median, runs, median / 20.0);
    return 0;
}
