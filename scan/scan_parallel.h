// The scan spread over several threads. Its ScanTree holds the same
// directories, names, counts and child order as scan_sequential's, and each
// directory is entered at the same meeting; only the positions of the
// children's blocks in the node array may differ.
#pragma once

#include "scan/scan_engine.h"

// HOARDIX_THREADS when set to a positive number (at most 64), else the cores
// this process may run on (at most 16).
int scan_thread_count();

// threads <= 1 is the sequential scan.
ScanTree scan_parallel(const char* root, int threads, const ScanOptions& opt = ScanOptions());

// scan_parallel with every directory's subtree summed into its counts (under
// --disk-usage after each shared file has been given to its first meeting).
ScanTree scan_totalled(const char* root, int threads, const ScanOptions& opt = ScanOptions());
