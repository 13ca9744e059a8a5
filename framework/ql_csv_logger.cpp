#include "framework/ql_csv_logger.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "framework/ql_log_file.h"
#include "framework/ql_parent_dirs.h"

QlCsvLogger g_logger;
std::mutex g_log_mu;

namespace {

// The existing file's first line without its line ending, and whether the
// file ends in a newline. Empty first line and true for a missing or empty file.
struct ExistingLog {
    bool present = false;  // the file could be opened for reading
    bool empty = true;
    std::string first_line;
    bool ends_in_newline = true;
};

ExistingLog read_existing(const std::string& path) {
    ExistingLog e;
    FILE* f = ql_log_open_read(path);
    if (!f) return e;
    e.present = true;
    char buf[4096];
    if (std::fgets(buf, sizeof buf, f)) {
        e.empty = false;
        e.first_line = buf;
        while (!e.first_line.empty() && (e.first_line.back() == '\n' || e.first_line.back() == '\r'))
            e.first_line.pop_back();
        if (std::fseek(f, -1, SEEK_END) == 0) e.ends_in_newline = std::fgetc(f) == '\n';
    }
    std::fclose(f);
    return e;
}

void utc_stamp(char (&buf)[32]) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &now);
#else
    gmtime_r(&now, &tm);
#endif
    if (std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) buf[0] = '\0';
}

// A fifo's reader gets this long to come before the log is given up.
const int kReaderWaitMs = 3000;

std::string write_error(long written) {
    return written < 0 ? std::strerror(errno) : "only " + std::to_string(written) + " bytes written";
}

}  // namespace

QlCsvLogger::~QlCsvLogger() { shut_down(); }

std::string QlCsvLogger::header() const {
    std::string h = "timestamp,app,event";
    for (const std::string& n : value_names) h += "," + n;
    return h;
}

bool QlCsvLogger::open(const std::string& path_, const std::string& app_name,
                       const std::vector<std::string>& names, std::string& err) {
    app = app_name;
    value_names = names;
    ql_make_parent_dirs(path_);

    const std::string want = header();
    // Only a regular file has a header to check: a fifo or a terminal is read
    // by someone else, as it comes, and gets a header of its own.
    const bool check = ql_log_path_kind(path_) != QlLogPath::Other;
    ExistingLog existing = check ? read_existing(path_) : ExistingLog();
    if (!existing.empty && existing.first_line != want) {
        err = "logging file " + path_ + " exists with different header '" + existing.first_line + "', expected '" +
              want + "'; refusing to append/truncate";
        return false;
    }
    std::string why;
    FILE* f = ql_log_open_append(path_, kReaderWaitMs, why);
    if (!f) {
        err = "cannot open logging file " + path_ + ": " + why;
        return false;
    }
    // A row cut short (the machine went down mid-write) must not swallow the next one.
    std::string start = existing.ends_in_newline ? "" : "\n";
    if (existing.empty) start += want + "\n";
    if (!start.empty()) {
        // A header written in part would leave the file refused by the next start, or rows without one.
        long n = ql_log_write(f, start.data(), start.size());
        if (n != static_cast<long>(start.size())) {
            err = "cannot write logging file " + path_ + ": " + write_error(n);
            if (n > 0) ql_log_cut_tail(f, static_cast<size_t>(n));
            std::fclose(f);
            return false;
        }
    }
    file = f;
    path = path_;
    closed = false;
    line_broken = false;
    loss_told = false;
    return true;
}

void QlCsvLogger::log(const std::vector<std::string>& values, const char* event) {
    if (!file) return;
    char stamp[32];
    utc_stamp(stamp);
    std::string row = std::string(line_broken ? "\n" : "") + stamp + "," + app + "," + event;
    for (size_t i = 0; i < value_names.size(); ++i) {
        row += ",";
        if (i < values.size()) row += values[i];
    }
    row += "\n";
    // One write per row, on a file opened for appending: rows never mix,
    // not even with another process logging into the same file.
    long n = ql_log_write(file, row.data(), row.size());
    if (n == static_cast<long>(row.size())) {
        line_broken = false;
        return;
    }
    const std::string why = write_error(n);
    // On a full disk the part that went in is taken back; where nothing can
    // be taken back, the next row starts on a line of its own.
    if (n > 0 && !ql_log_cut_tail(file, static_cast<size_t>(n))) line_broken = true;
    if (!loss_told) {
        std::fprintf(stderr, "error: cannot write logging file %s: %s; rows are being lost\n", path.c_str(), why.c_str());
        loss_told = true;
    }
}

void QlCsvLogger::shut_down() {
    if (!file || closed) return;
    log({}, "shutdown");
    std::fclose(file);
    file = nullptr;
    closed = true;
}

void ql_close_logger() {
    std::lock_guard<std::mutex> lock(g_log_mu);
    g_logger.shut_down();
}
