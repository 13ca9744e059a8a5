// A directory's identity on the machine: the same pair whichever link or path
// leads to it.
#pragma once

#include <cstdint>
#include <functional>

struct DirId {
    uint64_t dev = 0, ino = 0;
    bool operator==(const DirId& o) const { return dev == o.dev && ino == o.ino; }
};

struct DirIdHash {
    size_t operator()(const DirId& id) const { return std::hash<uint64_t>()(id.ino * 0x9e3779b97f4a7c15ULL ^ id.dev); }
};
