#include "framework/ql_csv_logger.h"

#include <cerrno>
#include <cstring>
#include <ctime>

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
    FILE* f = std::fopen(path.c_str(), "rb");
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

}  // namespace

QlCsvLogger::~QlCsvLogger() { shut_down(); }

std::string QlCsvLogger::header() const {
    std::string h = "timestamp,app,event";
    for (const std::string& n : value_names) h += "," + n;
    return h;
}

bool QlCsvLogger::open(const std::string& path, const std::string& app_name,
                       const std::vector<std::string>& names, std::string& err) {
    app = app_name;
    value_names = names;
    ql_make_parent_dirs(path);

    const std::string want = header();
    ExistingLog existing = read_existing(path);
    if (!existing.empty && existing.first_line != want) {
        err = "logging file " + path + " exists with different header '" + existing.first_line + "', expected '" +
              want + "'; refusing to append/truncate";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        err = "cannot open logging file " + path + ": " + std::strerror(errno);
        return false;
    }
    file = f;
    closed = false;
    // A row cut short (the machine went down mid-write) must not swallow the next one.
    std::string start = existing.ends_in_newline ? "" : "\n";
    if (existing.empty) start += want + "\n";
    if (!start.empty()) {
        std::fwrite(start.data(), 1, start.size(), file);
        std::fflush(file);
    }
    return true;
}

void QlCsvLogger::log(const std::vector<std::string>& values, const char* event) {
    if (!file) return;
    char stamp[32];
    utc_stamp(stamp);
    std::string row = std::string(stamp) + "," + app + "," + event;
    for (size_t i = 0; i < value_names.size(); ++i) {
        row += ",";
        if (i < values.size()) row += values[i];
    }
    row += "\n";
    // One write per row, on a file opened for appending: rows never mix,
    // not even with another process logging into the same file.
    std::fwrite(row.data(), 1, row.size(), file);
    std::fflush(file);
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
