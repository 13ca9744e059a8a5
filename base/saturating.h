// Byte counts that stick at the largest value instead of wrapping: a few huge
// sparse files must not turn a total negative.
#pragma once

#include <atomic>
#include <cstdint>

inline int64_t saturating_add(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b < 0 ? INT64_MIN : INT64_MAX;
}

// The same into a counter several threads add to.
inline void saturating_add_to(std::atomic<int64_t>& to, int64_t b, std::memory_order order) {
    int64_t cur = to.load(order);
    while (!to.compare_exchange_weak(cur, saturating_add(cur, b), order, order)) {
    }
}
