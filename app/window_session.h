// What the window remembers between its actions: the reports shown and the
// views kept of them, the directory of each line of the report shown, the
// listing browsed, and what the console is still to echo. The window owns
// one and hands it to every action; nothing in it draws.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/report_cache.h"
#include "app/report_history.h"
#include "app/tree_release.h"
#include "app/treemap_face.h"
#include "browse/browser.h"
#include "browse/change_column.h"

// Lines the console echoes of an action, in the order printed.
struct EchoLines {
    FILE* to;
    std::vector<std::string> lines;
};

struct WindowSession {
    ReportHistory history;
    ReportCache reports;
    std::shared_ptr<const std::vector<std::string>> line_dirs;  // per line of the report, its directory
    bool scan_shown = false;  // the view holds a report or listing of a scan, not the example
    std::vector<EchoLines> echo;
    // The listing browsed since a line was opened; null before.
    std::unique_ptr<Browser> browser;
    bool listing_shown = false;  // the view shows the browser's listing, not a report
    bool listing_left = false;   // the report shown was reached from the listing, which Forward returns to
    std::string scan_refusal;    // why the browser's last scan could not scan its root
    // The listing's rows: the indices of its entries that Min size lets through.
    std::vector<size_t> rows;
    std::shared_ptr<const Listing> rows_of;  // the listing rows were chosen from, by min_size
    int64_t min_size = 0;
    // --window --compare OLD: the listing's change column, for every browser of the window.
    std::shared_ptr<ChangeColumn> change;
    TreeRelease released;  // the trees a scan took the place of
    TreemapFace treemap;  // the treemap or the types in the listing's place
};
