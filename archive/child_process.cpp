/*
 * Starts a program from an argument vector, waits for it and turns the outcome into one int.
 * Windows joins the arguments into a quoted command line for CreateProcessW; POSIX forks, and the
 * child reports a failed set-up or exec through a pipe. On both sides a program that cannot be
 * started gives kRunCannotExec with a message, and a failure to create the process gives
 * kRunNoChild.
 */
#include "archive/child_process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "base/command_line_win32.h"
#include "base/utf16_win32.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kelvowrap {

int run_argv(const std::vector<std::string>& args) { return run_argv(args, RunOptions()); }

static void report_cannot_exec(const std::string& program, const char* why) {
    std::fprintf(stderr, "kelvo-wrap: cannot run %s: %s\n", program.c_str(), why);
}

#ifdef _WIN32

static HANDLE open_child_stdout(const std::string& path) {
    // TRUE makes the handle inheritable, without which the child could not use it as its output.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileW(utf8_to_wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int run_argv(const std::vector<std::string>& args, const RunOptions& opt) {
    if (args.empty()) return kRunNoChild;
    std::wstring line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += L' ';
        append_quoted_arg(line, utf8_to_wide(args[i]));
    }
    STARTUPINFOW si;
    std::memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    // Also serves as the flag for redirection: handles are inherited only when this one was
    // opened.
    HANDLE out = INVALID_HANDLE_VALUE;
    if (!opt.stdout_path.empty()) {
        out = open_child_stdout(opt.stdout_path);
        if (out == INVALID_HANDLE_VALUE) {
            report_cannot_exec(args[0], "cannot create its output file");
            return kRunCannotExec;
        }
        // This flag replaces all three standard handles, so input and error must be passed along
        // as well.
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    std::wstring cwd = utf8_to_wide(opt.cwd);
    PROCESS_INFORMATION pi;
    std::fflush(nullptr);
    // CreateProcessW may write into the command line, hence the modifiable buffer rather than
    // c_str().
    BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, out != INVALID_HANDLE_VALUE, 0, nullptr,
                             cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    // Read at once, because CloseHandle could overwrite the error code.
    DWORD err = GetLastError();
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!ok) {
        // These errors concern the program or its working directory and give kRunCannotExec;
        // others count as no process created.
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_ACCESS_DENIED ||
            err == ERROR_BAD_EXE_FORMAT || err == ERROR_DIRECTORY) {
            report_cannot_exec(args[0], "the program cannot be started");
            return kRunCannotExec;
        }
        errno = EAGAIN;
        std::perror("fork");
        return kRunNoChild;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

#else

// Runs in the child between fork and exec; only async-signal-safe calls.
[[noreturn]] static void exec_child(char* const* argv, const RunOptions& opt, int report_fd) {
    // The first failure is kept in err and skips the remaining steps. chdir comes first, so a
    // relative stdout_path is opened from the new directory.
    int err = 0;
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) err = errno;
    if (!err && !opt.stdout_path.empty()) {
        int fd = open(opt.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || dup2(fd, 1) < 0) err = errno;
    }
    if (!err) {
        // execvp returns only when it fails.
        execvp(argv[0], argv);
        err = errno;
    }
    ssize_t w = write(report_fd, &err, sizeof err);
    (void)w;
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(kRunCannotExec);
}

// An exit with 3 gives 3; death by signal 9 gives 128 + 9 = 137. A wait broken off by a signal is
// resumed.
static int wait_status(pid_t pid) {
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR) return kRunNoChild;
    }
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    if (WIFSIGNALED(st)) return kRunSignalBase + WTERMSIG(st);
    return kRunNoChild;
}

// The child writes its errno into a close-on-exec pipe when exec fails; a
// successful exec closes the pipe with nothing written.
static int read_exec_error(int fd) {
    int err = 0;
    ssize_t n;
    do {
        n = read(fd, &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    // End of file reads as 0 bytes and means that exec succeeded.
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

int run_argv(const std::vector<std::string>& args, const RunOptions& opt) {
    if (args.empty()) return kRunNoChild;
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the child's use of them; exec needs
    // the closing null.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::perror("fork");
        return kRunNoChild;
    }
    // Puts the parent's buffered output ahead of whatever the child writes.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        // Saved because close may change errno before perror prints it.
        int err = errno;
        close(report[0]);
        close(report[1]);
        errno = err;
        std::perror("fork");
        return kRunNoChild;
    }
    if (pid == 0) exec_child(argv.data(), opt, report[1]);
    // The parent's write end must go before the read, or end of file would never arrive and the
    // read would hang.
    close(report[1]);
    int exec_err = read_exec_error(report[0]);
    close(report[0]);
    // Waited for even after a failed exec, so no zombie remains.
    int status = wait_status(pid);
    // The pipe, not the status, decides here: a program that itself exits with 127 gets no
    // message.
    if (exec_err) {
        report_cannot_exec(args[0], std::strerror(exec_err));
        return kRunCannotExec;
    }
    return status;
}

#endif

}  // namespace kelvowrap
