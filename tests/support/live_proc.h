// A child program that runs while the test talks to it: lines on its
// standard input, signals, and its output read as it comes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class LiveProc {
public:
    // Starts program with argv[1..] = args and the extra environment; false when it cannot.
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& env = {});
    ~LiveProc();  // kills a child still running

    // Reads standard output until it holds needle; false after timeout_ms or at its end.
    bool wait_for_output(const std::string& needle, int timeout_ms);
    void send(const std::string& text);
    void signal(int sig);
    // Reads both outputs to their end and waits for the exit; the status is
    // 128 + the signal number when a signal ended it, -1 after timeout_ms (the child is then killed).
    int finish(int timeout_ms);

    pid_t pid() const { return pid_; }

    // Set before start: the child leads a process group of its own. A child
    // the test stops on purpose needs it: should the job that started the
    // tests end meanwhile (a run put in the background), job control hangs
    // up the stopped processes of the group it leaves behind (SIGHUP, then
    // SIGCONT), and the child would take that for the terminal closing.
    bool own_process_group = false;
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    bool pump(int timeout_ms);  // false when both outputs have ended
    pid_t pid_ = -1;
    int in_ = -1, out_fd_ = -1, err_fd_ = -1;
    std::string out_, err_;
};

// Polls pred every few milliseconds; true as soon as it holds, false after timeout_ms.
bool wait_until(const std::function<bool()>& pred, int timeout_ms);

// Milliseconds on a monotonic clock.
long long monotonic_ms();
