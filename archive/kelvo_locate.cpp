#include "archive/kelvo_locate.h"

#include <cstdio>
#include <cstdlib>

#include "archive/file_status.h"
#include "base/exit_status.h"

#ifndef HOARDIX_KELVO_SOURCE_URL
#define HOARDIX_KELVO_SOURCE_URL "https://github.com/kelvo-archiver/kelvo"
#endif
#ifndef HOARDIX_KELVO_RELEASE_URL
#define HOARDIX_KELVO_RELEASE_URL "https://github.com/kelvo-archiver/kelvo/releases"
#endif

namespace kelvowrap {

static std::string find_on_path(const char* path) {
    std::string all = path ? path : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(kPathListSeparator, start);
        if (end == std::string::npos) end = all.size();
        if (end > start) {
            std::string candidate = all.substr(start, end - start) + "/kelvo";
            if (is_executable_file(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

// A name without a directory would be looked up through PATH when it runs;
// "./" keeps it the file that was checked here.
static std::string as_checked(const std::string& path) {
    return path.find_first_of(kNameSeparators) == std::string::npos ? "./" + path : path;
}

std::string find_kelvo() {
    const char* env = std::getenv("KELVO_BIN");
    if (env && *env && is_executable_file(env)) return as_checked(env);
    for (const char* local : {"./kelvo-bin", "./kelvo"}) {
        if (is_executable_file(local)) return local;
    }
    return find_on_path(std::getenv("PATH"));
}

void print_kelvo_missing() {
    std::fputs("kelvo-wrap: no kelvo binary found (set KELVO_BIN, put kelvo-bin\n"
               "  beside the app, or install kelvo on PATH).\n"
               "  Source: " HOARDIX_KELVO_SOURCE_URL "\n"
               "  Release: " HOARDIX_KELVO_RELEASE_URL "\n"
               "  Runtime needs liblz.so.1 (Debian/Ubuntu: liblz1 package).\n",
               stderr);
}

int need_kelvo(std::string& bin) {
    bin = find_kelvo();
    if (!bin.empty()) return kExitOk;
    print_kelvo_missing();
    return kExitCannot;
}

}  // namespace kelvowrap
