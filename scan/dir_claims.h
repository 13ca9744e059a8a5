// The directories a scan has entered, by identity, shared by all its readers:
// whoever claims a directory first reads it, and nobody reads it again.
#pragma once

#include <mutex>
#include <unordered_set>

#include "scan/dir_id.h"

class DirClaims {
public:
    // True when id was not claimed before (the caller now reads it).
    // Safe to call from several threads at once.
    bool claim(const DirId& id);

private:
    // Readers meet on different directories most of the time, so one lock
    // per shard keeps them from waiting on each other.
    static const size_t kShards = 64;
    struct Shard {
        std::mutex mu;
        std::unordered_set<DirId, DirIdHash> ids;
    };
    Shard shards_[kShards];
};
