#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/std_streams.h"

void std_streams_hold_closed() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Read-only, so a write to it fails ("Bad file descriptor") as it would on the closed stream.
        int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}
