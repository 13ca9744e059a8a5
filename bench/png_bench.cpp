// The screenshot encoder on a real capture: png_bench [FILE.png [RUNS]]
// (default docs/window-dark.png, 21 runs). Decodes the picture with the tests' decoder,
// encodes its pixels again with ql_encode_png_rgb and prints the median time
// against the 20 ms a capture of the 760x560 window may take, and the size.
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

// The pixels, through the tests' independent decoder (Python's zlib).
bool read_png(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgb) {
    const std::string raw = "/tmp/png_bench.rgb";
    const std::string cmd = "python3 '" HOARDIX_SOURCE_DIR "/tests/support/png_decode.py' '" + path + "' " + raw;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    const bool sized = std::fscanf(p, "%dx%d", &w, &h) == 2;
    if (pclose(p) != 0 || !sized) return false;
    std::ifstream in(raw, std::ios::binary);
    rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(raw.c_str());
    return rgb.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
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
