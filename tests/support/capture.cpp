#include "tests/support/capture.h"

#include <cstdio>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// msvcrt's tmpfile makes its files in the drive's root under names that test
// processes running side by side race for; GetTempFileNameW claims a unique one.
FILE* scratch_file() {
    wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, dir) || !GetTempFileNameW(dir, L"cap", 0, name)) return nullptr;
    return _wfopen(name, L"w+bD");  // D: removed when closed
}
#else
FILE* scratch_file() { return std::tmpfile(); }
#endif

std::string slurp(FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

}  // namespace

Captured capture_std(const std::function<void()>& fn) {
    std::fflush(stdout);
    std::fflush(stderr);
    FILE* out = scratch_file();
    FILE* err = scratch_file();
    if (!out || !err) throw std::runtime_error("tmpfile failed");
    int saved_out = dup(1), saved_err = dup(2);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    fn();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    return Captured{slurp(out), slurp(err)};
}
