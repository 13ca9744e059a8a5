// What a scan could not read, told in words: a root that cannot be scanned
// at all, and the directories below it that could not be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/result.h"
#include "scan/scan_tree.h"

// A directory the report leaves out or shows empty because it could not be read.
struct UnreadDir {
    std::string path;  // as the report spells it
    uint16_t error = 0;
};

// How many directories error lines name before the rest are only counted.
constexpr size_t kUnreadNamed = 20;

// The error line for a scan whose root could not be opened at all ("hoardix:
// error: cannot scan PATH: REASON"); empty when the root was opened, or when
// descriptors ran out (the report has its own line for that).
std::string scan_root_error(const ScanTree& t, const std::string& path);

// The directories at or below node of t that could not be read (node, named
// path, included), in byte order of their paths.
std::vector<UnreadDir> unread_dirs(const ScanTree& t, uint32_t node, const std::string& path);
// Their number alone, without a path built.
size_t count_unread_dirs(const ScanTree& t, uint32_t node);

// Appends to r.err a line for each ("hoardix: cannot read DIR: REASON"), at
// most kUnreadNamed, then one that counts those not named.
void name_unread_dirs(Result& r, const std::vector<UnreadDir>& dirs);
