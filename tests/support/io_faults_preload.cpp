// Faults the system seldom gives on demand, preloaded (LD_PRELOAD) into the
// program under test: calls on the files it strikes fail or fall short, the
// rest pass through untouched.
//
//   HOARDIX_FAULT       fsync | close | short-write | signal-open | signal-fsync
//   HOARDIX_FAULT_PATH  a part of the path of the files it strikes
//   HOARDIX_FAULT_AT    short-write: the n-th write to them (default 2)
//                       writes only half its bytes; signal-open: the n-th
//                       open of one (default 1)
//   HOARDIX_FAULT_SIGNAL signal-open, signal-fsync: the signal the process
//                       sends itself (its number) just after opening one of
//                       them, or just before an fsync of one: a signal at a
//                       moment of the test's choosing
//
// close is a failure of a file system that reports a lost write only there
// (NFS does); the descriptor is closed all the same, as there.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace {

bool strikes(int fd, const char* kind) {
    const char* fault = getenv("HOARDIX_FAULT");
    const char* part = getenv("HOARDIX_FAULT_PATH");
    if (!fault || strcmp(fault, kind) != 0 || !part || !*part) return false;
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    return strstr(target, part) != nullptr;
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void send_fault_signal() {
    const char* sig = getenv("HOARDIX_FAULT_SIGNAL");
    if (sig) kill(getpid(), atoi(sig));
}

int after_open(int fd) {
    static std::atomic<long> struck{0};
    if (fd >= 0 && strikes(fd, "signal-open")) {
        const char* at = getenv("HOARDIX_FAULT_AT");
        if (++struck == (at ? atol(at) : 1)) send_fault_signal();
    }
    return fd;
}

mode_t mode_arg(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0; }

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    va_list ap;
    va_start(ap, flags);
    mode_t mode = mode_arg(flags, ap);
    va_end(ap);
    return after_open(real(path, flags, mode));
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    va_list ap;
    va_start(ap, flags);
    mode_t mode = mode_arg(flags, ap);
    va_end(ap);
    return after_open(real(dir, path, flags, mode));
}

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    static std::atomic<long> struck{0};
    if (n > 1 && strikes(fd, "short-write")) {
        const char* at = getenv("HOARDIX_FAULT_AT");
        if (++struck == (at ? atol(at) : 2)) return real(fd, buf, n / 2);
    }
    return real(fd, buf, n);
}

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    if (strikes(fd, "signal-fsync")) send_fault_signal();
    if (strikes(fd, "fsync")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int close(int fd) {
    static const auto real = next<int (*)(int)>("close");
    const bool fail = strikes(fd, "close");
    const int r = real(fd);
    if (!fail || r != 0) return r;
    errno = EIO;
    return -1;
}
