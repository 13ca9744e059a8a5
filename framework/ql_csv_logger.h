// The CSV event log: a header naming the columns, then one row per event,
// stamped with the UTC time. Appending is allowed only under the same header,
// so a file never mixes column layouts.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class QlCsvLogger {
public:
    QlCsvLogger() = default;
    ~QlCsvLogger();  // writes the shutdown row when still open; takes no lock
    QlCsvLogger(const QlCsvLogger&) = delete;
    QlCsvLogger& operator=(const QlCsvLogger&) = delete;

    // Opens path for appending, creating missing parent directories, and
    // writes the header when the file is new or empty. Refuses a file whose
    // first line is another header and leaves it untouched. Anything but a
    // regular file (a fifo, a terminal) gets the header without a check; a
    // fifo's reader has 3 s to come. A header that cannot be written whole is
    // taken off again. False with the reason in err; no log is open then.
    bool open(const std::string& path, const std::string& app, const std::vector<std::string>& value_names,
              std::string& err);

    // "timestamp,app,event" and ",name" for every value name.
    std::string header() const;

    // One row: time, app, event, then one field per value name (empty when
    // values runs short; values beyond the names are dropped), in one write
    // call. A row that does not go in whole is taken off again (where it
    // cannot be, the next row starts on a new line), and the first lost row
    // is told on standard error. Does nothing when no log is open. Takes no lock: callers sharing the
    // logger with another thread hold g_log_mu.
    void log(const std::vector<std::string>& values, const char* event);

    bool is_open() const { return file != nullptr; }

    // Writes the shutdown row and closes, once; later calls do nothing.
    void shut_down();

    FILE* file = nullptr;
    std::string app;
    std::vector<std::string> value_names;
    bool closed = true;  // false while a log is open and its shutdown row is owed
    std::string path;
    bool line_broken = false;  // the file ends inside a row that could not be taken back
    bool loss_told = false;    // the loss of rows has been reported
};

extern QlCsvLogger g_logger;
extern std::mutex g_log_mu;  // serialises rows of the sampler thread with closing

// Under g_log_mu: the shutdown row and close of g_logger. Safe to call any
// number of times; registered to run at normal process exit.
void ql_close_logger();
