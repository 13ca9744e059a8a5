// A directory's entries with what each held at an earlier scan: the change
// column of a listing, and the columns every report of a comparison shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browse/listing.h"
#include "scan/tree_change.h"

struct ChangeEntry {
    ListEntry entry;    // as it is now; a removed one as it was
    int64_t then = 0;   // its bytes then (0 where it was not)
    bool was = true;    // it was there then
    bool is = true;     // it is there now
    int64_t now() const { return is ? entry.bytes : 0; }
    int64_t change() const;
};

// The entries of now joined with those of then by name and kind (a file that
// became a directory is one removal and one addition), in now's order and
// then the removed ones.
std::vector<ChangeEntry> listing_changes(const Listing& then, const Listing& now);

// Equal changes go by name in byte order either way.
void sort_changes(std::vector<ChangeEntry>& entries, ChangeOrder order, bool reverse);

// Where the directory at now's node stood in the earlier tree: its node
// there, or kNoNode when it is new.
uint32_t then_node_of(const TreeChange& c, uint32_t now_node);

// The columns the comparison's reports share, then the name or path:
// "      THEN        NOW     CHANGE  MARK     " (a size, or "-" where it was
// not or is not; MARK "new", "removed" or blank).
std::string change_columns_header(const char* last);
std::string change_columns(int64_t then, bool was, int64_t now, bool is);
// "+1.5K", "-100B", "0B": a change in the size display.
std::string human_change(int64_t change);

// The console's listing of a comparison: the columns, the name ("/" after a directory's).
std::string change_line(const ChangeEntry& e);
