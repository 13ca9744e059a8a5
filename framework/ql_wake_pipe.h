// The pipe through which a signal handler wakes a sleeping thread.
#pragma once

// Makes the pipe, both ends close-on-exec and the write end non-blocking (a
// storm of signals must never block a handler). False when it cannot be made.
bool ql_wake_pipe_make(int fds[2]);

// Writes one byte (value 1) to the write end; async-signal-safe, never blocks.
void ql_wake_pipe_poke(int write_fd);

// Waits until the read end is readable or ms milliseconds have passed; with
// read_fd -1 simply sleeps. The byte is left in the pipe: once woken, later
// waits return at once too.
void ql_wake_pipe_wait(int read_fd, int ms);
