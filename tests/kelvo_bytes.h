// Hand-built kelvo archive bytes for the tests that feed the header reader.
#pragma once

#include <cstdint>
#include <string>

struct EntryFields {
    std::string path;
    unsigned level = 6;
    unsigned flags = 0;
    uint64_t original = 0;
    uint64_t stored = 0;
    uint64_t blob = 0;
    size_t data_bytes = static_cast<size_t>(-1);  // bytes actually written after the path; -1: stored
};

// The 16-byte file header with the given version.
std::string archive_header(unsigned version = 5);

// An 80-byte entry header, the path and the data bytes.
std::string archive_entry(const EntryFields& e);

// The 80-byte header that ends the entry list.
std::string archive_end();

// One report row, formatted the way the ratio report lays out its columns.
std::string ratio_row(const std::string& path, uint64_t original, uint64_t blob, uint64_t stored,
                      const std::string& ratio, unsigned level, const std::string& ecc);

// The column header line of the ratio report.
std::string ratio_columns();
