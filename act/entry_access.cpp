#include "act/entry_access.h"

DirId kept_entry_id(const EntryRecord& e) { return e.id; }

bool kept_entry_is_dir(const EntryRecord& e) { return e.kind == EntryKind::dir; }

bool kept_entry_is_file(const EntryRecord& e) { return e.kind == EntryKind::file; }

bool kept_entry_via_link(const EntryRecord& e) { return e.via_link; }

bool kept_entry_may_be_shared(const EntryRecord& e) { return e.nlink > 1 || e.via_link || e.may_repeat; }

namespace {

// Where name sits in r's list; r.entries.size() when it is not there.
size_t index_named(const DirRecords& r, const std::string& name) {
    size_t k = 0;
    while (k < r.entries.size() && r.entries.name(k) != name) ++k;
    return k;
}

}  // namespace

std::optional<EntryRecord> kept_entry_named(const DirRecords& r, const std::string& name) {
    const size_t k = index_named(r, name);
    if (k == r.entries.size()) return std::nullopt;
    return r.entries[k];
}

bool drop_kept_entry(DirRecords& r, const std::string& name) {
    const size_t gone = index_named(r, name);
    if (gone == r.entries.size()) return false;
    // The list packs each name against its neighbours, so the rest is laid
    // down again without it, in the room it needs.
    EntryList rest;
    for (size_t k = 0; k < r.entries.size(); ++k)
        if (k != gone) rest.add(r.entries[k], r.entries.name(k));
    r.entries = rest.exact();
    return true;
}
