// The choices a user makes about what a scan counts. The defaults count what
// the first scans did: lengths, links followed, every file system, nothing left out.
#pragma once

#include <string>
#include <vector>

struct ScanSwitches {
    bool disk_usage = false;       // space on disk, a file met again through a link once
    bool no_follow = false;        // symbolic links are neither followed nor counted
    bool one_file_system = false;  // no directory on another device than the root's
    std::vector<std::string> excludes;  // shell wildcards; with "/" over the whole path
};

// The switches as command-line words ("--disk-usage --exclude *.o"), empty
// for the defaults: what an export says it was made under, so that two
// scans counted differently are never compared as if they were alike.
std::string switches_words(const ScanSwitches& s);
