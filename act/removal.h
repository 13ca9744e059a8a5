// Removing one entry a scan found, and nothing else: the walk goes by
// directory descriptors from the entry's parent, never by path, so that a
// directory replaced by a link since the scan is not followed, a link goes as
// a link, and a mount point below the entry is not entered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/dir_id.h"

// One entry as the scan found it.
struct RemovalTarget {
    std::string parent;  // the directory holding it, as the reports name it
    DirId parent_id;     // what the scan found there
    std::string name;
    DirId id;            // what the name led to (through the link, for a link)
    bool dir = false;    // it led to a directory
    bool link = false;   // a symbolic link the scan followed: the link goes, never what it leads to
};

// What one removal did, counted as the scan counts: regular files, and their
// lengths (under disk usage their space on disk, and nothing for a file that
// keeps another name).
struct RemovalOutcome {
    bool gone = false;     // the entry itself is removed
    bool touched = false;  // something of it was removed
    long files = 0;
    int64_t bytes = 0;
    bool shared_left = false;  // a file removed here keeps another name elsewhere
    std::vector<std::string> errors;  // "PATH: why", one per thing left where it was
};

RemovalOutcome remove_entry(const RemovalTarget& t, bool disk_usage);

// Opens the directory t lies in, checked to be the one the scan read; -1
// (a handle of -1 on Windows) with why set when it is not or cannot be opened.
// Closed with close_removal_parent.
intptr_t open_removal_parent(const RemovalTarget& t, std::string& why);
void close_removal_parent(intptr_t parent);
// Whether the entry in parent is still the one the scan found; why not, when not.
bool removal_entry_unchanged(intptr_t parent, const RemovalTarget& t, std::string& why);
// The entry's path, as the reports name it.
std::string removal_path(const RemovalTarget& t);
