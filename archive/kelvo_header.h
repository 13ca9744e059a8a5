// Reading the headers of a version-5 kelvo archive for the ratio report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kelvowrap {

// Running totals over the entries. Sums that would not fit stay at the largest value.
struct RatioTotals {
    int32_t entries = 0;
    int32_t files = 0;
    int64_t original = 0;
    int64_t blob = 0;
    int64_t stored = 0;
};

enum class Magic { Bad, OtherVersion, V5 };

// Judges the first n bytes of a file: "KLVO" and the version byte 5 make V5;
// "KLVO" and another version OtherVersion; anything else, or fewer than five
// bytes, Bad. The one magic check, for the reader and for create's new archive.
Magic check_magic(const unsigned char* head, size_t n);

// Checks the 16-byte file header. 0 when it is a version-5 archive; otherwise
// prints why it is not (naming path) to err and returns 3.
int read_file_header(FILE* in, const std::string& path, FILE* err);

// Prints the column header and one row per entry to out, adding each entry to
// totals. Entry paths are shown with their control bytes escaped (display_name).
// 0 at the end of the entry list; 3 after a message on err for an
// archive cut short.
int read_entries(FILE* in, FILE* out, FILE* err, RatioTotals& totals);

// The entries line, the totals line, the two ratio lines and the parity line.
void print_ratio_totals(FILE* out, const RatioTotals& totals, long long file_size);

}  // namespace kelvowrap
