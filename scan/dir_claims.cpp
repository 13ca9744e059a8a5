#include "scan/dir_claims.h"

bool DirClaims::claim(const DirId& id) {
    size_t h = DirIdHash()(id);
    Shard& s = shards_[(h >> 40) % kShards];  // the product's high bits mix best
    std::lock_guard<std::mutex> lk(s.mu);
    return s.ids.insert(id).second;
}
