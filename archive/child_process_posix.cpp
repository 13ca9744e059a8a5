#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/child_process.h"

namespace kelvowrap {

namespace {

// The scope's state. The interrupting signals are blocked rather than caught,
// so no handler ever runs: they are taken with sigwaitinfo while a child runs
// and with sigtimedwait between children.
bool g_scope_active = false;
sigset_t g_held;        // the interrupting signals the scope holds back
sigset_t g_outer_mask;  // the mask before the scope, which every child gets back
int g_signal = 0;

int cannot_exec(const char* who, const std::string& program, int err) {
    std::fprintf(stderr, "%s: cannot run %s: %s\n", who, program.c_str(), std::strerror(err));
    return kRunCannotExec;
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string dir(256, '\0');
    while (!getcwd(&dir[0], dir.size())) {
        if (errno != ERANGE) return std::string();
        dir.resize(dir.size() * 2);
    }
    dir.resize(std::strlen(dir.c_str()));
    return dir + "/" + path;
}

bool is_executable_file(const std::string& path, bool& seen) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    seen = true;
    return S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The absolute path exec will be given, found the way execvp searches PATH (an
// empty element is the current directory) but in the caller's own directory.
// 0, or the error exec would have given.
int resolve_program(const std::string& name, std::string& out) {
    if (name.empty()) return ENOENT;
    if (name.find('/') != std::string::npos) {
        out = absolute(name);
        return out.empty() ? errno : 0;
    }
    const char* env = std::getenv("PATH");
    const std::string all = env ? env : "/bin:/usr/bin";
    bool seen = false;
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (is_executable_file(candidate, seen)) {
            out = absolute(candidate);
            return out.empty() ? errno : 0;
        }
        start = end + 1;
    }
    return seen ? EACCES : ENOENT;
}

// Runs in the child between fork and exec; only async-signal-safe calls.
[[noreturn]] void exec_child(const char* program, char* const* argv, const RunOptions& opt, int report_fd,
                             const sigset_t& mask) {
    int err = 0;
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) err = errno;
    if (!err && !opt.stdout_path.empty()) {
        int fd = open(opt.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || dup2(fd, 1) < 0) err = errno;
    }
    if (!err && opt.output_to_null) {
        int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) err = errno;
    }
    if (!err) {
        execv(program, argv);
        err = errno;
    }
    ssize_t w = write(report_fd, &err, sizeof err);
    (void)w;
    _exit(kRunCannotExec);
}

struct ChildEnd {
    int status = kRunNoChild;
    int killed_by = 0;  // the signal that ended the child, 0 when it exited
};

// Waits for the child, taking its end (SIGCHLD) or an interrupting signal,
// whichever comes; the child is never reaped by anything else, so its pid
// cannot have been reused when a signal is passed on to it.
ChildEnd wait_child(pid_t pid, const sigset_t& wait_set) {
    bool passed_on = false;
    ChildEnd end;
    for (;;) {
        int st = 0;
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(st)) end.status = WEXITSTATUS(st);
            if (WIFSIGNALED(st)) end.killed_by = WTERMSIG(st), end.status = kRunSignalBase + WTERMSIG(st);
            return end;
        }
        if (r < 0 && errno != EINTR) return end;
        int sig = sigwaitinfo(&wait_set, nullptr);
        if (sig <= 0 || sig == SIGCHLD) continue;
        if (!g_signal) g_signal = sig;
        kill(pid, passed_on ? SIGKILL : sig);
        passed_on = true;
    }
}

// The child writes its errno into a close-on-exec pipe when exec fails; a
// successful exec closes the pipe with nothing written.
int read_exec_error(int fd) {
    int err = 0;
    ssize_t n;
    do {
        n = read(fd, &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

// Forks and waits with SIGCHLD (and the scope's signals) blocked; an ignored
// SIGCHLD would let the system reap the child before it is waited for.
ChildEnd fork_and_wait(const std::string& program, char* const* argv, const RunOptions& opt, int& exec_err) {
    sigset_t wait_set;
    if (g_scope_active) wait_set = g_held;
    else sigemptyset(&wait_set);
    sigaddset(&wait_set, SIGCHLD);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &wait_set, &before);
    struct sigaction chld_before, dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &dfl, &chld_before);
    ChildEnd end;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::perror("fork");
    } else {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) exec_child(program.c_str(), argv, opt, report[1], g_scope_active ? g_outer_mask : before);
        int err = errno;
        close(report[1]);
        if (pid < 0) {
            errno = err;
            std::perror("fork");
        } else {
            exec_err = read_exec_error(report[0]);
            end = wait_child(pid, wait_set);
        }
        close(report[0]);
    }
    sigaction(SIGCHLD, &chld_before, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return end;
}

}  // namespace

InterruptScope::InterruptScope() {
    sigemptyset(&g_held);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now;
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&g_held, sig);
    }
    sigprocmask(SIG_BLOCK, &g_held, &g_outer_mask);
    g_signal = 0;
    g_scope_active = true;
}

// A signal still pending is delivered when the mask is restored, and then does what it would have done.
InterruptScope::~InterruptScope() {
    g_scope_active = false;
    sigprocmask(SIG_SETMASK, &g_outer_mask, nullptr);
}

int interrupt_signal() {
    if (g_scope_active && !g_signal) {
        struct timespec zero = {0, 0};
        int sig = sigtimedwait(&g_held, nullptr, &zero);
        if (sig > 0) g_signal = sig;
    }
    return g_signal;
}

int run_argv(const std::vector<std::string>& args, const RunOptions& opt) {
    if (args.empty()) return kRunNoChild;
    if (int sig = interrupt_signal()) return kRunSignalBase + sig;
    std::string program;
    if (int err = resolve_program(args[0], program)) return cannot_exec(opt.who, args[0], err);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int exec_err = 0;
    ChildEnd end = fork_and_wait(program, argv.data(), opt, exec_err);
    if (exec_err) return cannot_exec(opt.who, args[0], exec_err);
    if (int sig = interrupt_signal()) return kRunSignalBase + sig;
    if (end.killed_by) std::fprintf(stderr, "%s: %s was killed by signal %d\n", opt.who, args[0].c_str(), end.killed_by);
    return end.status;
}

}  // namespace kelvowrap
