// The CSV event log: opening under the header check, rows, the shutdown row.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <string>
#include <vector>

#include "framework/ql_csv_logger.h"
#include "tests/support/file_bytes.h"
#include "tests/support/posix_env.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

// Checks QlCsvLogger by the bytes it leaves: open() accepts or refuses a file by its header, log()
// adds a row, and shut_down(), the destructor or ql_close_logger() ends the log with one shutdown
// row. Tests write any earlier content first, run the logger, and compare rows(), which swaps each
// fresh time stamp for "T" so that whole lines can be compared. The last tests use a fifo, where
// no header can be read back and the reader may vanish.
const std::vector<std::string> kNames = {"root_fs_free_bytes", "root_fs_used_bytes"};
// Three fixed columns, then kNames in order; the two constants must change together.
const std::string kHeader = "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes";

// Rows are compared with "T" standing for the time stamp, which must be UTC
// between the start of the test and now.
class CsvLog : public ::testing::Test {
protected:
    void SetUp() override {
        // A zone far from UTC, so that local time shows.
#ifdef _WIN32
        setenv("TZ", "PST8PDT", 1);
        _tzset();
#else
        setenv("TZ", "America/Los_Angeles", 1);
        // The C library need not notice a changed TZ until tzset() is called.
        tzset();
#endif
        // Whole seconds, as in the stamps, so a row written within this same second still counts
        // as in range.
        before_ = std::time(nullptr);
    }

    // Reads the file as it is on disk at that moment, also while a logger still has it open.
    std::vector<std::string> rows(const std::string& rel) const {
        std::vector<std::string> out;
        for (const std::string& line : split_lines(read_file_bytes(tree_.path(rel)))) out.push_back(stamp_free(line));
        return out;
    }

    // "YYYY-MM-DDTHH:MM:SSZ," at the start of line becomes "T,".
    std::string stamp_free(const std::string& line) const {
        const std::string shape = "####-##-##T##:##:##Z,";
        // The shape is 21 characters, the 20 of the stamp and its comma. Shorter lines and those
        // that do not fit, such as the header or a "T0" row, come back unchanged, and the test
        // keeps line[i] in range.
        if (line.size() < shape.size()) return line;
        for (size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return line;
        std::tm tm{};
        // tm counts years from 1900 and months from 0, so 2026-12 is stored as 126 and 11.
        tm.tm_year = std::stoi(line.substr(0, 4)) - 1900;
        tm.tm_mon = std::stoi(line.substr(5, 2)) - 1;
        tm.tm_mday = std::stoi(line.substr(8, 2));
        tm.tm_hour = std::stoi(line.substr(11, 2));
        tm.tm_min = std::stoi(line.substr(14, 2));
        tm.tm_sec = std::stoi(line.substr(17, 2));
#ifdef _WIN32
        std::time_t t = _mkgmtime(&tm);
#else
        // Reads the fields as UTC; mktime() would apply the zone set in SetUp() and shift the
        // result by hours.
        std::time_t t = timegm(&tm);
#endif
        // A stamp in local time would lie 7 or 8 hours before before_. The text returned matches
        // no expected row, so the failure message shows the offending line.
        if (t < before_ || t > std::time(nullptr)) return "stamp out of range: " + line;
        return "T," + line.substr(shape.size());
    }

    TempTree tree_;
    std::time_t before_ = 0;
};

// One file to open and the lines it must hold once the logger is gone.
struct OpenCase {
    const char* what;
    bool exists;
    const char* before;  // the file's content when it exists
    const char* rel;
    std::vector<std::string> after;  // lines after open, one sample (values 1, 2) and shutdown
};

// The table covers what open() may find. A file that ends without a newline gets one first, so the
// new row does not run on from "T0,hoardix,sam". A CRLF header is accepted and its "\r" stays,
// while the new rows end in a plain newline.
TEST_F(CsvLog, OpensAppendsAndEndsWithOneShutdownRow) {
    const std::vector<OpenCase> cases = {
        {"new file", false, "", "new.csv", {kHeader, "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}},
        {"same header", true, "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes\nT0,hoardix,sample,7,8\n",
         "same.csv", {kHeader, "T0,hoardix,sample,7,8", "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}},
        {"same header with CRLF", true, "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes\r\n", "crlf.csv",
         {kHeader + "\r", "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}},
        {"empty file", true, "", "empty.csv", {kHeader, "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}},
        {"missing directories", false, "", "logs/a/b.csv", {kHeader, "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}},
        {"header without its newline", true, "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes",
         "bare.csv", {kHeader, "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}},
        {"last row cut short", true, "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes\nT0,hoardix,sam",
         "cut.csv", {kHeader, "T0,hoardix,sam", "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.exists) tree_.text(c.rel, c.before);
        std::string err;
        {
            QlCsvLogger log;
            ASSERT_TRUE(log.open(tree_.path(c.rel), "hoardix", kNames, err)) << err;
            EXPECT_EQ(log.header(), kHeader);
            // The header must be on disk as soon as open() returns, before any row.
            EXPECT_EQ(rows(c.rel).front(), c.after.front());
            log.log({"1", "2"}, "sample");
        }  // the destructor writes the shutdown row
        EXPECT_EQ(rows(c.rel), c.after);
    }
}

TEST_F(CsvLog, ForeignHeaderIsRefusedAndLeftAlone) {
    // The cases are too few columns, the right columns in another order, an empty first line and
    // one column too many; only an exact match is accepted.
    const std::vector<std::string> foreign = {
        "timestamp,app,event\n2024-05-01T12:00:00Z,hoardix,sample\n",
        "timestamp,app,event,root_fs_used_bytes,root_fs_free_bytes\r\n",
        "\nno header at all\n",
        "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes,extra\n",
    };
    for (const std::string& content : foreign) {
        SCOPED_TRACE(content);
        tree_.text("foreign.csv", content);
        const std::string path = tree_.path("foreign.csv");
        // The message quotes the first line without its line end: the CRLF case shows no "\r", and
        // the content that begins with a newline gives an empty pair of quotes.
        std::string first = content.substr(0, content.find_first_of("\r\n"));
        QlCsvLogger log;
        std::string err;
        EXPECT_FALSE(log.open(path, "hoardix", kNames, err));
        EXPECT_EQ(err, "logging file " + path + " exists with different header '" + first + "', expected '" +
                           kHeader + "'; refusing to append/truncate");
        EXPECT_FALSE(log.is_open());
        // After a refused open() both calls must do nothing; the comparison below would show a
        // single added byte.
        log.log({"1", "2"}, "sample");
        log.shut_down();
        EXPECT_EQ(read_file_bytes(path), content);
    }
}

TEST_F(CsvLog, FileThatCannotBeOpenedGivesTheSystemsReason) {
    // A regular file stands where the path needs a directory, so plain/sub cannot be created, and
    // the error is the system's and not one about the header.
    tree_.text("plain", "a file where a directory should be\n");
    const std::string path = tree_.path("plain/sub/x.csv");
    QlCsvLogger log;
    std::string err;
    EXPECT_FALSE(log.open(path, "hoardix", kNames, err));
#ifdef _WIN32
    const char* reason = "No such file or directory";  // Windows reports a file in the way as a missing path
#else
    const char* reason = "Not a directory";
#endif
    EXPECT_EQ(err, "cannot open logging file " + path + ": " + reason);
    EXPECT_FALSE(log.is_open());
}

#ifndef _WIN32
// The error text of an open by user nobody, in a child process.
std::string open_as_nobody(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    // Root given up with setuid() cannot be taken back, so the switch is made in a child and the
    // parent stays root for the rest of the tests.
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The group goes first, because after setuid() the process no longer has the right to
        // change it.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        QlCsvLogger log;
        std::string err;
        bool ok = log.open(path, "hoardix", kNames, err);
        ssize_t n = write(fds[1], err.data(), err.size());
        // Status 0 means refused as expected with the text sent, 1 that the open succeeded, 3 that
        // the switch failed, 4 that the pipe write failed. _exit() skips the exit handlers and
        // stdio flushing that belong to the parent.
        _exit(ok ? 1 : n < 0 ? 4 : 0);
    }
    // While the parent holds its own write end, read() would not report the end of the pipe and
    // the loop below would hang.
    close(fds[1]);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    // The added text makes the caller's comparison fail and says why: a child that exits with 3
    // shows up as status 768, which is 3 * 256.
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) err += " (child status " + std::to_string(st) + ")";
    return err;
}

// Root may write anywhere, so the refusal is seen by another user.
TEST_F(CsvLog, DirectoryThatCannotBeCreatedGivesTheSystemsReason) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to another user";
    // The other user must be able to pass through the root of the tree, or the refusal would come
    // from there and not from the locked directory.
    chmod(tree_.root().c_str(), 0755);
    tree_.dir("locked");
    chmod(tree_.path("locked").c_str(), 0555);
    // A directory it may not write to; one it may not create, so the open finds nothing there.
    const std::string in_locked = tree_.path("locked/x.csv"), below_locked = tree_.path("locked/new/x.csv");
    // In the first path only the file is missing and creating it is denied. In the second the
    // directory cannot be made either, and the error reported is that of the open that follows.
    EXPECT_EQ(open_as_nobody(in_locked), "cannot open logging file " + in_locked + ": Permission denied");
    EXPECT_EQ(open_as_nobody(below_locked), "cannot open logging file " + below_locked + ": No such file or directory");
    struct stat sb;
    EXPECT_NE(stat(tree_.path("locked/new").c_str(), &sb), 0);
}
#endif

TEST_F(CsvLog, RowsFillMissingValuesAndDropExtraOnes) {
    QlCsvLogger log;
    std::string err;
    ASSERT_TRUE(log.open(tree_.path("v.csv"), "hoardix", kNames, err)) << err;
    log.log({}, "sample");
    log.log({"1"}, "sample");
    log.log({"1", "2", "3"}, "sample");
    log.log({"", "2"}, "sample");
    // Values fill the columns from the left and an empty one keeps its comma, so {"", "2"} gives
    // ",,2" after the event. The logger is still open here, so each row must reach the file
    // without waiting for a close.
    EXPECT_EQ(rows("v.csv"), (std::vector<std::string>{kHeader, "T,hoardix,sample,,", "T,hoardix,sample,1,",
                                                      "T,hoardix,sample,1,2", "T,hoardix,sample,,2"}));
}

TEST_F(CsvLog, HeaderFollowsTheValueNames) {
    QlCsvLogger log;
    std::string err;
    ASSERT_TRUE(log.open(tree_.path("n.csv"), "other", {}, err)) << err;
    log.log({"dropped"}, "sample");
    log.shut_down();
    // With no value names the rows end at the event, with no trailing commas, and the one value
    // passed is dropped. The second column is the name given to open().
    EXPECT_EQ(rows("n.csv"), (std::vector<std::string>{"timestamp,app,event", "T,other,sample", "T,other,shutdown"}));
}

TEST_F(CsvLog, CloseLoggerTwiceWritesOneShutdownRow) {
    std::string err;
    ASSERT_TRUE(g_logger.open(tree_.path("g.csv"), "hoardix", kNames, err)) << err;
    {
        // The lock lasts to the end of this block and is released before ql_close_logger() runs; a
        // std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(g_log_mu);
        g_logger.log({"1", "2"}, "sample");
    }
    ql_close_logger();
    ql_close_logger();
    EXPECT_FALSE(g_logger.is_open());
    EXPECT_TRUE(g_logger.closed);
    g_logger.log({"3", "4"}, "sample");  // closed: nothing
    EXPECT_EQ(rows("g.csv"), (std::vector<std::string>{kHeader, "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}));
}

// ---- Logs that are not regular files ----
#ifndef _WIN32
// What fd 2 receives while body runs.
std::string stderr_of(const std::function<void()>& body) {
    // Sends text buffered earlier to the real stderr, so that it does not end up in the capture.
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    int saved = dup(2);
    dup2(fileno(sink), 2);
    body();
    // Must come before fd 2 is restored, or text still buffered would miss the sink.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // The sink shares its file offset with the duplicate on fd 2, so it stands at the end of what
    // was written.
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
    std::fclose(sink);
    return text;
}

// Stops at the end of the pipe or at an error. On a non-blocking descriptor an empty pipe with a
// writer still attached counts as an error, so the call returns what is there and does not wait.
std::string read_all(int fd) {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    return got;
}

// A fifo at path with a reader (its descriptor returned), and log opened on it; -1 on failure.
int open_fifo_log(QlCsvLogger& log, const std::string& path) {
    std::string err;
    // The reader comes first and is non-blocking: it opens without a writer, and the logger's open
    // then finds a reader and need not wait for one.
    int reader = mkfifo(path.c_str(), 0600) == 0 ? open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (reader >= 0 && !log.open(path, "hoardix", kNames, err)) {
        ADD_FAILURE() << err;
        close(reader);
        reader = -1;
    }
    return reader;
}

TEST_F(CsvLog, FifoGetsAHeaderAndRowsWithoutACheck) {
    const std::string path = tree_.path("log.fifo");
    QlCsvLogger log;
    const int reader = open_fifo_log(log, path);
    ASSERT_GE(reader, 0);
    log.log({"1", "2"}, "sample");
    // The rows wait in the pipe's buffer, so they can be read after the logger has finished,
    // without a second thread.
    log.shut_down();
    std::vector<std::string> lines;
    for (const std::string& l : split_lines(read_all(reader))) lines.push_back(stamp_free(l));
    close(reader);
    EXPECT_EQ(lines, (std::vector<std::string>{kHeader, "T,hoardix,sample,1,2", "T,hoardix,shutdown,,"}));
}

// The reader goes away: the rows are lost, once told, and the process lives on.
TEST_F(CsvLog, FifoWhoseReaderLeftCostsRowsNotTheProcess) {
    const std::string path = tree_.path("log.fifo");
    QlCsvLogger log;
    const int reader = open_fifo_log(log, path);
    ASSERT_GE(reader, 0);
    // With the only reader gone, each write fails with EPIPE and raises SIGPIPE, which by default
    // would end the test process.
    close(reader);
    std::string told = stderr_of([&] {
        log.log({"1", "2"}, "sample");
        log.log({"3", "4"}, "sample");
        log.shut_down();
    });
    // Three rows fail, two samples and the shutdown row, yet the message appears once.
    EXPECT_EQ(told, "error: cannot write logging file " + path + ": Broken pipe; rows are being lost\n");
}
#endif

}  // namespace
