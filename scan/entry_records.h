// What a scan keeps about the entries of each directory it read beyond the
// counts: for disk usage the files that another link may lead to as well, and
// for an export every entry with its sizes and identity.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "scan/dir_id.h"
#include "scan/entry_list.h"

// A regular file whose identity the disk-usage count needs.
struct FileMeeting {
    DirId id;
    int64_t dsize = 0;
};

// A followed link to a file of one link: where that file's one name is, so
// that its own meeting (already counted there) can be told apart.
struct LinkTarget {
    FileMeeting file;
    DirId dir;  // the directory holding the file's name
    std::string name;
};

// The regular files a scan counts, by type (scan/file_type.h).
struct TypeTotal {
    long files = 0;
    int64_t bytes = 0;
};
using TypeTotals = std::unordered_map<std::string, TypeTotal>;

struct DirRecords {
    // Files with several links or reached through a link: not in the
    // directory's counts until the first meeting of each is known.
    std::vector<FileMeeting> shared;
    std::vector<LinkTarget> link_targets;
    // Files of one link counted here that a link leads to as well (filled
    // from the link targets after the scan).
    std::vector<FileMeeting> singles;
    EntryList entries;  // an export's or a listing's: every entry, in reading order
    int64_t own_asize = 0, own_dsize = 0, own_mtime = 0;  // the directory itself, for the export's root
};

using RecordTable = std::unordered_map<DirId, DirRecords, DirIdHash>;
