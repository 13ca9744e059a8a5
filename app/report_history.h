// Every report the window has shown, for Back and Forward.
#pragma once

#include <memory>
#include <string>

#include "browse/history.h"
#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

struct ShownReport {
    std::shared_ptr<ScanTree> tree;  // null once the tree was let go
    std::string path;                // the directory the report is of
    ScanSwitches switches;           // what the scan of tree counted
};

using ReportHistory = History<ShownReport>;
