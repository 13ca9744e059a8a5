#include "archive/kelvo_locate.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#ifndef HOARDIX_KELVO_SOURCE_URL
#define HOARDIX_KELVO_SOURCE_URL "https://github.com/kelvo-archiver/kelvo"
#endif
#ifndef HOARDIX_KELVO_RELEASE_URL
#define HOARDIX_KELVO_RELEASE_URL "https://github.com/kelvo-archiver/kelvo/releases"
#endif

namespace kelvowrap {

#ifdef _WIN32
// Windows has no execute bit and separates PATH elements with ";".
static bool runnable(const std::string& p) { return _access(p.c_str(), 0) == 0; }
static const char kPathSep = ';';
#else
static bool runnable(const std::string& p) { return access(p.c_str(), X_OK) == 0; }
static const char kPathSep = ':';
#endif

static std::string find_on_path(const char* path) {
    std::string all = path ? path : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(kPathSep, start);
        if (end == std::string::npos) end = all.size();
        if (end > start) {
            std::string candidate = all.substr(start, end - start) + "/kelvo";
            if (runnable(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

std::string find_kelvo() {
    const char* env = std::getenv("KELVO_BIN");
    if (env && *env && runnable(env)) return env;
    for (const char* local : {"./kelvo-bin", "./kelvo"}) {
        if (runnable(local)) return local;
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
    if (!bin.empty()) return 0;
    print_kelvo_missing();
    return 2;
}

}  // namespace kelvowrap
