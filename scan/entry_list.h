// The entries a scan keeps of one directory, in reading order, for the
// listings and an export: millions of them stay in memory for as long as a
// tree is browsed, so each takes 24 bytes beside its name. The values most
// entries have (sizes below 4 GiB, a size on disk in whole 512-byte blocks,
// a time between 1970 and 2106, fewer than 4096 links, the directory's own
// device, a name near the others of its group) are held narrow in the entry;
// an entry with any other value keeps all of its values whole in a side
// table of the directory, so none is ever lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/dir_id.h"

enum class EntryKind : uint8_t { file, dir, other, excluded_pattern, excluded_otherfs };

// One entry, every value whole: what is added and what is read back.
struct EntryRecord {
    EntryKind kind = EntryKind::file;
    bool via_link = false;  // reached through a symbolic link that was followed
    bool may_repeat = false;  // the platform cannot tell a link to it from the file itself
    uint32_t nlink = 1;
    int64_t asize = 0;  // the length
    int64_t dsize = 0;  // the space it takes on disk
    int64_t mtime = 0;  // last modified, in seconds since 1970 (0: not known)
    DirId id;           // device and inode (volume and file index on Windows)
};

class EntryList {
public:
    size_t size() const { return packed_.size(); }
    bool empty() const { return packed_.empty(); }
    void add(const EntryRecord& e, std::string_view name);
    EntryRecord operator[](size_t k) const;
    EntryKind kind(size_t k) const { return static_cast<EntryKind>(packed_[k].bits & kKindMask); }
    std::string_view name(size_t k) const;
    // Empties the list, keeping its room for the next directory read.
    void clear();
    // A copy in exactly the room it needs: a list grown entry by entry holds
    // up to twice that.
    EntryList exact() const;
    // The heap bytes the list holds, room to grow included.
    size_t bytes_held() const;

private:
    struct Packed {
        // The kind, the flags, the number of links and where the name begins
        // after its group's first; it ends where the next entry's begins.
        uint32_t bits;
        uint32_t asize;
        uint32_t blocks;  // the size on disk in 512-byte blocks
        uint32_t mtime;
        uint32_t ino_low, ino_high;  // halves, so that no 8-byte alignment pads the entry
    };
    static_assert(sizeof(Packed) == 24, "an entry beside its name takes 24 bytes");
    struct Wide {
        uint32_t index;
        uint32_t name_at;  // in names_
        EntryRecord e;
    };
    static constexpr uint32_t kKindMask = 7, kViaLink = 1u << 3, kMayRepeat = 1u << 4, kWide = 1u << 5,
                              kNoId = 1u << 6;  // neither device nor inode known (an excluded entry)
    static constexpr int kNlinkShift = 7, kNameShift = 19;
    static constexpr uint32_t kNlinkMax = (1u << (kNameShift - kNlinkShift)) - 1;
    static constexpr uint32_t kNameMax = UINT32_MAX >> kNameShift;
    // Names of up to 255 bytes, as most file systems have them, always fit
    // in 8191 bytes of a group of 32.
    static constexpr size_t kGroup = 32;

    std::vector<Packed> packed_;
    std::string names_;
    // Where the names of each group of kGroup entries begin, the first group's (0) left out.
    std::vector<uint32_t> group_at_;
    std::vector<Wide> wide_;  // by index, in reading order
    uint64_t dev_ = 0;  // the device of every narrow entry with an identity
    bool has_dev_ = false;

    size_t group_start(size_t k) const { return k < kGroup ? 0 : group_at_[k / kGroup - 1]; }
    const Wide& wide(size_t k) const;
    size_t name_start(size_t k) const;
    bool fits(const EntryRecord& e);
};
