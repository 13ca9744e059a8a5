// Disk usage counts a file once however many links lead to it: at its first
// meeting in the sequential scan's order (a directory's own entries,
// then its subdirectories in reading order), whichever reader met it first.
#pragma once

#include "scan/exclude_patterns.h"
#include "scan/scan_tree.h"

// Before the totals: adds each shared file to the directory of its first
// meeting, and takes back a file counted where it was met again after a link.
// The patterns the scan left entries out by, when a link's target may be one.
void count_first_file_meetings(ScanTree& t, const ExcludePatterns* excludes = nullptr);
