// The part of reading a directory that is the same on every platform: what
// the switches make of each entry once the platform has examined it.
#include "scan/dir_reader.h"

#include <cstring>
#include <algorithm>

#include "base/saturating.h"
#include "scan/file_type.h"
#include "scan/path_join.h"

namespace {

void note(DirListing& out, const char* name, EntryKind kind, const EntryStat* e) {
    EntryRecord rec;
    if (e) {
        rec.via_link = e->via_link;
        rec.may_repeat = e->may_repeat;
        rec.nlink = e->nlink;
        rec.asize = e->asize;
        rec.dsize = e->dsize;
        rec.mtime = e->mtime;
        rec.id = e->id;
    }
    rec.kind = kind;
    out.rec.entries.add(rec, name);
}

// Whether a file may be among the keep_largest largest: the others are not kept.
bool among_largest(DirListing& out, const EntryStat& e) {
    const ReadMode& m = *out.mode;
    if (e.nlink > 1 || e.via_link || e.may_repeat) return true;  // where it counts is settled later
    const int64_t size = m.switches.disk_usage ? e.dsize : e.asize;
    std::vector<int64_t>& h = out.largest;
    auto smaller_first = [](int64_t a, int64_t b) { return a > b; };
    if (h.size() < m.keep_largest) {
        h.push_back(size);
        std::push_heap(h.begin(), h.end(), smaller_first);
        return true;
    }
    if (size < h.front()) return false;
    if (size > h.front()) {  // an equal stays beside it: paths decide among equals
        std::pop_heap(h.begin(), h.end(), smaller_first);
        h.back() = size;
        std::push_heap(h.begin(), h.end(), smaller_first);
    }
    return true;
}

// Whether the count settles where a file counts only after the scan.
bool counted_later(const ReadMode& m, const EntryStat& e) {
    return m.switches.disk_usage && (e.nlink > 1 || e.via_link || (e.may_repeat && !m.switches.no_follow));
}

// Under keep_types: a file the count takes where it is goes into its type's
// count; one that may count elsewhere is noted, for the types to settle as the count does.
void keep_type(DirListing& out, const char* name, const EntryStat& e) {
    const ReadMode& m = *out.mode;
    if (counted_later(m, e)) {
        note(out, name, EntryKind::file, &e);
        return;
    }
    count_type(out.types, file_type_of(name, std::strlen(name)), 1, m.switches.disk_usage ? e.dsize : e.asize);
}

}  // namespace

void listing_reset(DirListing& out) {
    out.files = 0;
    out.bytes = 0;
    out.subdirs.clear();
    out.error = 0;
    if (!out.mode) return;
    // Cleared, not replaced: what was not handed on keeps its room for the next directory.
    DirRecords& r = out.rec;
    r.shared.clear();
    r.link_targets.clear();
    r.entries.clear();
    r.own_asize = r.own_dsize = r.own_mtime = 0;
}

bool listing_excludes(DirListing& out, const char* name) {
    const ExcludePatterns& p = out.mode->excludes;
    bool hit = excluded_name(p, name);
    if (!hit && !p.by_path.empty()) {
        // The entry's path for a moment at the end of the directory's own, so
        // that no entry copies a path as long as the tree is deep.
        const size_t dir_len = out.path.size();
        path_join_to(out.path, name, std::strlen(name));
        hit = excluded_path(p, out.path.c_str());
        out.path.resize(dir_len);
    }
    if (hit && out.mode->keeps_every_entry()) note(out, name, EntryKind::excluded_pattern, nullptr);
    return hit;
}

void listing_add(DirListing& out, const char* name, const EntryStat& e) {
    const ReadMode& m = *out.mode;
    switch (e.kind) {
        case EntryKind::file:
            if (m.keep_entries && m.keep_types)
                keep_type(out, name, e);
            else if (m.keep_entries && (!m.keep_largest || among_largest(out, e)))
                note(out, name, EntryKind::file, &e);
            if (!m.switches.disk_usage) {
                out.files += 1;
                out.bytes = saturating_add(out.bytes, e.asize);
            } else if (counted_later(m, e)) {
                out.rec.shared.push_back(FileMeeting{e.id, e.dsize});
                if (e.target_known) out.rec.link_targets.push_back(LinkTarget{{e.id, e.dsize}, e.target_dir, e.target_name});
            } else {
                out.files += 1;
                out.bytes = saturating_add(out.bytes, e.dsize);
            }
            break;
        case EntryKind::dir:
            if (m.switches.one_file_system && e.id.dev != m.root_dev) {
                if (m.keeps_every_entry()) note(out, name, EntryKind::excluded_otherfs, nullptr);
                break;
            }
            out.subdirs.emplace_back(name);
            if (m.keeps_every_entry()) note(out, name, EntryKind::dir, &e);
            break;
        default:
            if (m.keeps_every_entry()) note(out, name, EntryKind::other, &e);
            break;
    }
}
