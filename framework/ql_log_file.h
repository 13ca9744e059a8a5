// The CSV log's file on the system's side: opened without ever blocking, one
// write call per row, and a row cut short taken back off the end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

enum class QlLogPath { Missing, Regular, Other };

// What path names, links followed.
QlLogPath ql_log_path_kind(const std::string& path);

// path for reading, opened without waiting for a writer should a fifo have
// taken the file's place; null when it cannot be opened.
FILE* ql_log_open_read(const std::string& path);

// path for appending, created when missing. A fifo is waited on for up to
// wait_ms until a reader opens it, and written without blocking: a reader
// that stops reading costs rows, never a hang. Null with the reason in why.
FILE* ql_log_open_append(const std::string& path, int wait_ms, std::string& why);

// One write call of the n bytes; the count written, or -1 with errno set. A
// reader that went away is reported as EPIPE, never as a signal.
long ql_log_write(FILE* f, const char* data, size_t n);

// Takes the last n bytes off the end of a regular file; false for anything
// that cannot be cut, such as a pipe.
bool ql_log_cut_tail(FILE* f, size_t n);
