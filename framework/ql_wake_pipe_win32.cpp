/*
 * Builds the wake-up pipe on the C runtime's descriptors and waits by peeking at the read end's
 * Windows handle until a byte shows, the peek fails or the deadline passes.
 */
#include "framework/ql_wake_pipe.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

// Anonymous pipes cannot be waited on, so the read end is peeked at in short steps.
const int kPeekStepMs = 10;

bool ql_wake_pipe_make(int fds[2]) { return _pipe(fds, 64, _O_BINARY | _O_NOINHERIT) == 0; }

void ql_wake_pipe_poke(int write_fd) {
    int saved = errno;
    const char one = 1;
    int n = _write(write_fd, &one, 1);
    (void)n;
    errno = saved;
}

void ql_wake_pipe_wait(int read_fd, int ms) {
    if (read_fd < 0) {
        Sleep(static_cast<DWORD>(ms));
        return;
    }
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(read_fd));
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (;;) {
        DWORD avail = 0;
        if (!PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr) || avail > 0) return;
        ULONGLONG now = GetTickCount64();
        if (now >= end) return;
        // now is below end here, so the unsigned difference cannot wrap; with 4 ms left the step
        // is 4, not 10.
        Sleep(static_cast<DWORD>(end - now < kPeekStepMs ? end - now : kPeekStepMs));
    }
}
