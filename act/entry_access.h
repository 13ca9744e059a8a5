// What removal reads of the entries a scan kept, in one place: the record's
// layout is the scan's own business and may change under it.
#pragma once

#include <optional>
#include <string>

#include "scan/dir_id.h"
#include "scan/entry_records.h"

DirId kept_entry_id(const EntryRecord& e);
bool kept_entry_is_dir(const EntryRecord& e);
bool kept_entry_is_file(const EntryRecord& e);
bool kept_entry_via_link(const EntryRecord& e);
// The file may have a name elsewhere too: it was counted once, where it was met first.
bool kept_entry_may_be_shared(const EntryRecord& e);

// The entry of r named name; nothing when r holds none.
std::optional<EntryRecord> kept_entry_named(const DirRecords& r, const std::string& name);
// Takes the entry named name out of r's list; false when there was none.
bool drop_kept_entry(DirRecords& r, const std::string& name);
