// Where a browser has been: each place keeps the selection and scroll it had
// when it was left.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "browse/history.h"
#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

struct Place {
    std::shared_ptr<ScanTree> tree;  // null once the tree was let go
    std::string path;                // the directory shown, as the reports name it
    ScanSwitches switches;           // what the scan of tree counted
    std::string selected;            // the name of the entry selected
    size_t top = 0;                  // the first entry in view
};

using BrowseHistory = History<Place>;
