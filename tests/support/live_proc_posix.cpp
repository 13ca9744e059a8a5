/*
 * Runs a child over three pipes and collects its output in memory. After start, the waiting calls
 * all read through pump, which appends to out_ and err_ and closes each pipe at its end. finish
 * reaps the child and clears pid_, after which signal does nothing; the destructor uses it to kill
 * a child still running.
 */
#include "tests/support/live_proc.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

long long monotonic_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool wait_until(const std::function<bool()>& pred, int timeout_ms) {
    const long long end = monotonic_ms() + timeout_ms;
    for (;;) {
        // Tested before the clock, so even a timeout of 0 gives the condition one chance.
        if (pred()) return true;
        if (monotonic_ms() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

bool LiveProc::start(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        if (own_process_group) setpgid(0, 0);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must not keep the write end of its own input, or it would never see that input
        // end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        for (const auto& kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        // A program that cannot be executed shows up as exit status 127 from finish, since start
        // has already succeeded in the parent.
        _exit(127);
    }
    // With the write ends still open here, the outputs would never reach their end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_fd_ = out[0];
    err_fd_ = err[0];
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

LiveProc::~LiveProc() {
    if (pid_ > 0) finish(0);
    for (int fd : {in_, out_fd_, err_fd_})
        if (fd >= 0) close(fd);
}

bool LiveProc::pump(int timeout_ms) {
    // poll skips negative descriptors, so a stream that has ended can keep its slot.
    struct pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    if (out_fd_ < 0 && err_fd_ < 0) return false;
    // A timeout or an interrupted poll is not the end of output.
    if (poll(fds, 2, timeout_ms) <= 0) return true;
    int* fd[2] = {&out_fd_, &err_fd_};
    std::string* sink[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        // A hang-up is read as well, because bytes may still be waiting in the pipe.
        if (*fd[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        ssize_t n = read(*fd[i], buf, sizeof buf);
        if (n > 0) {
            sink[i]->append(buf, static_cast<size_t>(n));
        } else {
            close(*fd[i]);
            *fd[i] = -1;
        }
    }
    return true;
}

bool LiveProc::wait_for_output(const std::string& needle, int timeout_ms) {
    const long long end = monotonic_ms() + timeout_ms;
    while (out_.find(needle) == std::string::npos) {
        long long left = end - monotonic_ms();
        if (left <= 0 || out_fd_ < 0) return false;
        pump(static_cast<int>(left));
    }
    return true;
}

void LiveProc::send(const std::string& text) {
    if (in_ >= 0 && write(in_, text.data(), text.size()) < 0) {
    }
}

void LiveProc::signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

int LiveProc::finish(int timeout_ms) {
    if (pid_ <= 0) return -1;
    const long long end = monotonic_ms() + timeout_ms;
    int st = 0;
    for (;;) {
        pid_t done = waitpid(pid_, &st, WNOHANG);
        if (done == pid_) break;
        if (monotonic_ms() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &st, 0);
            pid_ = -1;
            return -1;
        }
        // Reading between the checks keeps the child from blocking on a full pipe and never
        // exiting.
        pump(5);
    }
    // What it wrote before the end; a descendant keeping the pipes open gets a bound.
    const long long drain_end = monotonic_ms() + 2000;
    while (pump(50) && monotonic_ms() < drain_end) {
    }
    // The number may be reused once the child is reaped, so later calls must not signal it.
    pid_ = -1;
    // A child ended by SIGTERM, signal 15, gives 143.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}
