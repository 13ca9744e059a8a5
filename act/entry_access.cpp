#include "act/entry_access.h"

#include <algorithm>

std::string kept_entry_name(const DirRecords& r, const EntryRecord& e) {
    return std::string(r.names, e.name_at, e.name_len);
}

DirId kept_entry_id(const EntryRecord& e) { return e.id; }

bool kept_entry_is_dir(const EntryRecord& e) { return e.kind == EntryKind::dir; }

bool kept_entry_is_file(const EntryRecord& e) { return e.kind == EntryKind::file; }

bool kept_entry_via_link(const EntryRecord& e) { return e.via_link; }

bool kept_entry_may_be_shared(const EntryRecord& e) { return e.nlink > 1 || e.via_link || e.may_repeat; }

namespace {

bool named(const DirRecords& r, const EntryRecord& e, const std::string& name) {
    return e.name_len == name.size() && r.names.compare(e.name_at, e.name_len, name) == 0;
}

}  // namespace

const EntryRecord* kept_entry_named(const DirRecords& r, const std::string& name) {
    for (const EntryRecord& e : r.entries)
        if (named(r, e, name)) return &e;
    return nullptr;
}

bool drop_kept_entry(DirRecords& r, const std::string& name) {
    auto it = std::find_if(r.entries.begin(), r.entries.end(), [&](const EntryRecord& e) { return named(r, e, name); });
    if (it == r.entries.end()) return false;
    r.entries.erase(it);  // its name's bytes stay behind in names, unread
    return true;
}
