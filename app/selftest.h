// Built-in checks on a small known tree, and the example report built from another.
#pragma once

#include <string>
#include <utility>

#include "base/scratch_trees.h"
#include "scan/result.h"

// PASS or FAIL lines, status 0 or 1.
Result selftest_result();

// The example data: a four-directory tree made and scanned at once, and
// removed by remove() or at the end of the object. Until then the stop
// signals wait in this thread, so a window can show the report before it
// spends the time removing the tree.
class ExampleData {
public:
    ExampleData();
    ~ExampleData();
    ExampleData(const ExampleData&) = delete;
    ExampleData& operator=(const ExampleData&) = delete;

    // The report, as mock_result gives it.
    Result take_report() { return std::move(report_); }
    void remove();

private:
    ScratchTreeHold hold_;
    std::string tmp_;
    Result report_;
};

// The report of a four-directory example tree with the temporary path shown
// as "example"; its last line is always the example's one-line summary.
Result mock_result();
