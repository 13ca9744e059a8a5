#include "scan/scan_switches.h"

std::string switches_words(const ScanSwitches& s) {
    std::string t;
    auto word = [&t](const std::string& w) {
        if (!t.empty()) t += ' ';
        t += w;
    };
    if (s.disk_usage) word("--disk-usage");
    if (s.no_follow) word("--no-follow");
    if (s.one_file_system) word("--one-file-system");
    for (const std::string& p : s.excludes) word("--exclude " + p);
    return t;
}
