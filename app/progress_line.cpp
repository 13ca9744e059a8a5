#include "app/progress_line.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scan/scan_progress.h"
#include "scan/text_format.h"

namespace {

std::chrono::steady_clock::time_point g_progress_start;
std::chrono::milliseconds g_quiet_start(500);
size_t g_progress_width = 0;  // characters of the line on screen; 0 when none is shown

// Back to the line's start and over the old text with blanks: works on every
// terminal, without relying on escape sequences.
void overwrite(const std::string& text) {
    std::string s = "\r" + text;
    if (text.size() < g_progress_width) {
        s.append(g_progress_width - text.size(), ' ');
        s += '\r';
        s += text;
    }
    std::fputs(s.c_str(), stderr);
    std::fflush(stderr);
    g_progress_width = text.size();
}

void show(const ScanProgress& p) {
    if (std::chrono::steady_clock::now() - g_progress_start < g_quiet_start) return;
    char size[32];
    human(p.bytes, size);
    overwrite(fmt("hoardix: scanning: %ld dirs, %s so far", p.dirs, size));
}

}  // namespace

void progress_line_start() {
    if (!isatty(2)) return;
    // A test on a small tree cannot wait for half a second of scanning.
    const char* after = std::getenv("HOARDIX_PROGRESS_AFTER_MS");
    g_quiet_start = std::chrono::milliseconds(after ? std::atoi(after) : 500);
    g_progress_start = std::chrono::steady_clock::now();
    g_progress_width = 0;
    scan_progress_hook() = show;
}

void progress_line_stop() {
    scan_progress_hook() = nullptr;
    if (g_progress_width > 0) overwrite("");
}
