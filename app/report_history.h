// Every report the window has shown, oldest first, and which one is shown
// now: Back and Forward move through it, a newly shown report drops what lay
// ahead. Only the trees of the last few scans stay in memory; an older
// report keeps its path, to be scanned again when it is shown once more.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

struct ShownReport {
    std::shared_ptr<ScanTree> tree;  // null once the tree was let go
    std::string path;                // the directory the report is of
    ScanSwitches switches;           // what the scan of tree counted
};

class ReportHistory {
public:
    void add(ShownReport r);
    // Null before the first report.
    const ShownReport* current() const;
    // Moves back or forward one report; null (and no move) at either end.
    const ShownReport* back();
    const ShownReport* forward();
    bool can_forward() const { return at_ + 1 < shown_.size(); }
    // Gives the shown report a tree again (its own was let go).
    void set_tree(std::shared_ptr<ScanTree> tree);

private:
    std::vector<ShownReport> shown_;
    size_t at_ = 0;  // index of the current report, when there is one
};
