/*
 * Wakes a sleeping thread from a signal handler: the handler's byte makes the read end readable,
 * which ends a poll on it. Without a pipe the wait is a plain sleep.
 */
#include "framework/ql_wake_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

bool ql_wake_pipe_make(int fds[2]) {
    if (pipe(fds) != 0) return false;
    for (int i = 0; i < 2; ++i) fcntl(fds[i], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    return true;
}

void ql_wake_pipe_poke(int write_fd) {
    int saved = errno;  // the interrupted code may be about to read it
    const char one = 1;
    ssize_t n = write(write_fd, &one, 1);
    (void)n;  // a full pipe is awake already
    errno = saved;
}

void ql_wake_pipe_wait(int read_fd, int ms) {
    if (read_fd < 0) {
        struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
        // nanosleep puts the unslept rest back into left, so a signal does not shorten the sleep.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
        return;
    }
    struct pollfd p = {read_fd, POLLIN, 0};
    poll(&p, 1, ms);
}
