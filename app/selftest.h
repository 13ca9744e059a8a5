// Built-in checks on a small known tree, and the example report built from another.
#pragma once

#include "scan/result.h"

// PASS or FAIL lines, status 0 or 1.
Result selftest_result();

// The report of a four-directory example tree with the temporary path shown
// as "example"; its last line is always the example's one-line summary.
Result mock_result();
