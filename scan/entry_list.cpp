#include "scan/entry_list.h"

#include <algorithm>

namespace {

bool fits_u32(int64_t v) { return v >= 0 && v <= static_cast<int64_t>(UINT32_MAX); }

}  // namespace

bool EntryList::fits(const EntryRecord& e) {
    if (!fits_u32(e.asize) || !fits_u32(e.mtime) || e.nlink > kNlinkMax) return false;
    if (e.dsize % 512 != 0 || !fits_u32(e.dsize / 512)) return false;
    if (e.id.dev == 0 && e.id.ino == 0) return true;
    if (!has_dev_) {
        // The first identity read names the directory's device: the entries
        // on another one are the few reached through links and mounts.
        dev_ = e.id.dev;
        has_dev_ = true;
    }
    return e.id.dev == dev_;
}

void EntryList::add(const EntryRecord& e, std::string_view name) {
    const size_t k = packed_.size();
    if (k >= kGroup && k % kGroup == 0) group_at_.push_back(static_cast<uint32_t>(names_.size()));
    const size_t name_at = names_.size(), rel = name_at - group_start(k);
    names_.append(name);
    Packed p{};
    p.bits = static_cast<uint32_t>(e.kind) | (e.via_link ? kViaLink : 0) | (e.may_repeat ? kMayRepeat : 0);
    if (rel <= kNameMax && fits(e)) {
        p.bits |= e.nlink << kNlinkShift | static_cast<uint32_t>(rel) << kNameShift;
        if (e.id.dev == 0 && e.id.ino == 0) p.bits |= kNoId;
        p.asize = static_cast<uint32_t>(e.asize);
        p.blocks = static_cast<uint32_t>(e.dsize / 512);
        p.mtime = static_cast<uint32_t>(e.mtime);
        p.ino_low = static_cast<uint32_t>(e.id.ino);
        p.ino_high = static_cast<uint32_t>(e.id.ino >> 32);
    } else {
        p.bits |= kWide;
        wide_.push_back(Wide{static_cast<uint32_t>(k), static_cast<uint32_t>(name_at), e});
    }
    packed_.push_back(p);
}

const EntryList::Wide& EntryList::wide(size_t k) const {
    return *std::lower_bound(wide_.begin(), wide_.end(), k, [](const Wide& w, size_t i) { return w.index < i; });
}

EntryRecord EntryList::operator[](size_t k) const {
    const Packed& p = packed_[k];
    if (p.bits & kWide) return wide(k).e;
    EntryRecord e;
    e.kind = static_cast<EntryKind>(p.bits & kKindMask);
    e.via_link = (p.bits & kViaLink) != 0;
    e.may_repeat = (p.bits & kMayRepeat) != 0;
    e.nlink = p.bits >> kNlinkShift & kNlinkMax;
    e.asize = p.asize;
    e.dsize = static_cast<int64_t>(p.blocks) * 512;
    e.mtime = p.mtime;
    if (!(p.bits & kNoId)) e.id = DirId{dev_, static_cast<uint64_t>(p.ino_high) << 32 | p.ino_low};
    return e;
}

size_t EntryList::name_start(size_t k) const {
    const uint32_t bits = packed_[k].bits;
    return bits & kWide ? wide(k).name_at : group_start(k) + (bits >> kNameShift);
}

std::string_view EntryList::name(size_t k) const {
    const size_t from = name_start(k);
    const size_t to = k + 1 < packed_.size() ? name_start(k + 1) : names_.size();
    return std::string_view(names_).substr(from, to - from);
}

void EntryList::clear() {
    packed_.clear();
    names_.clear();
    group_at_.clear();
    wide_.clear();
    has_dev_ = false;
    dev_ = 0;
}

EntryList EntryList::exact() const {
    EntryList out;
    out.packed_.reserve(packed_.size());
    out.packed_.assign(packed_.begin(), packed_.end());
    out.names_.reserve(names_.size());
    out.names_.assign(names_);
    out.group_at_.reserve(group_at_.size());
    out.group_at_.assign(group_at_.begin(), group_at_.end());
    out.wide_.reserve(wide_.size());
    out.wide_.assign(wide_.begin(), wide_.end());
    out.dev_ = dev_;
    out.has_dev_ = has_dev_;
    return out;
}

size_t EntryList::bytes_held() const {
    const size_t names = names_.capacity() > std::string().capacity() ? names_.capacity() + 1 : 0;
    return packed_.capacity() * sizeof(Packed) + names + group_at_.capacity() * sizeof(uint32_t) +
           wide_.capacity() * sizeof(Wide);
}
