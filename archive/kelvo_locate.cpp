#include "archive/kelvo_locate.h"

#include <cstdio>
#include <cstdlib>

#include "archive/file_status.h"
#include "archive/program_files.h"
#include "base/exit_status.h"

#ifndef HOARDIX_KELVO_SOURCE_URL
#define HOARDIX_KELVO_SOURCE_URL "https://github.com/kelvo-archiver/kelvo"
#endif
#ifndef HOARDIX_KELVO_RELEASE_URL
#define HOARDIX_KELVO_RELEASE_URL "https://github.com/kelvo-archiver/kelvo/releases"
#endif

namespace kelvowrap {

// The first name of the program at path that exists and may be executed. A
// batch file is passed over (cmd.exe would parse its arguments again, and no
// quoting keeps every name whole there); the first one is kept in refused.
static std::string runnable_name(const std::string& path, std::string& refused) {
    for (const std::string& name : program_file_names(path)) {
        if (!is_executable_file(name)) continue;
        if (!runs_through_command_shell(name)) return name;
        if (refused.empty()) refused = name;
    }
    return std::string();
}

static std::string find_on_path(const char* path, std::string& refused) {
    std::string all = path ? path : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(kPathListSeparator, start);
        if (end == std::string::npos) end = all.size();
        if (end > start) {
            std::string found = runnable_name(all.substr(start, end - start) + "/kelvo", refused);
            if (!found.empty()) return found;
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

static std::string find_kelvo(std::string& refused) {
    const char* env = std::getenv("KELVO_BIN");
    if (env && *env) {
        std::string found = runnable_name(env, refused);
        if (!found.empty()) return as_checked(found);
    }
    for (const char* local : {"./kelvo-bin", "./kelvo"}) {
        std::string found = runnable_name(local, refused);
        if (!found.empty()) return found;
    }
    return find_on_path(std::getenv("PATH"), refused);
}

std::string find_kelvo() {
    std::string refused;
    return find_kelvo(refused);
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
    std::string refused;
    bin = find_kelvo(refused);
    if (!bin.empty()) return kExitOk;
    if (!refused.empty())
        std::fprintf(stderr, "kelvo-wrap: %s not used: a batch file would get its arguments through cmd.exe\n",
                     refused.c_str());
    print_kelvo_missing();
    return kExitCannot;
}

}  // namespace kelvowrap
