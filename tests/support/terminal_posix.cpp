/*
 * Runs the binary in a child whose standard input, output and error are a new pseudo-terminal, and
 * reads the master side until the child's side closes.
 */
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/terminal.h"

std::string run_on_terminal(const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& set_env) {
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return "forkpty failed";
    if (pid == 0) {
        for (const auto& kv : set_env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
        // Done after set_env is applied, so a DISPLAY given there is removed as well.
        unsetenv("DISPLAY");
        std::vector<char*> argv{const_cast<char*>(HOARDIX_BIN)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(HOARDIX_BIN, argv.data());
        // Reached only when execv fails; _exit leaves without running the exit handlers copied
        // from the test process.
        _exit(127);
    }
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the child has closed the terminal
        }
    }
    close(master);
    int st = 0;
    waitpid(pid, &st, 0);
    return out;
}

std::string as_on_terminal(const std::string& s) {
    std::string r;
    for (char c : s) {
        // A "\r" already present is kept, so "\r\n" becomes "\r\r\n", as on a terminal.
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}
