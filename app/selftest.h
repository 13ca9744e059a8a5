// Built-in checks on a small known tree, and the example report built from another.
#pragma once

#include <string>
#include <utility>

#include "base/scratch_trees.h"
#include "scan/result.h"

// PASS or FAIL lines, status 0 or 1.
Result selftest_result();

// The example data: a four-directory tree, made and scanned by
// make_and_scan, removed by remove() or at the end of the object. The stop
// signals wait from the start in the thread that makes the object (and in
// threads it starts later), which must be the one that removes the tree:
// a window can scan on a thread of its own and show the report before it
// spends the time removing the tree.
class ExampleData {
public:
    ExampleData() = default;
    ~ExampleData();
    ExampleData(const ExampleData&) = delete;
    ExampleData& operator=(const ExampleData&) = delete;

    void make_and_scan();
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
