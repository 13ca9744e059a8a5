// Feeds arbitrary bytes to the archive header reader: every input must end in
// the report or in one of its messages (status 0 or 3), without a crash, a hang
// or a read out of bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "archive/kelvo_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* sink = std::fopen("/dev/null", "w");
    // A real file, so that seeking past its end behaves as it does on an archive.
    FILE* in = std::tmpfile();
    if (!in || !sink) std::abort();
    if (size && std::fwrite(data, 1, size, in) != size) std::abort();
    std::rewind(in);
    kelvowrap::RatioTotals totals;
    int rc = kelvowrap::read_file_header(in, "fuzz.kelvo", sink);
    if (rc == 0) rc = kelvowrap::read_entries(in, sink, sink, totals);
    if (rc == 0) kelvowrap::print_ratio_totals(sink, totals, static_cast<long long>(size));
    std::fclose(in);
    if (rc != 0 && rc != 3) std::abort();
    return 0;
}
