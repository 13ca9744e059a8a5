// The run command: "hoardix [PATH] [-n N] [--tree] [--depth N] [--min-size SIZE]".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/result.h"
#include "scan/scan_switches.h"

// Everything a run is asked to do: the arguments parsed, or filled in by the window.
struct RunOptions {
    std::string path = ".";
    int top = 10;
    int depth = 2;
    int tree = 0;
    int64_t min_size = 0;
    ScanSwitches switches;
    std::vector<std::string> exclude_files;  // --exclude-from, read when the run starts
    std::string export_to;                   // "-": standard output, and no report
    std::string import_from;
};

Result logic_run(const std::vector<std::string>& args);

// The report of one run, after whatever r already holds; the process-wide
// list holds its directories afterwards.
Result run_report(const RunOptions& o, Result r = Result());

// "10M" -> 10485760: a leading integer and an optional K, M or G (any case).
int64_t parse_size(const char* s);
