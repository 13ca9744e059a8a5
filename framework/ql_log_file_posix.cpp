/*
 * Opens the log file without blocking and does its reads of state, writes and cuts straight on the
 * descriptor, so nothing waits in a stdio buffer. A write returns its count or leaves errno for
 * the caller, who can then cut a partial row off the end.
 */
#include "framework/ql_log_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

QlLogPath ql_log_path_kind(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return QlLogPath::Missing;
    return S_ISREG(st.st_mode) ? QlLogPath::Regular : QlLogPath::Other;
}

FILE* ql_log_open_read(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "rb");
    // The stream owns the descriptor only once fdopen succeeds.
    if (!f) close(fd);
    return f;
}

FILE* ql_log_open_append(const std::string& path, int wait_ms, std::string& why) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    int fd;
    // A fifo without a reader refuses a non-blocking open with ENXIO.
    while ((fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666)) < 0 &&
           errno == ENXIO && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fd < 0) {
        why = errno == ENXIO ? "no reader came within " + std::to_string(wait_ms / 1000) + " s" : std::strerror(errno);
        return nullptr;
    }
    FILE* f = fdopen(fd, "ab");
    if (!f) {
        why = std::strerror(errno);
        close(fd);
    }
    return f;
}

long ql_log_write(FILE* f, const char* data, size_t n) {
    sigset_t pipe_only, before;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    // Blocked for this thread only, so a vanished reader gives EPIPE while the signal stays
    // pending instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &pipe_only, &before);
    ssize_t w;
    while ((w = write(fileno(f), data, n)) < 0 && errno == EINTR) {
    }
    // Saved because the signal calls below may overwrite it.
    const int err = errno;
    // Where the caller already had SIGPIPE blocked, a pending one may be the caller's own and is
    // left alone.
    if (w < 0 && err == EPIPE && !sigismember(&before, SIGPIPE)) {
        // The signal the write raised is still pending on this thread: take it.
        const struct timespec now = {0, 0};
        sigtimedwait(&pipe_only, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = err;
    return static_cast<long>(w);
}

bool ql_log_cut_tail(FILE* f, size_t n) {
    struct stat st;
    const int fd = fileno(f);
    // The size check keeps the new length from going negative.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) < n) return false;
    return ftruncate(fd, st.st_size - static_cast<off_t>(n)) == 0;
}
