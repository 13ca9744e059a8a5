/*
 * Lays out archives and ratio report lines field by field, so a test can set sizes, flags and data
 * lengths that do not agree. A caller joins one header, its entries and the end block in that
 * order.
 */
#include "tests/kelvo_bytes.h"

#include <cstdio>

// Least significant byte first: 300 in 2 bytes gives 0x2c, 0x01.
static void put_le(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string archive_header(unsigned version) {
    std::string h = "KLVO";
    h.push_back(static_cast<char>(version));
    h.append(11, '\x5a');  // fields the reader must ignore
    return h;
}

std::string archive_entry(const EntryFields& e) {
    std::string h;
    put_le(h, e.path.size(), 2);
    h.push_back(static_cast<char>(e.level));
    h.push_back('\x7f');
    h.push_back(static_cast<char>(e.flags));
    h.push_back('\x7f');
    put_le(h, e.original, 8);
    put_le(h, e.stored, 8);
    put_le(h, e.blob, 8);
    // The fields so far take 30 bytes, so 50 of filler complete the 80-byte header.
    h.append(50, '\x33');
    // A data_bytes below stored gives an entry cut short, whatever its header claims.
    size_t data = e.data_bytes == static_cast<size_t>(-1) ? static_cast<size_t>(e.stored) : e.data_bytes;
    return h + e.path + std::string(data, 'd');
}

std::string archive_end() { return std::string(80, '\0'); }

std::string ratio_row(const std::string& path, uint64_t original, uint64_t blob, uint64_t stored,
                      const std::string& ratio, unsigned level, const std::string& ecc) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%-40s %12llu %12llu %12llu %7s %4u %s", path.c_str(),
                  static_cast<unsigned long long>(original), static_cast<unsigned long long>(blob),
                  static_cast<unsigned long long>(stored), ratio.c_str(), level, ecc.c_str());
    return buf;
}

std::string ratio_columns() {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%-40s %12s %12s %12s %7s %4s %s", "path", "original", "blob", "stored", "ratio",
                  "lvl", "ecc");
    return buf;
}
