// What a removal test compares: every directory's totals in a tree, and an
// entry found by name in a browser's listing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "browse/browser.h"

// Every directory's path with its bytes and files.
inline std::map<std::string, std::pair<int64_t, long>> tree_totals(const ScanTree& t) {
    std::map<std::string, std::pair<int64_t, long>> m;
    for (uint32_t i = 0; i < t.nodes.size(); ++i)
        m[scan_tree_path(t, i, 0, t.nodes[0].name)] = {t.nodes[i].bytes, t.nodes[i].files};
    return m;
}

// The index of the entry named name in b's listing (a failure when there is none).
inline size_t index_named(const Browser& b, const std::string& name) {
    const auto& e = b.view().listing->entries;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].name == name) return i;
    ADD_FAILURE() << name << " not listed";
    return 0;
}
