// The views of the last reports computed from trees in memory, to be shown
// again as they were: on a big tree a report takes longer to compute than a
// frame lasts, and going back, forward or up mostly returns to one shown
// before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "scan/scan_tree.h"

// What the window shows of one report.
struct ReportView {
    std::string text;                                     // the view's text
    std::vector<float> bars;                              // per line, its share
    std::shared_ptr<const std::vector<std::string>> dirs; // per line, its directory
    std::string summary;                                  // the summary line, as shown
};

class ReportCache {
public:
    // The view kept for the report of node (named path) of tree with the
    // choices of o; null when none is kept.
    std::shared_ptr<const ReportView> find(const std::shared_ptr<ScanTree>& tree, uint32_t node,
                                           const std::string& path, const RunOptions& o) const;
    // Keeps it, letting the oldest views go past the bounds.
    void keep(const std::shared_ptr<ScanTree>& tree, uint32_t node, const std::string& path, const RunOptions& o,
              std::shared_ptr<const ReportView> view);
    // tree changed in place (a subtree of it scanned again): its views are stale.
    void forget(const ScanTree* tree);

    size_t size() const { return entries_.size(); }

    static const size_t kMaxViews = 8;
    static const size_t kMaxBytes = size_t(64) << 20;

private:
    struct Entry {
        std::weak_ptr<ScanTree> tree;  // a tree let go never matches, whatever takes its address
        uint32_t node;
        std::string path;
        int top, depth, tree_mode;
        int64_t min_size;
        std::shared_ptr<const ReportView> view;
        size_t bytes;
    };
    std::vector<Entry> entries_;  // oldest first
    size_t bytes_ = 0;
};
