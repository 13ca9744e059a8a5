// Lets scan trees go on a thread of their own. The entries a scan of
// 400,000 files keeps take some 30 MB, and handing them back to the system
// takes milliseconds a window that has just scanned again need not wait for.
// One release runs at a time: the next one, and the end, wait for it.
#pragma once

#include <thread>

#include "scan/scan_tree.h"

class TreeRelease {
public:
    TreeRelease() = default;
    TreeRelease(const TreeRelease&) = delete;
    TreeRelease& operator=(const TreeRelease&) = delete;
    ~TreeRelease();

    void release(ScanTree t);

private:
    std::thread thread_;
};
