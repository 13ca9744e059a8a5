/*
 * Runs Xvfb as a child process and ends it again. The child inherits the write end of a pipe and
 * is told its number, while the parent blocks on the read end until a display number or the end of
 * the pipe arrives. The pid is kept in the caller's XvfbServer, through which the child is later
 * signalled and reaped.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void exec_xvfb(int fd, const std::string& screen) {
    // A test that dies must not leave its server behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
    }
    std::string fd_text = std::to_string(fd);
    std::vector<const char*> argv = {"Xvfb",   "-displayfd", fd_text.c_str(), "-screen", "0",
                                     screen.c_str(), "-nolisten", "tcp", "-noreset", nullptr};
    execvp("Xvfb", const_cast<char* const*>(argv.data()));
    _exit(127);
}

// Reads the display number Xvfb writes once it is ready; -1 when it ends first.
int read_display_number(int fd) {
    std::string text;
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) return -1;
        char c;
        // Returns 0 when the child has died and closed the pipe. For "99" and a line feed the
        // result is 99.
        if (read(fd, &c, 1) != 1) return -1;
        if (c == '\n') break;
        text.push_back(c);
    }
    return text.empty() ? -1 : std::atoi(text.c_str());
}

}  // namespace

bool xvfb_start(XvfbServer& server, const std::string& screen, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe failed";
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        exec_xvfb(fds[1], screen);
    }
    // While the parent held its own write end, a dead child would not end the pipe, and the read
    // would wait out the 30 seconds.
    close(fds[1]);
    int number = read_display_number(fds[0]);
    close(fds[0]);
    // Stored before the check, so that xvfb_stop can reap a child that failed to start.
    server.pid = pid;
    server.number = number;
    if (number < 0) {
        xvfb_stop(server);
        error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    return true;
}

void xvfb_stop(XvfbServer& server) {
    // Makes a second stop harmless; kill with 0 or -1 would signal whole groups of processes.
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    int st = 0;
    waitpid(server.pid, &st, 0);
    server.pid = -1;
}
