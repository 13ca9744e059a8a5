/*
 * Walks the headers of a KLVO archive and prints a table of its entries and a summary, without
 * unpacking their data. read_file_header has to run first, because it leaves the stream at the
 * first entry, where read_entries begins. read_entries adds each entry to a RatioTotals, from
 * which print_ratio_totals works out the percentages. Sizes in the headers can be any 64-bit
 * value, so the sums stop at the largest signed value instead of wrapping.
 */
#include "archive/kelvo_header.h"

#include <cstring>
#include <limits>

#include "base/display_name.h"
#include "archive/file_status.h"
#include "archive/refuse.h"
#include "base/exit_status.h"

namespace kelvowrap {

namespace {

// Both headers are read whole to keep the stream in step, though only the first 5 of these 16
// bytes and fields within the first 30 of an entry's 80 are used.
constexpr size_t kFileHeaderSize = 16;
constexpr size_t kEntryHeaderSize = 80;
constexpr unsigned kFlagNotFile = 2;
constexpr unsigned kFlagParity = 4;

struct EntryHeader {
    unsigned path_len;
    unsigned level;
    unsigned flags;
    uint64_t original;
    uint64_t stored;
    uint64_t blob;
};

// Starts from the highest byte, so the result does not depend on the host's byte order: 2C 01
// followed by six zeros gives 300.
uint64_t le64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Needs at least 30 readable bytes at h. The path length has two bytes, low one first, so 05 01
// means 261 and no path exceeds 65535 bytes.
EntryHeader decode_entry(const unsigned char* h) {
    EntryHeader e;
    e.path_len = static_cast<unsigned>(h[0] | (h[1] << 8));
    e.level = h[2];
    e.flags = h[4];
    e.original = le64(h + 6);
    e.stored = le64(h + 14);
    e.blob = le64(h + 22);
    return e;
}

// sum must not be negative. Comparing v with the room left avoids an addition that could overflow:
// with 10 left, a v of 25 gives the maximum.
int64_t add_capped(int64_t sum, uint64_t v) {
    const uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t room = max - static_cast<uint64_t>(sum);
    return v >= room ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(static_cast<uint64_t>(sum) + v);
}

int32_t count_capped(int32_t n) { return n == std::numeric_limits<int32_t>::max() ? n : n + 1; }

// Skips the entry's data. The seek only ever goes forward, so an entry can
// never send the reader back over entries it has already read.
bool skip_data(FILE* in, uint64_t stored) {
    int64_t pos = tell_file(in);
    if (pos < 0) return false;
    const uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // Tested by subtraction, as pos + stored could overflow and turn into a backward seek.
    if (stored > max - static_cast<uint64_t>(pos)) return false;
    return seek_file(in, pos + static_cast<int64_t>(stored));
}

void print_row(FILE* out, const std::string& path, const EntryHeader& e) {
    // The dash stays for an entry whose original size is 0, which would otherwise divide by zero;
    // 250 stored of 1000 shows as 25.0%.
    char ratio[32] = "-";
    if (e.original != 0) {
        std::snprintf(ratio, sizeof ratio, "%.1f%%", static_cast<double>(e.stored) * 100.0 / static_cast<double>(e.original));
    }
    // Escaped, then written as bytes (a name may hold a NUL) and padded like "%-40s".
    const std::string shown = display_name(path);
    std::fwrite(shown.data(), 1, shown.size(), out);
    for (size_t i = shown.size(); i < 40; ++i) std::fputc(' ', out);
    std::fprintf(out, " %12llu %12llu %12llu %7s %4u %s\n", static_cast<unsigned long long>(e.original),
                 static_cast<unsigned long long>(e.blob), static_cast<unsigned long long>(e.stored), ratio, e.level,
                 (e.flags & kFlagParity) ? "BCH" : "-");
}

void add_entry(RatioTotals& t, const EntryHeader& e) {
    t.entries = count_capped(t.entries);
    // Entries with this flag count as entries but not as files; their sizes are still added.
    if (!(e.flags & kFlagNotFile)) t.files = count_capped(t.files);
    t.original = add_capped(t.original, e.original);
    t.blob = add_capped(t.blob, e.blob);
    t.stored = add_capped(t.stored, e.stored);
}

// In double precision throughout: a difference with the file size (-1 when unknown) could overflow.
double percent(double part, double whole) { return part * 100.0 / whole; }

}  // namespace

Magic check_magic(const unsigned char* head, size_t n) {
    // The length is tested first, so neither the comparison nor head[4] reads past n bytes.
    if (n < 5 || std::memcmp(head, "KLVO", 4) != 0) return Magic::Bad;
    return head[4] == 5 ? Magic::V5 : Magic::OtherVersion;
}

int read_file_header(FILE* in, const std::string& path, FILE* err) {
    unsigned char h[kFileHeaderSize];
    size_t n = std::fread(h, 1, sizeof h, in);
    // A file shorter than the whole header is refused as bad magic even when its first five bytes
    // are right.
    Magic m = n < sizeof h ? Magic::Bad : check_magic(h, n);
    if (m == Magic::Bad)
        return refuse_to(err, kExitInvalidArchive, "%s is not an kelvo archive (bad magic)", path.c_str());
    if (m == Magic::OtherVersion) {
        return refuse_to(err, kExitInvalidArchive, "%s is kelvo format v%u; only v5 is supported", path.c_str(),
                         static_cast<unsigned>(h[4]));
    }
    return kExitOk;
}

int read_entries(FILE* in, FILE* out, FILE* err, RatioTotals& totals) {
    std::fprintf(out, "%-40s %12s %12s %12s %7s %4s %s\n", "path", "original", "blob", "stored", "ratio", "lvl", "ecc");
    for (;;) {
        unsigned char h[kEntryHeaderSize];
        size_t n = std::fread(h, 1, sizeof h, in);
        // A path length of zero ends the list, and so does running out of input before a length
        // can be read.
        if (n < 2 || (h[0] == 0 && h[1] == 0)) return kExitOk;
        if (n < sizeof h) return refuse_to(err, kExitInvalidArchive, "truncated entry header");
        EntryHeader e = decode_entry(h);
        // The length is not zero here, since zero has ended the loop, so &path[0] points at real
        // characters.
        std::string path(e.path_len, '\0');
        if (std::fread(&path[0], 1, path.size(), in) < path.size())
            return refuse_to(err, kExitInvalidArchive, "truncated entry path");
        if (!skip_data(in, e.stored)) return refuse_to(err, kExitInvalidArchive, "truncated entry data");
        // Reached only when the header, path and skip all succeeded. Rows and totals of earlier
        // entries stand even if a later one is refused.
        add_entry(totals, e);
        print_row(out, path, e);
    }
}

void print_ratio_totals(FILE* out, const RatioTotals& t, long long file_size) {
    std::fprintf(out, "%d entries (%d files)\n", static_cast<int>(t.entries), static_cast<int>(t.files));
    std::fprintf(out, "total original %lld, blob %lld, stored %lld, archive file %lld bytes\n",
                 static_cast<long long>(t.original), static_cast<long long>(t.blob), static_cast<long long>(t.stored),
                 file_size);
    // Takes a label, two long long sizes and two doubles, in that order.
    const char* fmt_full = "%s: %lld -> %lld bytes (%.1f%% of original, %.1f%% saved)\n";
    const long long orig = t.original, stored = t.stored;
    // Percentages need a nonzero original. With 1000 original and 400 stored the line reads 40.0%
    // and 60.0% saved; when stored is larger, the saving is negative.
    if (t.original > 0) {
        std::fprintf(out, fmt_full, "ratio (stored/original)", orig, stored, percent(stored, orig),
                     percent(orig - stored, orig));
        std::fprintf(out, fmt_full, "ratio (archive file/original)", orig, file_size, percent(file_size, orig),
                     percent(static_cast<double>(orig) - static_cast<double>(file_size), static_cast<double>(orig)));
    } else {
        std::fprintf(out, "%s: %lld -> %lld bytes\n", "ratio (stored/original)", orig, stored);
        std::fprintf(out, "%s: %lld -> %lld bytes\n", "ratio (archive file/original)", orig, file_size);
    }
    if (t.blob > 0) {
        // A blob total of 2000 with 2100 stored reports 100 bytes and 5.000%.
        std::fprintf(out, "BCH parity overhead: %lld bytes (%.3f%% of blob)\n", stored - t.blob,
                     percent(stored - t.blob, t.blob));
    }
}

}  // namespace kelvowrap
