/*
 * Has a Python script decode the PNG into a raw RGB file beside it and print the size, such as
 * "3x2", then loads that file and deletes it.
 */
#include "tests/support/png_decode.h"

#include <cstdio>

#include "tests/support/proc.h"

DecodedPng decode_png_independently(const std::string& path) {
    DecodedPng d;
    const std::string raw = path + ".decoded-rgb";
    ProcOutput p = run_program("python3", {PNG_DECODE_PY, path, raw});
    if (p.status != 0 || std::sscanf(p.out.c_str(), "%dx%d", &d.width, &d.height) != 2) {
        d.error = "status " + std::to_string(p.status) + ": " + p.err;
        // The script may have written its file before failing.
        std::remove(raw.c_str());
        return d;
    }
    std::string bytes = read_file_bytes(raw);
    std::remove(raw.c_str());
    d.rgb.assign(bytes.begin(), bytes.end());
    d.ok = true;
    return d;
}
