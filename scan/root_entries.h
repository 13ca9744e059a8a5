// The entries of a scan's root directory alone, kept after a scan that kept
// none: what a listing of the root needs, at the cost of one more read of one
// directory instead of keeping every entry of the tree.
#pragma once

#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

// Reads the root of the totalled t again under switches and keeps its
// entries in t.records, as ScanOptions::keep_entries would have. False (and
// nothing kept) when the root cannot be read again, or its subdirectories
// are no longer the tree's: it changed since the scan.
bool keep_root_entries(ScanTree& t, const ScanSwitches& switches);
